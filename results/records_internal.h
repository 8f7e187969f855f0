// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the record-file sources only.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "core/dos_file.h"
#include "results/missed_problems.h"
#include "results/records.h"

namespace records_detail {

// A text field copied whole into an entry's bytes at `offset`, and back.
template <size_t M, size_t N>
void putText(std::array<uint8_t, M>& out, size_t offset, const std::array<char, N>& field) {
    static_assert(N <= M);
    std::memcpy(out.data() + offset, field.data(), N);
}
template <size_t M, size_t N>
void takeText(const std::array<uint8_t, M>& in, size_t offset, std::array<char, N>& field) {
    static_assert(N <= M);
    std::memcpy(field.data(), in.data() + offset, N);
}

// Files of fixed-size entries after a 20-byte header whose first two bytes count them (the
// record file, the file of misses): the whole entries a file of `fileSize` bytes holds.
int wholeEntries(int32_t fileSize, size_t entrySize);
enum class EntryAppend {
    kKept,
    kFull,    // the count numbers no more entries
    kShort,   // shorter than a header
    kFailed,  // not written and committed: the file is as it was
};
// Writes `entries` (whole entries of `entrySize` bytes) after the last whole entry, as many as
// the count can still number (`kept` receives how many), and sets the count to the whole
// entries held. The file's header has been checked and said `headerCount`; the caller holds
// the file's lock.
EntryAppend appendEntries(const DosFile& file, uint16_t headerCount,
                          std::span<const uint8_t> entries, size_t entrySize,
                          size_t* kept = nullptr);

// Where ShellState keeps the record file (set by initRecordFiles).
extern char* recordDirBuffer;
extern char* recordNameBuffer;

std::string keptRecordPath();

// findRecordFile for any file: retries while the user asks to; `offerNewFile` adds the
// "Choose a new record file?" question after "Continue" (only for the file being kept).
int findRecordFileAt(const char* directory, const char* name, bool offerNewFile);

// A one-line message box with one button (the mouse cursor shown first).
void showRecordMessage(int x, int y, const std::string& line, const char* button);

// Appends the round's misses to the file beside the record file; only while the append holds
// the record file's lock, after its record is kept. A file that is not there is made; one that
// is not a file of misses is left alone; a full one takes no more. The entries are committed
// before the count and cut off again when either fails, so the file never holds half an entry
// or a count beyond its entries. Answers whether the entries were kept.
bool appendMissesTo(const std::string& missesPath, std::span<const MissedProblem> misses);

}  // namespace records_detail
