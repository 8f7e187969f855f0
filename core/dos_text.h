// SPDX-License-Identifier: GPL-3.0-or-later
// DOS texts: NUL-terminated texts in fixed-size fields (char arrays, std::array<char, N>, or a
// pointer and a size as {pointer, size}), copied into them in one of two ways, cut to fit or
// refused when they do not fit, and the DOS path join. Header-only, so that the file codecs
// that use it stay so for the build's tools.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

// Copies `text` into the field, cutting what does not fit before the NUL; the rest of the
// field becomes NULs. An empty field stays as it is.
inline void copyTextCutting(std::span<char> field, std::string_view text) {
    if (field.empty()) return;
    const size_t length = std::min(text.size(), field.size() - 1);
    std::copy_n(text.begin(), length, field.begin());
    std::fill(field.begin() + static_cast<std::ptrdiff_t>(length), field.end(), '\0');
}

// Copies the NUL-terminated `text` whole into the field, or refuses (false) and leaves the
// field as it was: a null text, one that does not fit, or one without its NUL within its first
// `limit` bytes (the size of the field it comes from).
inline bool copyTextOrRefuse(std::span<char> field, const char* text, size_t limit = SIZE_MAX) {
    if (!text) return false;
    const size_t length = strnlen(text, limit);
    if (length == limit || length + 1 > field.size()) return false;
    std::copy_n(text, length + 1, field.begin());
    return true;
}

// The text of a field: up to its NUL, or the whole field when it has none.
inline std::string_view fieldText(std::span<const char> field) {
    if (field.empty()) return {};
    return {field.data(), strnlen(field.data(), field.size())};
}

// A directory shorter than 3 characters ("", "A:") is followed by the name directly; a longer
// one gets a backslash unless it ends with one.
inline std::string joinDosPath(std::string_view directory, std::string_view name) {
    std::string joined(directory);
    if (joined.size() >= 3 && joined.back() != '\\') joined += '\\';
    joined += name;
    return joined;
}
