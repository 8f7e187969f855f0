// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the record-file sources only.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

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

// The append of whole entries to a file changed whole (a remote drive's, through
// plat::dosChangeRemoteFile): they go after the last whole entry of the file as it is read,
// with the count raised. When the file is read again (a lost reply), entries standing where
// this append put them are this append's, and so are entries standing where an earlier try
// said it would put them (`triedAt`, the try of a waiting round cut off by a kill): they are
// not added a second time. `beforeWrite` hears the index each write puts the entries at.
class WholeFileAppend {
public:
    using HeaderCheck = bool (*)(std::span<const uint8_t, kRecordHeaderSize> header);
    WholeFileAppend(std::vector<uint8_t> entries, size_t entrySize, HeaderCheck headerOk,
                    int triedAt = -1)
        : entries_(std::move(entries)),
          entrySize_(entrySize),
          headerOk_(headerOk),
          written_(triedAt) {}

    std::optional<std::vector<uint8_t>> operator()(std::span<const uint8_t> file);
    // kAppended, kNotRecordFile (no header of the kind), kFull, or kNotOpened before any read.
    AppendResult result() const { return result_; }
    std::function<void(int index)> beforeWrite;

private:
    bool standsAt(std::span<const uint8_t> file, int index) const;

    std::vector<uint8_t> entries_;
    size_t entrySize_;
    HeaderCheck headerOk_;
    int written_;  // where this append (or the earlier try) wrote the entries, if it did
    AppendResult result_ = AppendResult::kNotOpened;
};

// The change of a remote file by `append` (dosChangeRemoteFile's answer as an AppendResult);
// nothing when the path is on no remote drive. A file kept locked by another machine asks
// the user whether to wait longer.
std::optional<AppendResult> appendRemotely(const std::string& path, WholeFileAppend& append);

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
