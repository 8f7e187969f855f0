// SPDX-License-Identifier: GPL-3.0-or-later
// The record file format and its storage: encoding, inspecting and reading record files, and
// the append that never loses a record already in the file.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/dos_file.h"
#include "core/little_endian.h"
#include "core/translate.h"
#include "platform/platform.h"
#include "results/records.h"
#include "results/records_internal.h"
#include "toolkit/input/events.h"
#include "toolkit/resources/safe_save.h"
#include "wiz/wiz.h"

using namespace records_detail;

namespace {

// Record field offsets.
constexpr size_t kNameOffset = 0;
// Each offset is the one before plus that field's size: 21 + 14 = 35, 35 + 21 = 56, then eight
// single bytes up to 63. The score takes 64 to 67, which completes the 68 bytes. Moving one would
// make existing files unreadable.
constexpr size_t kCustomFileOffset = 21;
constexpr size_t kDateOffset = 35;
constexpr size_t kActivityOffset = 56;
constexpr size_t kSubjectOffset = 57;
constexpr size_t kLevelOffset = 58;
constexpr size_t kStartRoundOffset = 59;
constexpr size_t kEndRoundOffset = 60;
constexpr size_t kTotalOffset = 61;
constexpr size_t kCorrectOffset = 62;
constexpr size_t kPaddingOffset = 63;
constexpr size_t kScoreOffset = 64;

// The whole file, however far it grows: a lock taken by every appender.
constexpr uint32_t kLockLength = 0x7FFFFFFF;
// How long an append waits for another machine's append before asking the user: a try a
// tick for about five seconds.
constexpr int kLockWaitTicks = 91;
constexpr int16_t kCriticalErrorGivenUp = 5;  // wizError

int wholeRecords(int32_t fileSize) {
    return records_detail::wholeEntries(fileSize, kRecordSize);
}

// Index 2 starts at 20 + 2 * 68 = 156. Even index 65,535 gives 4,456,400, well inside 32 bits.
int32_t recordOffset(int index) {
    return static_cast<int32_t>(kRecordHeaderSize + kRecordSize * static_cast<size_t>(index));
}

bool askToWaitLonger() {
    tkShowCursor();
    // TRANSLATORS: message box at x 85, each line at most 215 pixels
    const char* const lines[] = {tr("The record file is in use."), tr("Try again?")};
    static const uint16_t kAligns[] = {wiz_align::kCentre, wiz_align::kCentre};
    return showMessageBox(85, 60, lines, kAligns, 2, tr("Cancel"), tr("Retry"), 0, nullptr) == 1;
}

// Waits for the file's lock while another machine appends: kAppended once it is held. A lock
// the host refuses for another reason (a network share that cannot lock) is tried again a tick
// later for as long, then given up (kNotLocked): an append without the lock could write over
// another machine's record.
AppendResult lockForAppend(const DosFile& file) {
    for (;;) {
        bool busy = false;
        for (int tick = 0; tick < kLockWaitTicks; ++tick) {
            const plat::DosResult r = plat::dosLock(file.handle(), 0, kLockLength);
            if (r.ok()) return AppendResult::kAppended;
            busy = r.error == plat::dos_error::kLockViolation;
            const uint32_t now = getTicks();
            while (getTicks() == now) plat::idle();
        }
        if (!busy) return AppendResult::kNotLocked;
        if (!askToWaitLonger()) return AppendResult::kBusy;
    }
}

AppendResult appendLocked(const DosFile& file, const ResultRecord& record) {
    RecordHeaderBytes header{};
    uint16_t headerCount = 0;
    if (!file.readAt(0, header) || !decodeRecordHeader(header, headerCount))
        return AppendResult::kNotRecordFile;
    const RecordBytes bytes = encodeRecord(record);
    switch (appendEntries(file, headerCount, bytes, kRecordSize)) {
        case EntryAppend::kKept:
            return AppendResult::kAppended;
        case EntryAppend::kFull:
            return AppendResult::kFull;
        case EntryAppend::kShort:
            return AppendResult::kNotRecordFile;
        case EntryAppend::kFailed:
            break;
    }
    return AppendResult::kWriteFailed;
}

}  // namespace

namespace records_detail {

namespace {

bool writeCount(const DosFile& file, int count) {
    uint8_t bytes[2];
    writeLe16(bytes, 0, static_cast<uint16_t>(count));
    return file.writeAt(0, bytes);
}

// Entries that are not kept are taken out again and the count put back: the file is as it was.
void withdrawEntries(const DosFile& file, int32_t at, uint16_t headerCount) {
    file.truncate(at);
    writeCount(file, headerCount);
    plat::dosCommit(file.handle());
}

}  // namespace

int wholeEntries(int32_t fileSize, size_t entrySize) {
    if (fileSize < static_cast<int32_t>(kRecordHeaderSize)) return 0;
    return static_cast<int>((static_cast<size_t>(fileSize) - kRecordHeaderSize) / entrySize);
}

EntryAppend appendEntries(const DosFile& file, uint16_t headerCount,
                          std::span<const uint8_t> entries, size_t entrySize, size_t* kept) {
    // New entries go right after the last whole one: a piece of an entry cut short by an
    // earlier crash is written over, and the entries before it never move.
    const int32_t size = file.size();
    if (size < static_cast<int32_t>(kRecordHeaderSize)) return EntryAppend::kShort;
    const int present = wholeEntries(size, entrySize);
    const size_t room = static_cast<size_t>(kMaxRecords - std::min(present, kMaxRecords));
    const size_t count = std::min(entries.size() / entrySize, room);
    if (count == 0) return EntryAppend::kFull;
    const int32_t at = static_cast<int32_t>(kRecordHeaderSize + entrySize * present);
    // The entries are on the disk before the count says they are there, and they are kept only
    // when both are: a share reports its write errors at the commit.
    if (!file.writeAt(at, entries.first(count * entrySize)) ||
        !plat::dosCommit(file.handle()).ok()) {
        file.truncate(at);
        return EntryAppend::kFailed;
    }
    if (!writeCount(file, present + static_cast<int>(count)) ||
        !plat::dosCommit(file.handle()).ok()) {
        withdrawEntries(file, at, headerCount);
        return EntryAppend::kFailed;
    }
    if (kept) *kept = count;
    return EntryAppend::kKept;
}

}  // namespace records_detail

namespace records_detail {

bool WholeFileAppend::standsAt(std::span<const uint8_t> file, int index) const {
    const size_t at = kRecordHeaderSize + entrySize_ * static_cast<size_t>(index);
    return index >= 0 && at + entries_.size() <= file.size() &&
           std::equal(entries_.begin(), entries_.end(), file.begin() + static_cast<ptrdiff_t>(at));
}

std::optional<std::vector<uint8_t>> WholeFileAppend::operator()(std::span<const uint8_t> file) {
    result_ = AppendResult::kNotRecordFile;
    if (file.size() < kRecordHeaderSize || !headerOk_(file.first<kRecordHeaderSize>()))
        return std::nullopt;
    const uint16_t headerCount = readLe16(file, 0);
    const int present =
        wholeEntries(static_cast<int32_t>(std::min<size_t>(file.size(), INT32_MAX)), entrySize_);
    const int count = static_cast<int>(entries_.size() / entrySize_);
    if (written_ >= 0 && written_ + count <= headerCount && standsAt(file, written_)) {
        result_ = AppendResult::kAppended;
        return std::nullopt;
    }
    if (present + count > kMaxRecords) {
        result_ = AppendResult::kFull;
        return std::nullopt;
    }
    const size_t end = kRecordHeaderSize + entrySize_ * static_cast<size_t>(present);
    std::vector<uint8_t> next(file.begin(), file.begin() + static_cast<ptrdiff_t>(end));
    next.insert(next.end(), entries_.begin(), entries_.end());
    writeLe16(next, 0, static_cast<uint16_t>(present + count));
    if (beforeWrite) beforeWrite(present);
    written_ = present;
    result_ = AppendResult::kAppended;
    return next;
}

std::optional<AppendResult> appendRemotely(const std::string& path, WholeFileAppend& append) {
    for (;;) {
        const plat::FileChange change = [&](std::span<const uint8_t> file) { return append(file); };
        switch (plat::dosChangeRemoteFile(path, change)) {
            case plat::RemoteChange::notRemote:
                return std::nullopt;
            case plat::RemoteChange::changed:
            case plat::RemoteChange::unchanged:
                return append.result();
            case plat::RemoteChange::busy:
                if (askToWaitLonger()) continue;
                return AppendResult::kBusy;
            case plat::RemoteChange::notFound:
                return AppendResult::kNotOpened;
            case plat::RemoteChange::notAnswered:
                return AppendResult::kNotAnswered;
            case plat::RemoteChange::failed:
                return AppendResult::kWriteFailed;
        }
    }
}

}  // namespace records_detail

namespace {

bool recordHeaderOk(std::span<const uint8_t, kRecordHeaderSize> header) {
    RecordHeaderBytes bytes{};
    std::copy(header.begin(), header.end(), bytes.begin());
    uint16_t count = 0;
    return decodeRecordHeader(bytes, count);
}

// The round's misses go to the file of misses beside the record file, once its record is kept.
void appendMissesBeside(const std::string& path, const ResultRecord& record,
                        std::span<const MissedTry> misses) {
    const std::string missesPath = missesPathFor(path);
    if (misses.empty() || missesPath.empty()) return;
    std::vector<MissedProblem> entries;
    for (const MissedTry& m : misses) entries.push_back(missOfRound(record, m));
    appendMissesTo(missesPath, entries);
}

}  // namespace

RecordBytes encodeRecord(const ResultRecord& record) {
    RecordBytes out{};
    putText(out, kNameOffset, record.studentName);
    putText(out, kCustomFileOffset, record.customFile);
    putText(out, kDateOffset, record.dateText);
    out[kActivityOffset] = record.activity;
    out[kSubjectOffset] = record.subject;
    out[kLevelOffset] = record.level;
    out[kStartRoundOffset] = record.startRound;
    out[kEndRoundOffset] = record.endRound;
    out[kTotalOffset] = record.total;
    out[kCorrectOffset] = record.correct;
    out[kPaddingOffset] = record.padding;
    writeLe32(out, kScoreOffset, static_cast<uint32_t>(record.score));
    return out;
}

ResultRecord decodeRecord(const RecordBytes& in) {
    ResultRecord record;
    takeText(in, kNameOffset, record.studentName);
    takeText(in, kCustomFileOffset, record.customFile);
    takeText(in, kDateOffset, record.dateText);
    record.activity = in[kActivityOffset];
    record.subject = in[kSubjectOffset];
    record.level = in[kLevelOffset];
    record.startRound = in[kStartRoundOffset];
    record.endRound = in[kEndRoundOffset];
    record.total = in[kTotalOffset];
    record.correct = in[kCorrectOffset];
    record.padding = in[kPaddingOffset];
    record.score = static_cast<int32_t>(readLe32(in, kScoreOffset));
    return record;
}

RecordHeaderBytes encodeRecordHeader(uint16_t count) {
    RecordHeaderBytes out{};
    writeLe16(out, 0, count);
    std::memcpy(out.data() + kRecordMagicOffset, kRecordMagic, kRecordMagicSize);
    return out;
}

bool decodeRecordHeader(const RecordHeaderBytes& bytes, uint16_t& count) {
    count = readLe16(bytes, 0);
    return std::memcmp(bytes.data() + kRecordMagicOffset, kRecordMagic, kRecordMagicSize) == 0;
}

// Fills the result stage by stage and returns what is known when a stage fails. Records are
// counted even without the magic, so recordsPresent means something only when magicOk is set.
RecordFileInfo inspectRecordFile(const std::string& path) {
    RecordFileInfo info;
    const DosFile file(path, plat::OpenMode::read);
    if (!file.ok()) return info;
    info.opened = true;
    RecordHeaderBytes header{};
    if (!file.readAt(0, header)) return info;
    info.magicOk = decodeRecordHeader(header, info.headerCount);
    info.recordsPresent = wholeRecords(file.size());
    return info;
}

RecordFileImage decodeRecordFile(std::span<const uint8_t> bytes) {
    RecordFileImage image;
    // The bytes are already in memory, so the image counts as opened even when they are too few
    // for a header.
    image.info.opened = true;
    if (bytes.size() < kRecordHeaderSize) return image;
    RecordHeaderBytes header{};
    std::copy_n(bytes.begin(), kRecordHeaderSize, header.begin());
    image.info.magicOk = decodeRecordHeader(header, image.info.headerCount);
    // wholeRecords takes a signed 32-bit size, so a longer span is capped instead of turning
    // negative.
    const size_t size = std::min<size_t>(bytes.size(), INT32_MAX);
    image.info.recordsPresent = wholeRecords(static_cast<int32_t>(size));
    if (!image.info.magicOk) return image;
    // usableCount comes from the size of the span, so each copy below stays inside it; the
    // header's count plays no part.
    for (int i = 0; i < image.info.usableCount(); ++i) {
        RecordBytes record{};
        std::copy_n(bytes.begin() + recordOffset(i), kRecordSize, record.begin());
        image.records.push_back(decodeRecord(record));
    }
    return image;
}

// Opens, reads and closes the file on each call, so the answer follows the file as it is now. The
// magic is not checked here; viewRecordFile does that once when it opens the file.
std::optional<ResultRecord> readRecordAt(const std::string& path, int index) {
    if (index < 0 || index >= kMaxRecords) return std::nullopt;
    const DosFile file(path, plat::OpenMode::read);
    // In a file of 186 bytes indexes 0 and 1 can be read, while index 2 is refused because its
    // record is cut short.
    if (!file.ok() || index >= wholeRecords(file.size())) return std::nullopt;
    RecordBytes bytes{};
    if (!file.readAt(recordOffset(index), bytes)) return std::nullopt;
    return decodeRecord(bytes);
}

AppendResult appendRecordTo(const std::string& path, const ResultRecord& record,
                            std::span<const MissedTry> misses, const FilingTry& filing) {
    const RecordBytes bytes = encodeRecord(record);
    WholeFileAppend remoteAppend({bytes.begin(), bytes.end()}, kRecordSize, recordHeaderOk,
                                 filing.triedAt);
    remoteAppend.beforeWrite = filing.beforeWrite;
    if (const std::optional<AppendResult> remote = appendRemotely(path, remoteAppend)) {
        if (*remote == AppendResult::kAppended) {
            plat::TraceEvent("file-write").str("path", path).num("bytes", kRecordSize).emit();
            appendMissesBeside(path, record, misses);
        }
        return *remote;
    }
    const DosFile file(path, plat::OpenMode::readWrite);
    if (!file.ok()) return AppendResult::kNotOpened;
    if (const AppendResult locked = lockForAppend(file); locked != AppendResult::kAppended)
        return locked;
    const AppendResult result = appendLocked(file, record);
    if (result == AppendResult::kAppended) {
        plat::TraceEvent("file-write").str("path", path).num("bytes", kRecordSize).emit();
        // The record file's lock keeps every appender out of the file of misses too.
        appendMissesBeside(path, record, misses);
    }
    plat::dosUnlock(file.handle(), 0, kLockLength);
    return result;
}

PrepareOutcome prepareRecordFileAt(const std::string& path) {
    wizError = 0;
    const plat::DosResult opened = plat::dosOpen(path, plat::OpenMode::readWrite);
    if (!opened.ok() && opened.error == plat::dos_error::kFileNotFound) {
        // A new file appears whole, header and all, or not at all (never empty on a full disk).
        if (!saveFileSafely(path, encodeRecordHeader(0))) return PrepareOutcome::kNotOpened;
        plat::TraceEvent("file-write").str("path", path).num("bytes", kRecordHeaderSize).emit();
        return PrepareOutcome::kMadeRecordFile;
    }
    if (!opened.ok()) return PrepareOutcome::kNotOpened;
    const int handle = opened.value;
    const plat::DosResult end = plat::dosSeek(handle, 0, plat::SeekFrom::end);
    if (wizError == kCriticalErrorGivenUp || !end.ok()) {
        plat::dosClose(handle);
        return PrepareOutcome::kNotOpened;
    }
    if (end.value > 0) {
        plat::dosClose(handle);
        return PrepareOutcome::kNotEmpty;
    }
    const RecordHeaderBytes header = encodeRecordHeader(0);
    const plat::DosResult written = plat::dosWrite(handle, header);
    // The header counts once it is on the disk; else the file is left empty as it was.
    const bool whole = written.ok() && written.value == static_cast<int>(kRecordHeaderSize) &&
                       plat::dosCommit(handle).ok();
    if (!whole && plat::dosSeek(handle, 0, plat::SeekFrom::start).ok()) {
        plat::dosWrite(handle, std::span<const uint8_t>());  // no half header stays behind
        plat::dosCommit(handle);
    }
    plat::dosClose(handle);
    if (!whole) return PrepareOutcome::kNotOpened;
    plat::TraceEvent("file-write").str("path", path).num("bytes", kRecordHeaderSize).emit();
    return PrepareOutcome::kMadeRecordFile;
}
