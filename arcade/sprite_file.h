// SPDX-License-Identifier: GPL-3.0-or-later
// The arcade's sprite files ("STATS.EGA", "CLIPS1.CGA", ...): a 16-bit entry count n, n 16-bit
// offsets from the start of the file, and per entry a 16-byte header (skipped) followed by
// the entry's pixels. Entry i runs from offset[i] + 16 up to offset[i + 1]; the last one is
// read with a length of 10,000 bytes, of which the file's end may keep some.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

constexpr size_t kSpriteEntryHeader = 16;
constexpr size_t kSpriteLastEntryRead = 10000;
// Room for the largest sprite file the game reads (16-bit offsets and the last entry).
constexpr size_t kSpriteFileMaxSize = 0xFFFF + kSpriteLastEntryRead;

// Copies entry i of the file into buffers[i], which must be filled whole. Refuses (false,
// leaving the buffers in an unspecified state) a count other than the number of buffers, an
// offset inside the table or past the file, offsets that go backwards, and an entry too short
// for its buffer. Never reads outside `file`.
bool readSpriteEntries(std::span<const uint8_t> file, std::span<const std::span<uint8_t>> buffers);

enum class SpriteFileResult { kOk, kNotFound, kUnreadable, kDamaged };

// Looks the file up in "ega\" (EGA-class displays) or "cga\" on the program disk, reads it and
// fills the buffers as readSpriteEntries does: kNotFound when it is not there, kUnreadable when
// it is there but cannot be read, kDamaged when its contents are refused.
SpriteFileResult loadSpriteFile(const char* name, std::span<const std::span<uint8_t>> buffers);
