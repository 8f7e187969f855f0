// SPDX-License-Identifier: GPL-3.0-or-later
// The file of missed problems beside a record file: its entries, its name, reading it whole
// for the record tools and appending a round's misses under the record file's lock.
#include "results/missed_problems.h"

#include <algorithm>
#include <cstring>

#include "core/little_endian.h"
#include "core/translate.h"
#include "platform/pc_charset.h"
#include "results/records_internal.h"
#include "toolkit/resources/safe_save.h"

using records_detail::putText;
using records_detail::takeText;

namespace {

// Entry field offsets.
constexpr size_t kNameOffset = 0;
constexpr size_t kDateOffset = 21;
constexpr size_t kActivityOffset = 42;
constexpr size_t kSubjectOffset = 43;
constexpr size_t kLevelOffset = 44;
constexpr size_t kProblemOffset = 45;
constexpr size_t kAnswerOffset = 69;
constexpr size_t kZerosOffset = 77;  // three bytes of zeros to the end
static_assert(kZerosOffset + 3 == kMissSize);
static_assert(kMissMagicOffset + kMissMagicSize == kMissHeaderSize);
// Both files grow by the same append, up to what their 16-bit counts number.
static_assert(kMaxMisses == kMaxRecords);

bool isPathSeparator(char c) {
    return c == '\\' || c == '/';
}

bool isExtension(std::string_view ext, std::string_view upper) {
    return ext.size() == upper.size() &&
           std::equal(ext.begin(), ext.end(), upper.begin(), [](char a, char b) {
               return (a >= 'a' && a <= 'z' ? a - 'a' + 'A' : a) == b;
           });
}

}  // namespace

MissBytes encodeMiss(const MissedProblem& miss) {
    MissBytes out{};
    putText(out, kNameOffset, miss.studentName);
    putText(out, kDateOffset, miss.dateText);
    out[kActivityOffset] = miss.activity;
    out[kSubjectOffset] = miss.subject;
    out[kLevelOffset] = miss.level;
    putText(out, kProblemOffset, miss.missed.problem);
    putText(out, kAnswerOffset, miss.missed.answer);
    return out;
}

MissedProblem decodeMiss(const MissBytes& in) {
    MissedProblem miss;
    takeText(in, kNameOffset, miss.studentName);
    takeText(in, kDateOffset, miss.dateText);
    miss.activity = in[kActivityOffset];
    miss.subject = in[kSubjectOffset];
    miss.level = in[kLevelOffset];
    takeText(in, kProblemOffset, miss.missed.problem);
    takeText(in, kAnswerOffset, miss.missed.answer);
    return miss;
}

MissHeaderBytes encodeMissHeader(uint16_t count) {
    MissHeaderBytes out{};
    writeLe16(out, 0, count);
    std::memcpy(out.data() + kMissMagicOffset, kMissMagic, std::strlen(kMissMagic));
    return out;
}

bool decodeMissHeader(const MissHeaderBytes& bytes, uint16_t& count) {
    count = readLe16(bytes, 0);
    return std::equal(bytes.begin() + kMissMagicOffset, bytes.end(),
                      encodeMissHeader(0).begin() + kMissMagicOffset);
}

MissedProblem missOfRound(const ResultRecord& record, const MissedTry& missed) {
    MissedProblem miss;
    miss.studentName = record.studentName;
    miss.dateText = record.dateText;
    miss.activity = record.activity;
    miss.subject = record.subject;
    miss.level = record.level;
    miss.missed = missed;
    return miss;
}

std::string missesPathFor(std::string_view recordPath) {
    size_t nameStart = 0;
    for (size_t i = 0; i < recordPath.size(); ++i) {
        if (isPathSeparator(recordPath[i])) nameStart = i + 1;
    }
    if (nameStart == 0 && recordPath.size() >= 2 && recordPath[1] == ':') nameStart = 2;
    const std::string_view name = recordPath.substr(nameStart);
    const size_t dot = name.rfind('.');
    const std::string_view ext = dot == std::string_view::npos ? "" : name.substr(dot + 1);
    if (name.empty() || isExtension(ext, "MIS")) return {};
    // A new file takes its name as spelt: small letters where the record file has them.
    const auto isSmall = [](char c) { return c >= 'a' && c <= 'z'; };
    const auto isCapital = [](char c) { return c >= 'A' && c <= 'Z'; };
    const bool small = std::any_of(ext.begin(), ext.end(), isSmall) &&
                       std::none_of(ext.begin(), ext.end(), isCapital);
    const std::string_view base = recordPath.substr(0, nameStart + std::min(dot, name.size()));
    return std::string(base) + (small ? ".mis" : ".MIS");
}

bool missesOfFile(std::span<const uint8_t> file, std::vector<MissedProblem>& misses,
                  std::string& error) {
    MissHeaderBytes header{};
    uint16_t count = 0;
    if (file.size() < kMissHeaderSize) {
        error = plat::pcTextToUtf8(
            tr("The file of missed problems is damaged: it is shorter than its header."));
        return false;
    }
    std::copy_n(file.begin(), kMissHeaderSize, header.begin());
    if (!decodeMissHeader(header, count)) {
        error = plat::pcTextToUtf8(tr("This is not a file of missed problems."));
        return false;
    }
    const size_t present = (file.size() - kMissHeaderSize) / kMissSize;
    if (present > static_cast<size_t>(kMaxMisses)) {
        error = plat::pcTextToUtf8(
            formatMessage(tr("The file of missed problems is damaged: it holds more than %ld "
                             "entries, more than its count can number."),
                          long{kMaxMisses}));
        return false;
    }
    if (count > present) {
        const char* format =
            // TRANSLATORS: the first number is the count in the file's header, the second how
            // many entries the file holds
            tr("The file of missed problems is damaged: its header counts %ld "
               "entries, but it holds %ld whole entries.");
        error = plat::pcTextToUtf8(formatMessage(format, long{count}, static_cast<long>(present)));
        return false;
    }
    misses.clear();
    for (size_t i = 0; i < present; ++i) {
        MissBytes entry{};
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(kMissHeaderSize + kMissSize * i),
                    kMissSize, entry.begin());
        misses.push_back(decodeMiss(entry));
    }
    return true;
}

namespace records_detail {

namespace {

bool fileThere(const std::string& path, int& error) {
    const plat::DosResult opened = plat::dosOpen(path, plat::OpenMode::read);
    error = opened.error;
    if (opened.ok()) plat::dosClose(opened.value);
    return opened.ok();
}

// A file of misses not there yet appears whole with its header, or not at all; never over
// the one another machine on the same class folder made meanwhile.
bool makeMissesFile(const std::string& path) {
    int error = 0;
    if (fileThere(path, error)) return true;
    return error == plat::dos_error::kFileNotFound &&
           (createFileSafely(path, encodeMissHeader(0)) || fileThere(path, error));
}

bool missHeaderOk(std::span<const uint8_t, kRecordHeaderSize> header) {
    MissHeaderBytes bytes{};
    std::copy(header.begin(), header.end(), bytes.begin());
    uint16_t count = 0;
    return decodeMissHeader(bytes, count);
}

// An empty file is given its header (as an empty record file is); false when it cannot be.
bool headerOfEmptyFile(const DosFile& file) {
    const MissHeaderBytes header = encodeMissHeader(0);
    if (file.writeAt(0, header) && plat::dosCommit(file.handle()).ok()) return true;
    file.truncate(0);
    return false;
}

}  // namespace

bool appendMissesTo(const std::string& missesPath, std::span<const MissedProblem> misses) {
    if (misses.empty() || !makeMissesFile(missesPath)) return false;
    std::vector<uint8_t> bytes;
    for (const MissedProblem& m : misses) {
        const MissBytes entry = encodeMiss(m);
        bytes.insert(bytes.end(), entry.begin(), entry.end());
    }
    const size_t size = bytes.size();
    WholeFileAppend remoteAppend(bytes, kMissSize, missHeaderOk);
    if (const std::optional<AppendResult> remote = appendRemotely(missesPath, remoteAppend)) {
        if (*remote != AppendResult::kAppended) return false;
        plat::TraceEvent("file-write").str("path", missesPath).num("bytes", size).emit();
        return true;
    }
    const DosFile file(missesPath, plat::OpenMode::readWrite);
    if (!file.ok()) return false;
    if (file.size() == 0 && !headerOfEmptyFile(file)) return false;
    MissHeaderBytes header{};
    uint16_t headerCount = 0;
    // Another kind of file under the name is never written to.
    if (!file.readAt(0, header) || !decodeMissHeader(header, headerCount)) return false;
    size_t kept = 0;
    if (appendEntries(file, headerCount, bytes, kMissSize, &kept) != EntryAppend::kKept)
        return false;
    plat::TraceEvent("file-write")
        .str("path", missesPath)
        .num("bytes", static_cast<long long>(kept * kMissSize))
        .emit();
    return true;
}

}  // namespace records_detail
