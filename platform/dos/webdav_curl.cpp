// SPDX-License-Identifier: GPL-3.0-or-later
// The WebDAV requests through libcurl. One connection is kept and reused. Credentials come
// from the user's ~/.netrc, only when no one else may read it (mode 0600), or, when the server
// asks for a login that .netrc did not give, from the desktop's keyring; an address never
// carries them. libcurl is reached with dlopen at the first request: it and the two dozen
// libraries it brings (TLS, Kerberos, LDAP...) take about 5 MB once loaded, and most runs map
// no web drive. Without it a web drive never answers (drive not ready).
#include <curl/curl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string_view>

#include "platform/dos/keyring.h"
#include "platform/library_functions.h"
#include "platform/dos/webdav.h"

namespace plat::detail::dav {
namespace {

constexpr long kConnectSeconds = 3;
constexpr long kRequestSeconds = 15;

std::string libraryFile = "libcurl.so.4";

// The functions of libcurl that the requests use.
struct CurlLibrary {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) init = nullptr;
    decltype(&curl_easy_reset) reset = nullptr;
    decltype(&curl_easy_setopt) setopt = nullptr;
    decltype(&curl_easy_perform) perform = nullptr;
    decltype(&curl_easy_getinfo) getinfo = nullptr;
    decltype(&curl_slist_append) appendHeader = nullptr;
    decltype(&curl_slist_free_all) freeHeaders = nullptr;
    decltype(&curl_url) newUrl = nullptr;
    decltype(&curl_url_set) setUrl = nullptr;
    decltype(&curl_url_get) urlPart = nullptr;
    decltype(&curl_free) freeText = nullptr;
    decltype(&curl_url_cleanup) freeUrl = nullptr;
    bool loaded = false;
};

CurlLibrary loadCurl() {
    CurlLibrary l;
    void* handle = ::dlopen(libraryFile.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle)
        l.loaded = takeFunction(handle, "curl_global_init", l.globalInit) &&
                   takeFunction(handle, "curl_easy_init", l.init) &&
                   takeFunction(handle, "curl_easy_reset", l.reset) &&
                   takeFunction(handle, "curl_easy_setopt", l.setopt) &&
                   takeFunction(handle, "curl_easy_perform", l.perform) &&
                   takeFunction(handle, "curl_easy_getinfo", l.getinfo) &&
                   takeFunction(handle, "curl_slist_append", l.appendHeader) &&
                   takeFunction(handle, "curl_slist_free_all", l.freeHeaders) &&
                   takeFunction(handle, "curl_url", l.newUrl) &&
                   takeFunction(handle, "curl_url_set", l.setUrl) &&
                   takeFunction(handle, "curl_url_get", l.urlPart) &&
                   takeFunction(handle, "curl_free", l.freeText) &&
                   takeFunction(handle, "curl_url_cleanup", l.freeUrl);
    if (!l.loaded)
        std::fprintf(stderr, "quorbix: %s could not be loaded (%s); web drives do not answer\n",
                     libraryFile.c_str(), handle ? "a function is missing" : ::dlerror());
    return l;
}

// Loaded once and kept: the connection lives as long as the program.
const CurlLibrary& curl() {
    static const CurlLibrary library = loadCurl();
    return library;
}

// The user's ~/.netrc when only the user may read it; "" otherwise (said once on stderr).
std::string netrcFile() {
    static const std::string file = [] {
        const char* home = std::getenv("HOME");
        if (!home || !*home) return std::string();
        const std::string path = std::string(home) + "/.netrc";
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) return std::string();
        if ((st.st_mode & 077) != 0 || st.st_uid != ::geteuid()) {
            std::fprintf(stderr,
                         "quorbix: %s may be read by others (it must be mode 0600); its "
                         "passwords are not used\n",
                         path.c_str());
            return std::string();
        }
        return path;
    }();
    return file;
}

CURL* connection(const CurlLibrary& lib) {
    static CURL* handle = [&lib] {
        lib.globalInit(CURL_GLOBAL_DEFAULT);
        return lib.init();
    }();
    return handle;
}

size_t takeBody(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::vector<uint8_t>*>(user);
    body->insert(body->end(), data, data + size * count);
    return size * count;
}

std::string trimmedValue(std::string_view v) {
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == '\r' || v.back() == '\n' || v.back() == ' '))
        v.remove_suffix(1);
    return std::string(v);
}

size_t takeHeader(char* data, size_t size, size_t count, void* user) {
    auto* reply = static_cast<Reply*>(user);
    const std::string_view line(data, size * count);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return size * count;
    std::string name(line.substr(0, colon));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string value = trimmedValue(line.substr(colon + 1));
    if (name == "etag") reply->etag = value;
    if (name == "lock-token") {
        reply->lockToken = value;
        if (reply->lockToken.size() >= 2 && reply->lockToken.front() == '<')
            reply->lockToken = reply->lockToken.substr(1, reply->lockToken.size() - 2);
    }
    return size * count;
}

Reply perform(const Request& request, const keyring::Login* login) {
    Reply reply;
    const CurlLibrary& lib = curl();
    if (!lib.loaded) return reply;
    CURL* handle = connection(lib);
    if (!handle) return reply;
    lib.reset(handle);
    lib.setopt(handle, CURLOPT_URL, request.url.c_str());
    lib.setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    lib.setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
    lib.setopt(handle, CURLOPT_TIMEOUT, kRequestSeconds);
    lib.setopt(handle, CURLOPT_NOSIGNAL, 1L);
    lib.setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    lib.setopt(handle, CURLOPT_WRITEFUNCTION, takeBody);
    lib.setopt(handle, CURLOPT_WRITEDATA, &reply.body);
    lib.setopt(handle, CURLOPT_HEADERFUNCTION, takeHeader);
    lib.setopt(handle, CURLOPT_HEADERDATA, &reply);
    const std::string netrc = netrcFile();
    if (!netrc.empty()) {
        lib.setopt(handle, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_OPTIONAL));
        lib.setopt(handle, CURLOPT_NETRC_FILE, netrc.c_str());
        lib.setopt(handle, CURLOPT_HTTPAUTH, CURLAUTH_BASIC | CURLAUTH_DIGEST);
    }
    if (login) {
        lib.setopt(handle, CURLOPT_USERNAME, login->user.c_str());
        lib.setopt(handle, CURLOPT_PASSWORD, login->password.c_str());
        lib.setopt(handle, CURLOPT_HTTPAUTH, CURLAUTH_BASIC | CURLAUTH_DIGEST);
    }
    if (request.method == "HEAD") lib.setopt(handle, CURLOPT_NOBODY, 1L);
    const std::vector<uint8_t> noBody;
    const char* bodyData = nullptr;
    size_t bodySize = 0;
    if (request.body) {
        bodyData = reinterpret_cast<const char*>(request.body->data());
        bodySize = request.body->size();
    } else if (!request.textBody.empty()) {
        bodyData = request.textBody.data();
        bodySize = request.textBody.size();
    }
    if (bodyData || request.method == "PUT") {
        lib.setopt(handle, CURLOPT_POSTFIELDS, bodyData ? bodyData : "");
        lib.setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(bodySize));
    }
    curl_slist* headers = nullptr;
    // A body of ours is never held back for a "100 Continue" that some servers never send.
    headers = lib.appendHeader(headers, "Expect:");
    for (const std::string& h : request.headers) headers = lib.appendHeader(headers, h.c_str());
    lib.setopt(handle, CURLOPT_HTTPHEADER, headers);
    const CURLcode done = lib.perform(handle);
    lib.freeHeaders(headers);
    if (done != CURLE_OK) return Reply{};
    lib.getinfo(handle, CURLINFO_RESPONSE_CODE, &reply.status);
    return reply;
}

// The scheme, host and port of an address (the port filled in from the scheme).
struct Origin {
    std::string scheme;
    std::string host;
    long port = 0;
    std::string text() const { return scheme + "://" + host + ":" + std::to_string(port); }
};

std::optional<Origin> originOf(const std::string& url) {
    const CurlLibrary& lib = curl();
    if (!lib.loaded) return std::nullopt;
    CURLU* parts = lib.newUrl();
    if (!parts) return std::nullopt;
    std::optional<Origin> origin;
    char *scheme = nullptr, *host = nullptr, *port = nullptr;
    if (lib.setUrl(parts, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        lib.urlPart(parts, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        lib.urlPart(parts, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
        lib.urlPart(parts, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK)
        origin = Origin{scheme, host, std::strtol(port, nullptr, 10)};
    lib.freeText(scheme);
    lib.freeText(host);
    lib.freeText(port);
    lib.freeUrl(parts);
    return origin;
}

}  // namespace

void useTransportLibrary(const std::string& file) {
    libraryFile = file;
}

// A request to a server that wants a login .netrc did not give (401) is made again with the
// keyring's login for it (looked up once for each server), and every later request to that
// server carries it from the start.
Reply send(const Request& request) {
    static std::map<std::string, std::optional<keyring::Login>> keyringLogins;
    const std::optional<Origin> origin = originOf(request.url);
    if (!origin) return perform(request, nullptr);
    const auto known = keyringLogins.find(origin->text());
    if (known != keyringLogins.end() && known->second) return perform(request, &*known->second);
    Reply reply = perform(request, nullptr);
    if (reply.status != 401 || known != keyringLogins.end()) return reply;
    const std::optional<keyring::Login>& login = keyringLogins[origin->text()] =
        keyring::networkLogin(origin->scheme, origin->host, origin->port);
    return login ? perform(request, &*login) : reply;
}

}  // namespace plat::detail::dav
