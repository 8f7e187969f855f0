// SPDX-License-Identifier: GPL-3.0-or-later
// Records waiting for a class folder that did not answer: kept on this machine in
// "C:\UNSENT.LST", filed in order, once, when the folder answers again (at the next round's
// append, or at the next start). Each entry is the record file's DOS path (a length byte, then
// at most kMaxPath characters) and the record's 68 bytes. The list is rewritten whole at every
// change, so a kill leaves the old list or the new.
#include <vector>

#include "core/dos_file.h"
#include "results/records.h"
#include "toolkit/resources/resources.h"
#include "toolkit/resources/safe_save.h"

namespace {

constexpr size_t kMaxPath = 79;
constexpr size_t kMaxUnsent = 2000;
constexpr size_t kMaxEntry = 1 + kMaxPath + kRecordSize;

struct Unsent {
    std::string path;
    RecordBytes record{};
};

// The list as it stands; an entry cut short or out of bounds ends it (what came before stays).
std::vector<Unsent> readUnsent() {
    std::vector<uint8_t> bytes(kMaxUnsent * kMaxEntry);
    const WholeFileRead read = readWholeFile(kUnsentRecordsPath, bytes);
    std::vector<Unsent> list;
    for (size_t at = 0; read.opened && at < read.size;) {
        const size_t length = bytes[at];
        if (length == 0 || length > kMaxPath || at + 1 + length + kRecordSize > read.size) break;
        Unsent u;
        u.path.assign(reinterpret_cast<const char*>(&bytes[at + 1]), length);
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at + 1 + length), kRecordSize,
                    u.record.begin());
        list.push_back(std::move(u));
        at += 1 + length + kRecordSize;
    }
    return list;
}

bool writeUnsent(const std::vector<Unsent>& list) {
    if (list.empty()) {
        const plat::DosResult gone = plat::dosDelete(kUnsentRecordsPath);
        return gone.ok() || gone.error == plat::dos_error::kFileNotFound;
    }
    std::vector<uint8_t> bytes;
    for (const Unsent& u : list) {
        bytes.push_back(static_cast<uint8_t>(u.path.size()));
        bytes.insert(bytes.end(), u.path.begin(), u.path.end());
        bytes.insert(bytes.end(), u.record.begin(), u.record.end());
    }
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

}  // namespace

bool keepUnsentRecord(const std::string& path, const ResultRecord& record) {
    if (path.empty() || path.size() > kMaxPath) return false;
    std::vector<Unsent> list = readUnsent();
    if (list.size() >= kMaxUnsent) return false;
    list.push_back({path, encodeRecord(record)});
    return writeUnsent(list);
}

int fileUnsentRecords() {
    std::vector<Unsent> list = readUnsent();
    if (list.empty()) return 0;
    const SilentServerErrors silent;
    size_t filed = 0;
    while (filed < list.size()) {
        const AppendResult r = appendRecordTo(list[filed].path, decodeRecord(list[filed].record));
        // A server still silent keeps the rest waiting; a record its file refuses for good (no
        // longer a record file, full, gone) is not kept for ever.
        if (r == AppendResult::kNotAnswered || r == AppendResult::kBusy) break;
        ++filed;
    }
    if (filed == 0) return static_cast<int>(list.size());
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(filed));
    writeUnsent(list);
    return static_cast<int>(list.size());
}
