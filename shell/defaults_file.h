// SPDX-License-Identifier: GPL-3.0-or-later
// "defaults.lst": the 177-byte record of the menu choices the program starts with, and its
// byte-by-byte codec. Loading and saving the file live with the shell's start-up and menus.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/dos_text.h"

constexpr size_t kDefaultsFileSize = 177;

struct DefaultsRecord {
    uint8_t recordKeeping = 0;  // 0/1
    uint8_t reserved1 = 0;      // kept as read
    uint8_t soundOn = 0;        // 0/1
    uint8_t reserved3 = 0;      // kept as read
    uint8_t subject = 0;        // 1..6, 8 Your Data
    uint8_t level = 0;          // 1..6
    uint8_t format = 0;         // 1 Mixed, 2 Vertical, 3 Horizontal
    std::array<char, 67> customDataDir{};
    std::array<char, 18> customDataFile{};
    std::array<char, 67> recordDir{};
    std::array<char, 14> recordFile{};
    std::array<char, 4> defaultsSpare{};
};

using DefaultsFileBytes = std::array<uint8_t, kDefaultsFileSize>;

namespace defaults_layout {
constexpr size_t kCustomDataDir = 7;
constexpr size_t kCustomDataFile = 74;
constexpr size_t kRecordDir = 92;
constexpr size_t kRecordFile = 159;
constexpr size_t kDefaultsSpare = 173;
}  // namespace defaults_layout

// The text of a NUL-terminated field; a field without its NUL ends at the field's end.
inline std::string_view defaultsText(std::span<const char> field) {
    return fieldText(field);
}

// Stores `text` cut to leave room for the NUL; the rest of the field becomes NULs.
inline void setDefaultsText(std::span<char> field, std::string_view text) {
    copyTextCutting(field, text);
}

// The start-up values the game directory ships: record keeping off, sound on, Addition level
// 1, Horizontal, no custom file or record file, the spare text "*".
inline DefaultsRecord startupDefaultsRecord() {
    DefaultsRecord record;
    record.soundOn = 1;
    record.subject = 1;
    record.level = 1;
    record.format = 3;
    setDefaultsText(record.defaultsSpare, "*");
    return record;
}

namespace defaults_detail {
template <size_t N>
void putText(DefaultsFileBytes& bytes, size_t offset, const std::array<char, N>& field) {
    for (size_t i = 0; i < N; ++i) bytes[offset + i] = static_cast<uint8_t>(field[i]);
}
template <size_t N>
void getText(const DefaultsFileBytes& bytes, size_t offset, std::array<char, N>& field) {
    for (size_t i = 0; i < N; ++i) field[i] = static_cast<char>(bytes[offset + i]);
    field[N - 1] = '\0';  // a damaged file cannot leave a text unterminated
}
}  // namespace defaults_detail

inline DefaultsFileBytes encodeDefaults(const DefaultsRecord& record) {
    using namespace defaults_layout;
    DefaultsFileBytes bytes{};
    bytes[0] = record.recordKeeping;
    bytes[1] = record.reserved1;
    bytes[2] = record.soundOn;
    bytes[3] = record.reserved3;
    bytes[4] = record.subject;
    bytes[5] = record.level;
    bytes[6] = record.format;
    defaults_detail::putText(bytes, kCustomDataDir, record.customDataDir);
    defaults_detail::putText(bytes, kCustomDataFile, record.customDataFile);
    defaults_detail::putText(bytes, kRecordDir, record.recordDir);
    defaults_detail::putText(bytes, kRecordFile, record.recordFile);
    defaults_detail::putText(bytes, kDefaultsSpare, record.defaultsSpare);
    return bytes;
}

// Lays the bytes read over the record: a short file fills only the leading fields, the rest
// keep their values; bytes beyond the record are ignored.
inline void decodeDefaults(std::span<const uint8_t> read, DefaultsRecord& record) {
    using namespace defaults_layout;
    DefaultsFileBytes bytes = encodeDefaults(record);
    std::copy_n(read.begin(), std::min(read.size(), kDefaultsFileSize), bytes.begin());
    record.recordKeeping = bytes[0];
    record.reserved1 = bytes[1];
    record.soundOn = bytes[2];
    record.reserved3 = bytes[3];
    record.subject = bytes[4];
    record.level = bytes[5];
    record.format = bytes[6];
    defaults_detail::getText(bytes, kCustomDataDir, record.customDataDir);
    defaults_detail::getText(bytes, kCustomDataFile, record.customDataFile);
    defaults_detail::getText(bytes, kRecordDir, record.recordDir);
    defaults_detail::getText(bytes, kRecordFile, record.recordFile);
    defaults_detail::getText(bytes, kDefaultsSpare, record.defaultsSpare);
}
