// Record files outside the game, for the command-line tools: a record file's records as CSV
// rows for a spreadsheet, and the class report of them (laid out here on the pages of the
// platform's document, a PDF on the desktop).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "results/records.h"
#include "results/report_document.h"

// The records of a record file's bytes; false with the reason in `error` when the file has no
// record header, its count promises more records than it holds, or it holds more records than
// a count can number (65,535).
bool recordsOfFile(std::span<const uint8_t> file, std::vector<ResultRecord>& records,
                   std::string& error);

// A record's values as a teacher reads them; empty where the activity leaves a value unused.
struct RecordRow {
    std::string name, date, activity, subject;
    std::string level, total, correct, score, startRound, endRound;
    std::string problemFile;  // the teacher's problem file, for "Your Data"
};
RecordRow recordRow(const ResultRecord& record);

// RFC 4180: one header line, then a line per record, CRLF line ends, fields quoted where
// they hold a comma, a quote or a line end. A text that a spreadsheet would take for a
// formula (= + - @ first) is led by an apostrophe.
std::string recordsCsv(const std::vector<ResultRecord>& records);

// The tools' entries (plat::RecordTools): the CSV of a record file, and the drawing of its class
// report; false with the reason.
bool exportRecordsCsv(std::span<const uint8_t> file, std::string& csv, std::string& error);
bool classReportDrawing(std::span<const uint8_t> file, plat::DocumentDrawing& drawing,
                        std::string& error);
// What the class report says: a summary page, then a page per pupil.
bool buildClassReport(std::span<const uint8_t> file, ReportDocument& report, std::string& error);
