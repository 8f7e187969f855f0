// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's WebDAV transport: the page's fetch (same origin only, with the browser's own
// login for the site), waited for through Asyncify as the idle's wait is.
#include <emscripten.h>

#include <string>

#include "platform/dos/webdav.h"

namespace {

// Sends the request and keeps the reply in the page; answers the status (0: no answer).
EM_ASYNC_JS(int, web_dav_send,
            (const char* method, const char* url, const char* headers, const uint8_t* body,
             int bodySize, int hasBody),
            {
                return await Module.web.davSend(
                    UTF8ToString(method), UTF8ToString(url), UTF8ToString(headers),
                    hasBody ? HEAPU8.slice(body, body + bodySize) : null);
            });
EM_JS(int, web_dav_reply_size, (), { return Module.web.davReply().body.length; });
EM_JS(void, web_dav_reply_copy, (uint8_t * into),
      { HEAPU8.set(Module.web.davReply().body, into); });
EM_JS(int, web_dav_reply_header, (const char* name, char* into, int size), {
    const value = Module.web.davReply().headers[UTF8ToString(name)] || "";
    stringToUTF8(value, into, size);
    return lengthBytesUTF8(value);
});

std::string replyHeader(const char* name) {
    char value[512];
    const int length = web_dav_reply_header(name, value, sizeof value);
    return length < static_cast<int>(sizeof value) ? std::string(value) : std::string();
}

}  // namespace

namespace plat::detail::dav {

Reply send(const Request& request) {
    std::string headers;
    for (const std::string& h : request.headers) headers += h + "\n";
    const std::vector<uint8_t> text(request.textBody.begin(), request.textBody.end());
    const std::vector<uint8_t>* body = request.body ? request.body : &text;
    const bool hasBody = request.body || !request.textBody.empty() || request.method == "PUT";
    Reply reply;
    reply.status = web_dav_send(request.method.c_str(), request.url.c_str(), headers.c_str(),
                                body->data(), static_cast<int>(body->size()), hasBody ? 1 : 0);
    if (!reply.answered()) return reply;
    reply.body.resize(static_cast<size_t>(web_dav_reply_size()));
    if (!reply.body.empty()) web_dav_reply_copy(reply.body.data());
    reply.etag = replyHeader("etag");
    reply.lockToken = replyHeader("lock-token");
    if (reply.lockToken.size() >= 2 && reply.lockToken.front() == '<')
        reply.lockToken = reply.lockToken.substr(1, reply.lockToken.size() - 2);
    return reply;
}

}  // namespace plat::detail::dav
