// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the file of missed problems beside a record file: any bytes read as the record tools
// do (the CSV of the misses, the class report with them laid out on pages that draw nothing),
// and, put on the drive beside a good record file, appended to as a round does.
// Whatever the file of misses holds, the round's record is kept; and the append either leaves
// the file of misses as it was, or leaves its whole entries, the new ones after them and a count
// that says exactly that.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "results/missed_problems.h"
#include "results/record_export.h"
#include "results/records.h"
#include "tests/fuzz/fuzz_drive.h"
#include "tests/fuzz/no_pages.h"

namespace {

// A record file of one round of each drill by the pupil the misses most likely name.
std::vector<uint8_t> recordFile() {
    const RecordHeaderBytes header = encodeRecordHeader(2);
    std::vector<uint8_t> bytes(header.begin(), header.end());
    for (const uint8_t activity : {kRecordRocket, kRecordLaser}) {
        ResultRecord r;
        setRecordText(r.studentName, "Fuzz");
        r.activity = activity;
        r.level = 1;
        r.total = 5;
        const RecordBytes b = encodeRecord(r);
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    return bytes;
}

std::vector<uint8_t> hostFile(const char* name) {
    std::ifstream in(fuzz_support::fuzzDrive() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void readAsTheToolsDo(std::span<const uint8_t> records, std::span<const uint8_t> misses) {
    plat::RecordToolFiles files;
    files.records = records;
    files.missesState = plat::RecordToolFiles::Misses::kRead;
    files.misses = misses;
    std::vector<MissedProblem> read;
    std::string csv, error;
    const bool good = missesOfFile(misses, read, error);
    if (good && read.size() * kMissSize + kMissHeaderSize > misses.size()) __builtin_trap();
    if (exportMissesCsv(files, csv, error) != good) __builtin_trap();
    plat::DocumentDrawing report;
    // The records are good: a damaged file of misses never keeps the report from being made.
    if (!classReportDrawing(files, report, error)) __builtin_trap();
    fuzz_support::NoPages pages;
    report.draw(pages);
}

// Whether the two hold the same `length` bytes from `from` (nothing to compare is the same).
bool sameBytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t from,
               size_t length) {
    if (length == 0) return true;
    return a.size() >= from + length && b.size() >= from + length &&
           std::equal(a.begin() + from, a.begin() + from + length, b.begin() + from);
}

// The append beside the damaged file: the record always; the misses whole or not at all.
void appendBeside(const std::vector<uint8_t>& before) {
    MissedTry tries[2];
    setRecordText(tries[0].problem, "1 + 1 = ?");
    setRecordText(tries[0].answer, "3");
    setRecordText(tries[1].problem, "2 \xF6 2 = ?");
    ResultRecord record;
    setRecordText(record.studentName, "Fuzz");
    record.total = 2;
    fuzz_support::runOnDrive([&] {
        if (appendRecordTo("C:\\CLASS.REC", record, tries) != AppendResult::kAppended)
            __builtin_trap();
    });
    const RecordFileImage records = decodeRecordFile(hostFile("CLASS.REC"));
    if (records.records.size() != 3 || records.info.headerCount != 3) __builtin_trap();
    const std::vector<uint8_t> after = hostFile("CLASS.MIS");
    if (after == before) return;
    std::vector<MissedProblem> misses;
    std::string error;
    if (!missesOfFile(after, misses, error)) __builtin_trap();
    const size_t whole =
        before.size() < kMissHeaderSize ? 0 : (before.size() - kMissHeaderSize) / kMissSize;
    const size_t kept = misses.size() - whole;
    if ((after.size() - kMissHeaderSize) % kMissSize != 0 || (kept != 1 && kept != 2) ||
        after[0] + (after[1] << 8) != static_cast<int>(misses.size()) ||
        !sameBytes(before, after, kMissHeaderSize, whole * kMissSize))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 20 + 80 * 64) return 0;
    const std::vector<uint8_t> records = recordFile();
    readAsTheToolsDo(records, std::span(data, size));

    fuzz_support::putFile("CLASS.REC", records.data(), records.size());
    fuzz_support::putFile("CLASS.MIS", data, size);
    appendBeside(std::vector<uint8_t>(data, data + size));
    return 0;
}
