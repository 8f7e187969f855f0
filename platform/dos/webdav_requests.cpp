// SPDX-License-Identifier: GPL-3.0-or-later
// The WebDAV requests a remote drive makes, over the build's transport (`send`: libcurl on the
// desktop, the page's fetch in the browser).
#include <string_view>

#include "platform/dos/webdav.h"

namespace plat::detail::dav {
namespace {

// Goes into the Timeout header of a lock, so one that is never unlocked can run out by itself.
constexpr std::string_view kLockSeconds = "Second-30";

std::string pathPart(const std::string& url) {
    const size_t scheme = url.find("://");
    const size_t slash = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    return slash == std::string::npos ? "/" : url.substr(slash);
}

}  // namespace

Reply get(const std::string& url) {
    return send({"GET", url, {}, nullptr, {}});
}

// `bytes` is passed by pointer, not copied. An empty vector still gives a PUT, which leaves an
// empty file.
Reply put(const std::string& url, const std::vector<uint8_t>& bytes, const std::string& lockToken,
          const std::string& ifMatch) {
    Request r{"PUT", url, {"Content-Type: application/octet-stream"}, &bytes, {}};
    // The token is given bare and gets its angle brackets here, as in unlock; an ETag goes out as
    // it came, quotes included.
    if (!lockToken.empty()) r.headers.push_back("If: (<" + lockToken + ">)");
    if (!ifMatch.empty()) r.headers.push_back("If-Match: " + ifMatch);
    return send(r);
}

// `to` goes into the header as it is, so it must already be a full, escaped address. With "F" the
// server refuses when the target exists.
Reply move(const std::string& from, const std::string& to, bool overwrite) {
    return send({"MOVE",
                 from,
                 {"Destination: " + to, std::string("Overwrite: ") + (overwrite ? "T" : "F")},
                 nullptr,
                 {}});
}

// On a folder, DELETE takes everything inside it as well.
Reply remove(const std::string& url) {
    return send({"DELETE", url, {}, nullptr, {}});
}

// MKCOL makes one level only: the parent must exist, and a folder already there is an error reply.
Reply makeFolder(const std::string& url) {
    return send({"MKCOL", url, {}, nullptr, {}});
}

// Depth 0 locks this one address and not what lies beneath it.
Reply lock(const std::string& url) {
    const std::string body =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<D:lockinfo xmlns:D=\"DAV:\"><D:lockscope><D:exclusive/></D:lockscope>"
        "<D:locktype><D:write/></D:locktype><D:owner>quorbix</D:owner></D:lockinfo>\n";
    return send({"LOCK",
                 url,
                 {"Content-Type: application/xml; charset=utf-8", "Depth: 0",
                  "Timeout: " + std::string(kLockSeconds)},
                 nullptr,
                 body});
}

Reply unlock(const std::string& url, const std::string& lockToken) {
    return send({"UNLOCK", url, {"Lock-Token: <" + lockToken + ">"}, nullptr, {}});
}

// Depth 1 asks for the folder and its direct children.
Reply list(const std::string& folderUrl, std::vector<Entry>& entries) {
    const std::string body =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<D:propfind xmlns:D=\"DAV:\"><D:prop><D:resourcetype/><D:getetag/>"
        "</D:prop></D:propfind>\n";
    Reply reply = send({"PROPFIND",
                        folderUrl,
                        {"Content-Type: application/xml; charset=utf-8", "Depth: 1"},
                        nullptr,
                        body});
    // `entries` is replaced only on a 207. A plain 200 becomes 500 so that ok() is false, a 404
    // stays 404, and 0 still means no answer.
    if (reply.status == 207)
        entries =
            parseListing(std::string(reply.body.begin(), reply.body.end()), pathPart(folderUrl));
    else if (reply.answered())
        reply.status = reply.status < 300 ? 500 : reply.status;  // a folder must be multistatus
    return reply;
}

}  // namespace plat::detail::dav
