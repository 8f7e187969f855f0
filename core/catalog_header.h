// SPDX-License-Identifier: GPL-3.0-or-later
// The header of a gettext catalog, the translation of its empty msgid, as .mo and .po files
// carry it: "Content-Type: text/plain; charset=UTF-8\n", "Plural-Forms: nplurals=2; ...".
// Header-only, so that the tools reading .po files take it without the game's libraries.
#pragma once

#include <cctype>
#include <optional>
#include <string>
#include <string_view>

namespace catalog_header {

// The value of a header field ("charset=" inside Content-Type, "plural=" inside Plural-Forms):
// the text after `key` up to `end` or the end of its line; nullopt when the header lacks it.
inline std::optional<std::string_view> headerValue(std::string_view header, std::string_view field,
                                                   std::string_view key, char end) {
    size_t at = header.find(field);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view line = header.substr(at, header.find('\n', at) - at);
    at = line.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view value = line.substr(at + key.size());
    return value.substr(0, value.find(end));
}

inline std::optional<std::string_view> charsetOf(std::string_view header) {
    return headerValue(header, "Content-Type:", "charset=", ';');
}

// Whether texts in this character set are UTF-8; a header without one is msgfmt's default,
// ASCII.
inline bool isUtf8Charset(std::optional<std::string_view> charset) {
    if (!charset) return true;
    std::string name;
    for (const char c : *charset) {
        if (c != ' ' && c != '-' && c != '_') name += char(std::tolower(static_cast<uint8_t>(c)));
    }
    return name == "utf8" || name == "ascii" || name == "usascii";
}

}  // namespace catalog_header
