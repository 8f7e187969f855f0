// SPDX-License-Identifier: GPL-3.0-or-later
// "score.lst": the 130-byte hall of fame of the arcade (ten names of up to 8 characters, then
// ten 32-bit little-endian scores, best first), its built-in default list and its codec.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/dos_text.h"
#include "core/little_endian.h"

constexpr int kHallOfFameEntries = 10;
constexpr size_t kHallOfFameNameSize = 9;  // 8 characters and a NUL
constexpr size_t kHallOfFameScoresOffset = kHallOfFameEntries * kHallOfFameNameSize;
constexpr size_t kHallOfFameFileSize = kHallOfFameScoresOffset + kHallOfFameEntries * 4;
static_assert(kHallOfFameFileSize == 130);

struct HallOfFameEntry {
    std::array<char, kHallOfFameNameSize> name{};
    uint32_t score = 0;
};

struct HallOfFame {
    std::array<HallOfFameEntry, kHallOfFameEntries> entries{};
};

using HallOfFameBytes = std::array<uint8_t, kHallOfFameFileSize>;

// Stores at most 8 characters of `name`, NUL-padded.
inline void setHallOfFameName(HallOfFameEntry& entry, std::string_view name) {
    copyTextCutting(entry.name, name);
}

// The list before any file is read.
inline HallOfFame defaultHallOfFame() {
    constexpr std::array<std::string_view, kHallOfFameEntries> kNames = {
        "Ada", "Bruno", "Carmen", "Dmitri", "Elena", "Farid", "Greta", "Hiro", "Imani", "Jonas"};
    constexpr std::array<uint32_t, kHallOfFameEntries> kScores = {
        110000, 105000, 104000, 101000, 95000, 90000, 82000, 75000, 65000, 55000};
    HallOfFame list;
    for (int i = 0; i < kHallOfFameEntries; ++i) {
        setHallOfFameName(list.entries[i], kNames[i]);
        list.entries[i].score = kScores[i];
    }
    return list;
}

inline HallOfFameBytes encodeHallOfFame(const HallOfFame& list) {
    HallOfFameBytes bytes{};
    for (int i = 0; i < kHallOfFameEntries; ++i) {
        const HallOfFameEntry& entry = list.entries[i];
        for (size_t c = 0; c < kHallOfFameNameSize; ++c) {
            bytes[i * kHallOfFameNameSize + c] = static_cast<uint8_t>(entry.name[c]);
        }
        writeLe32(bytes, kHallOfFameScoresOffset + i * 4, entry.score);
    }
    return bytes;
}

// Reads a whole 130-byte image over `list`; anything shorter is refused (false) and leaves
// the list as it was. Every name comes out NUL-terminated whatever the file held.
inline bool decodeHallOfFame(std::span<const uint8_t> bytes, HallOfFame& list) {
    if (bytes.size() < kHallOfFameFileSize) return false;
    for (int i = 0; i < kHallOfFameEntries; ++i) {
        HallOfFameEntry& entry = list.entries[i];
        for (size_t c = 0; c < kHallOfFameNameSize; ++c) {
            entry.name[c] = static_cast<char>(bytes[i * kHallOfFameNameSize + c]);
        }
        entry.name[kHallOfFameNameSize - 1] = '\0';
        entry.score = readLe32(bytes, kHallOfFameScoresOffset + i * 4);
    }
    return true;
}
