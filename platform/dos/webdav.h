// SPDX-License-Identifier: GPL-3.0-or-later
// Platform-internal: a folder on a web server (WebDAV), the few requests a remote drive needs.
// The transport: libcurl on the desktop, fetch in the browser; the Node.js build has none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat::detail::dav {

// What came back. status 0: no answer (no connection, a time-out, a reply cut short).
struct Reply {
    long status = 0;
    std::vector<uint8_t> body;
    std::string etag;
    std::string lockToken;
    bool answered() const { return status != 0; }
    bool ok() const { return status >= 200 && status < 300; }
};

struct Entry {
    std::string name;  // the last part of the address, decoded
    bool folder = false;
    std::string etag;
};

// One request. The transport is the build's own (libcurl, the page's fetch); a build without
// one answers nothing.
struct Request {
    std::string method;
    std::string url;
    std::vector<std::string> headers;  // "Name: value"
    const std::vector<uint8_t>* body = nullptr;
    std::string textBody;
};
Reply send(const Request& request);
// The desktop's transport library, loaded at the first request ("libcurl.so.4"); tests name one
// that is not there.
void useTransportLibrary(const std::string& file);

Reply get(const std::string& url);
// A whole file. ifHeader: the lock token's "If" condition, or "" for none; ifMatch: an ETag the
// file must still have, or "".
Reply put(const std::string& url, const std::vector<uint8_t>& bytes, const std::string& lockToken,
          const std::string& ifMatch);
Reply move(const std::string& from, const std::string& to, bool overwrite);
Reply remove(const std::string& url);
Reply makeFolder(const std::string& url);
// An exclusive write lock for a short while; the token is in the reply.
Reply lock(const std::string& url);
Reply unlock(const std::string& url, const std::string& lockToken);
// The folder's entries (not the folder itself); ok is false when it could not be listed.
Reply list(const std::string& folderUrl, std::vector<Entry>& entries);

// The entries of a PROPFIND reply, the folder's own address left out.
std::vector<Entry> parseListing(const std::string& xml, const std::string& folderPath);
// "a%20b" -> "a b"; names are escaped the other way for addresses.
std::string decodeUrlPart(const std::string& text);
std::string encodeUrlPart(const std::string& text);

}  // namespace plat::detail::dav
