// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes record files: any bytes decoded as the record tools do (CSV, the class report laid out
// on pages that draw nothing), and, put
// on the drive, inspected, read record by record and shown field by field as the record viewer
// does, and appended to.
// An append to a damaged file never makes it worse: it either refuses, or leaves the whole
// records before, the new one after them and a count that says exactly that.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/platform.h"
#include "results/record_export.h"
#include "results/record_view_internal.h"
#include "results/records.h"
#include "tests/fuzz/fuzz_drive.h"
#include "tests/fuzz/no_pages.h"

namespace {

constexpr const char* kPath = "C:\\CLASS.REC";

void readAll(const RecordFileInfo& info) {
    const int shown = info.usableCount() < 40 ? info.usableCount() : 40;
    for (int i = 0; i < shown; ++i) {
        const std::optional<ResultRecord> record = readRecordAt(kPath, i);
        if (!record) __builtin_trap();  // the file holds it whole
        recordFieldValues(*record);
        recordSubjectText(*record);
        recordActivityName(record->activity);
    }
    if (readRecordAt(kPath, info.recordsPresent)) __builtin_trap();
    readRecordAt(kPath, -1);
}

void appendOne(const RecordFileInfo& before) {
    ResultRecord record;
    setRecordText(record.studentName, "Fuzz");
    record.activity = 1;
    record.total = 3;
    if (appendRecordTo(kPath, record) != AppendResult::kAppended) return;
    const RecordFileInfo after = inspectRecordFile(kPath);
    if (!after.magicOk || after.recordsPresent != before.recordsPresent + 1 ||
        after.headerCount != after.recordsPresent)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 20 + 68 * 64) return 0;
    const std::span<const uint8_t> bytes(data, size);
    const RecordFileImage image = decodeRecordFile(bytes);
    if (static_cast<int>(image.records.size()) > image.info.usableCount()) __builtin_trap();
    std::string csv, error;
    exportRecordsCsv(bytes, csv, error);
    plat::DocumentDrawing report;
    plat::RecordToolFiles files;
    files.records = bytes;
    if (classReportDrawing(files, report, error)) {
        fuzz_support::NoPages pages;
        report.draw(pages);
    }

    fuzz_support::putFile("CLASS.REC", data, size);
    fuzz_support::runOnDrive([] {
        const RecordFileInfo info = inspectRecordFile(kPath);
        if (!info.opened) return;
        readAll(info);
        appendOne(info);
    });
    return 0;
}
