// SPDX-License-Identifier: GPL-3.0-or-later
// Records waiting for a class folder that did not answer: kept on this machine in
// "C:\UNSENT.LST", filed in order, once, when the folder answers again (at the next round's
// append, at the next start, and now and then while the main screen waits). The list is
// rewritten whole at every change, so a kill leaves the old list or the new.
//
// Each entry: a length byte, the record file's DOS path (at most kMaxPath characters), the
// record's 68 bytes. With bit 7 of the length byte set, there follow: where the last try to file
// the record put it in the record file (a 32-bit index, -1 for no try), then the number of the
// round's misses (a byte) and each miss's problem and answer.
#include <vector>

#include "core/dos_file.h"
#include "core/little_endian.h"
#include "results/records.h"
#include "toolkit/input/events.h"
#include "toolkit/resources/resources.h"
#include "toolkit/resources/safe_save.h"

namespace {

constexpr size_t kMaxPath = 79;
constexpr uint8_t kExtended = 0x80;
constexpr size_t kMaxUnsent = 2000;
constexpr size_t kMaxMissesKept = 255;
constexpr size_t kMissTrySize = kMissProblemSize + kMissAnswerSize;
constexpr size_t kMaxEntry = 1 + kMaxPath + kRecordSize + 4 + 1 + kMaxMissesKept * kMissTrySize;
// While rounds wait, the main screen asks the class folder again about once a minute: a try
// costs the server's answer (or its silence, a few seconds at most).
constexpr uint32_t kIdleTryTicks = 1092;

struct Unsent {
    std::string path;
    RecordBytes record{};
    int32_t triedAt = -1;
    std::vector<MissedTry> misses;
};

// Reads the bytes of one entry at `at` into `u`; false when the entry is cut short or out of
// bounds. `at` is moved past it.
bool readEntry(std::span<const uint8_t> bytes, size_t& at, Unsent& u) {
    const auto take = [&](size_t count) {
        const bool fits = at <= bytes.size() && count <= bytes.size() - at;
        const std::span<const uint8_t> part =
            fits ? bytes.subspan(at, count) : std::span<const uint8_t>();
        at += count;
        return std::pair(fits, part);
    };
    const uint8_t head = bytes[at++];
    const size_t length = head & ~kExtended;
    if (length == 0 || length > kMaxPath) return false;
    const auto [pathFits, path] = take(length);
    const auto [recordFits, record] = take(kRecordSize);
    if (!pathFits || !recordFits) return false;
    u.path.assign(path.begin(), path.end());
    std::copy(record.begin(), record.end(), u.record.begin());
    if (!(head & kExtended)) return true;
    const auto [triedFits, tried] = take(5);
    if (!triedFits) return false;
    u.triedAt = static_cast<int32_t>(readLe32(tried, 0));
    const auto [missesFit, misses] = take(kMissTrySize * tried[4]);
    if (!missesFit) return false;
    for (size_t i = 0; i < tried[4]; ++i) {
        MissedTry m;
        const auto one = misses.subspan(i * kMissTrySize, kMissTrySize);
        std::copy_n(one.begin(), kMissProblemSize, m.problem.begin());
        std::copy_n(one.begin() + kMissProblemSize, kMissAnswerSize, m.answer.begin());
        u.misses.push_back(m);
    }
    return true;
}

// The list as it stands; an entry cut short or out of bounds ends it (what came before stays).
// The buffer is as large as the file, never the longest list's 16 MB: the list is read at every
// start, and is mostly empty or missing.
std::vector<Unsent> readUnsent() {
    const DosFile file(kUnsentRecordsPath, plat::OpenMode::read);
    if (!file.ok()) return {};
    const int32_t size = file.size();  // -1: not known, read up to the longest list
    if (size == 0 || !plat::dosSeek(file.handle(), 0, plat::SeekFrom::start).ok()) return {};
    const size_t longest = kMaxUnsent * kMaxEntry;
    std::vector<uint8_t> bytes(size < 0 ? longest : std::min(static_cast<size_t>(size), longest));
    const WholeFileRead read = readToEnd(file.handle(), bytes);
    std::vector<Unsent> list;
    const std::span<const uint8_t> held(bytes.data(), read.size);
    for (size_t at = 0; at < held.size() && list.size() < kMaxUnsent;) {
        Unsent u;
        if (!readEntry(held, at, u)) break;
        list.push_back(std::move(u));
    }
    return list;
}

void writeEntry(const Unsent& u, std::vector<uint8_t>& bytes) {
    const bool extended = u.triedAt >= 0 || !u.misses.empty();
    bytes.push_back(static_cast<uint8_t>(u.path.size() | (extended ? kExtended : 0)));
    bytes.insert(bytes.end(), u.path.begin(), u.path.end());
    bytes.insert(bytes.end(), u.record.begin(), u.record.end());
    if (!extended) return;
    uint8_t tried[4];
    writeLe32(tried, 0, static_cast<uint32_t>(u.triedAt));
    bytes.insert(bytes.end(), tried, tried + 4);
    bytes.push_back(static_cast<uint8_t>(u.misses.size()));
    for (const MissedTry& m : u.misses) {
        bytes.insert(bytes.end(), m.problem.begin(), m.problem.end());
        bytes.insert(bytes.end(), m.answer.begin(), m.answer.end());
    }
}

bool writeUnsent(std::span<const Unsent> list) {
    if (list.empty()) {
        const plat::DosResult gone = plat::dosDelete(kUnsentRecordsPath);
        return gone.ok() || gone.error == plat::dos_error::kFileNotFound;
    }
    std::vector<uint8_t> bytes;
    for (const Unsent& u : list) writeEntry(u, bytes);
    return saveFileSafely(kUnsentRecordsPath, bytes);
}

// The critical-error handler that answers "fail" at once, while the list is filed unasked.
class SilentServerErrors {
public:
    SilentServerErrors() {
        setCriticalErrorHandler([](int, bool) { return false; });
    }
    ~SilentServerErrors() { setCriticalErrorHandler(nullptr); }
    SilentServerErrors(const SilentServerErrors&) = delete;
    SilentServerErrors& operator=(const SilentServerErrors&) = delete;
};

// What the queue knows without reading the list: whether rounds wait, and when it last tried.
struct QueueState {
    bool roundsWait = true;  // until the first filing has looked
    uint32_t lastTry = 0;
};
QueueState queueState;

}  // namespace

bool keepUnsentRecord(const std::string& path, const ResultRecord& record,
                      std::span<const MissedTry> misses) {
    if (path.empty() || path.size() > kMaxPath) return false;
    std::vector<Unsent> list = readUnsent();
    if (list.size() >= kMaxUnsent) return false;
    Unsent u{path, encodeRecord(record), -1, {}};
    u.misses.assign(misses.begin(), misses.begin() + std::min(misses.size(), kMaxMissesKept));
    list.push_back(std::move(u));
    if (!writeUnsent(list)) return false;
    queueState.roundsWait = true;
    return true;
}

int fileUnsentRecords() {
    queueState.lastTry = getTicks();
    std::vector<Unsent> list = readUnsent();
    queueState.roundsWait = !list.empty();
    if (list.empty()) return 0;
    const SilentServerErrors silent;
    size_t filed = 0;
    while (filed < list.size()) {
        Unsent& next = list[filed];
        // Before the record goes out, the list says where it goes (and no longer holds the
        // rounds filed before it): a kill after the write finds it standing there.
        FilingTry filing{next.triedAt, [&](int index) {
                             next.triedAt = index;
                             writeUnsent(std::span(list).subspan(filed));
                         }};
        const AppendResult r =
            appendRecordTo(next.path, decodeRecord(next.record), next.misses, filing);
        // A server still silent keeps the rest waiting; a record its file refuses for good (no
        // longer a record file, full, gone) is not kept for ever.
        if (r == AppendResult::kNotAnswered || r == AppendResult::kBusy) break;
        ++filed;
    }
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(filed));
    if (filed > 0) writeUnsent(list);
    queueState.roundsWait = !list.empty();
    return static_cast<int>(list.size());
}

void fileUnsentRecordsNowAndThen() {
    if (queueState.roundsWait && getTicks() - queueState.lastTry > kIdleTryTicks)
        fileUnsentRecords();
}
