// SPDX-License-Identifier: GPL-3.0-or-later
// The page's downloads for the teacher: a record file's CSV made by the program's own export
// (the columns of --export-records). The page puts the file's bytes into the buffer and asks
// for the CSV; it may do so while the program waits, since nothing here waits.
#include <emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/record_tool_options.h"

// The answer: the CSV, or the reason there is none.
EM_JS(void, web_take_records_csv, (int made, const char* text, int size),
      { Module.web.takeRecordsCsv(!!made, UTF8ToString(text, size)); });

namespace {

// A record file of 65,535 records and its header.
constexpr int kMaxRecordFileBytes = 20 + 65535 * 68;

std::vector<uint8_t> recordFile;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE uint8_t* quorbix_record_file_buffer(int size) {
    if (size < 0 || size > kMaxRecordFileBytes) return nullptr;
    recordFile.assign(static_cast<size_t>(size), 0);
    return recordFile.data();
}

extern "C" EMSCRIPTEN_KEEPALIVE void quorbix_records_csv() {
    const plat::RecordTools& tools = plat::detail::keptRecordTools();
    std::string csv, error = "The records cannot be exported.";
    const bool made = tools.exportCsv && tools.exportCsv(recordFile, csv, error);
    const std::string& answer = made ? csv : error;
    web_take_records_csv(made ? 1 : 0, answer.c_str(), static_cast<int>(answer.size()));
    recordFile.clear();
}
