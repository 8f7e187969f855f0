// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a WebDAV folder listing (a PROPFIND multistatus reply) and escaping the names in
// addresses. The reply is the server's: anything in it may be missing or odd.
#include <cctype>
#include <string_view>

#include "platform/dos/webdav.h"

namespace plat::detail::dav {
namespace {

// The text of the first element named `name` (any namespace prefix) inside `block`.
bool elementText(std::string_view block, std::string_view name, std::string& out) {
    // Tries each occurrence of the name until one stands as a tag, so the same word in plain text
    // is passed over. When the result is false, `out` is left as it was.
    for (size_t at = 0; (at = block.find(name, at)) != std::string_view::npos; at += name.size()) {
        const bool opens = at > 0 && (block[at - 1] == '<' || block[at - 1] == ':');
        const size_t end = at + name.size();
        // The name must also end here: "collection" matches <D:collection/> but not
        // <D:collections>.
        if (!opens || end >= block.size() ||
            (block[end] != '>' && block[end] != ' ' && block[end] != '/'))
            continue;
        const size_t open = block.find('>', end);
        if (open == std::string_view::npos) return false;
        if (block[open - 1] == '/') {  // <D:name/>
            out.clear();
            return true;
        }
        // The text ends at the next tag of any kind, so an element with children gives only what
        // precedes the first child.
        const size_t close = block.find('<', open + 1);
        if (close == std::string_view::npos) return false;
        out = std::string(block.substr(open + 1, close - open - 1));
        return true;
    }
    return false;
}

std::string unquoteEntities(std::string text) {
    // &amp; comes last, so "&amp;lt;" becomes "&lt;" and is not decoded a second time into "<".
    static const std::pair<std::string_view, char> kEntities[] = {
        {"&quot;", '"'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&apos;", '\''}, {"&amp;", '&'}};
    for (const auto& [entity, c] : kEntities) {
        for (size_t at = 0; (at = text.find(entity, at)) != std::string::npos; ++at)
            text.replace(at, entity.size(), 1, c);
    }
    return text;
}

// The path part of an address ("http://host/class/A.REC" -> "/class/A.REC").
std::string pathOf(std::string href) {
    const size_t scheme = href.find("://");
    if (scheme != std::string::npos) {
        const size_t slash = href.find('/', scheme + 3);
        href = slash == std::string::npos ? "/" : href.substr(slash);
    }
    return decodeUrlPart(href);
}

}  // namespace

// Anything but a percent sign with two hex digits is copied as it stands, such as the end of
// "100%". The digit check also keeps std::stoi from throwing.
std::string decodeUrlPart(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() &&
            std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// A slash is escaped too (as %2F), so this takes one name at a time, not a whole path.
std::string encodeUrlPart(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // Unsigned, since a negative char would index outside kHex; byte 0xE9 gives 14 and 9, so
        // "%E9".
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out;
}

std::vector<Entry> parseListing(const std::string& xml, const std::string& folderPath) {
    std::vector<Entry> entries;
    // The same path can be escaped in different ways, so both sides are compared decoded and
    // without a trailing slash.
    std::string folder = decodeUrlPart(folderPath);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // Each response names its address first: a response runs from one opening href to the next.
    std::vector<size_t> starts;
    const std::string_view all(xml);
    for (size_t at = 0; (at = all.find("href>", at)) != std::string_view::npos; at += 5) {
        // Back to the tag's "<", so that the block holds the whole opening tag elementText looks
        // for.
        const size_t open = all.rfind('<', at);
        if (open != std::string_view::npos && all.substr(open, 2) != "</") starts.push_back(open);
    }
    for (size_t i = 0; i < starts.size(); ++i) {
        const size_t end = i + 1 < starts.size() ? starts[i + 1] : all.size();
        const std::string_view block = all.substr(starts[i], end - starts[i]);
        std::string href;
        if (!elementText(block, "href", href)) continue;
        std::string path = pathOf(unquoteEntities(href));
        // Noted before the slashes are trimmed: a trailing slash marks a folder even without a
        // collection element.
        const bool slash = !path.empty() && path.back() == '/';
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        if (path == folder) continue;
        const size_t cut = path.rfind('/');
        // Only direct children stay: for "/class", "/class/A.REC" gives the name "A.REC", while
        // "/class/sub/B.REC" has the parent "/class/sub" and is dropped.
        if (cut == std::string::npos || path.substr(0, cut) != folder) continue;
        Entry e;
        e.name = path.substr(cut + 1);
        std::string ignored;
        e.folder = slash || elementText(block, "collection", ignored);
        elementText(block, "getetag", e.etag);
        // The quotes belong to an ETag and may arrive as &quot;.
        e.etag = unquoteEntities(e.etag);
        if (!e.name.empty()) entries.push_back(std::move(e));
    }
    return entries;
}

}  // namespace plat::detail::dav
