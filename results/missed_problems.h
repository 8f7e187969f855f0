// SPDX-License-Identifier: GPL-3.0-or-later
// The file of missed problems kept beside a record file (CLASS.REC, CLASS.MIS): Rezari
// Rodururu and Raraz Uduvaz add an entry for every problem missed at its first try, after the
// round's record, so that a teacher sees which problems each pupil misses. The record file is
// never changed by it, and a damaged or missing file of misses never harms the records.
//
// A 20-byte header laid out as the record file's (the count, then the magic text NUL-padded
// to 18 bytes), followed by 80-byte entries in the order appended. All integers little-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "results/records.h"

constexpr size_t kMissHeaderSize = 20;
constexpr size_t kMissSize = 80;
constexpr const char* kMissMagic = "KQZR_MISSES_FILE";  // 16 characters, NUL-padded to 18
constexpr size_t kMissMagicOffset = 2;
constexpr size_t kMissMagicSize = 18;
constexpr int kMaxMisses = 0xFFFF;  // the count is an unsigned 16-bit number

// An entry: the round's name, date, activity, subject and level (copied from its record)
// and the try (MissedTry, records.h).
struct MissedProblem {
    std::array<char, kRecordNameSize> studentName{};
    std::array<char, kRecordDateSize> dateText{};
    uint8_t activity = 0;  // kRecordRocket or kRecordLaser
    uint8_t subject = 0;   // as in the record: 0-based, 7 "Your Data"
    uint8_t level = 0;
    MissedTry missed;
};

using MissBytes = std::array<uint8_t, kMissSize>;
using MissHeaderBytes = std::array<uint8_t, kMissHeaderSize>;

// Field by field; the three bytes after the answer are zeros.
MissBytes encodeMiss(const MissedProblem& miss);
MissedProblem decodeMiss(const MissBytes& bytes);
MissHeaderBytes encodeMissHeader(uint16_t count);
// Whether the header carries the magic; `count` receives its count.
bool decodeMissHeader(const MissHeaderBytes& bytes, uint16_t& count);

// The entry of a try in the round whose record is `record`: its name, date, activity, subject
// and level.
MissedProblem missOfRound(const ResultRecord& record, const MissedTry& missed);

// The file of misses beside a record file: the same name with the extension "MIS" ("mis" when
// the record file's extension is in small letters), for a DOS or a host path. Empty when the
// record file's own extension is "MIS": no file is kept for it.
std::string missesPathFor(std::string_view recordPath);

// A whole file of misses held in memory, checked as the record tools take it: a header with
// the magic, a count that does not run ahead of the whole entries held, no more entries than
// a count can number. A count behind the entries takes those held (an append cut off between
// its entries and its count). False with the reason in `error`.
bool missesOfFile(std::span<const uint8_t> file, std::vector<MissedProblem>& misses,
                  std::string& error);
