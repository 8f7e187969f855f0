// SPDX-License-Identifier: GPL-3.0-or-later
// Record files outside the game, for the command-line tools: a record file's records as CSV
// rows for a spreadsheet, and the class report of them (laid out here on the pages of the
// platform's document, a PDF on the desktop).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "results/missed_problems.h"
#include "results/records.h"
#include "results/report_document.h"

// The records of a record file's bytes; false with the reason in `error` when the file has no
// record header, its count promises more records than it holds, or it holds more records than
// a count can number (65,535).
bool recordsOfFile(std::span<const uint8_t> file, std::vector<ResultRecord>& records,
                   std::string& error);

// A record's values as a teacher reads them; empty where the activity leaves a value unused.
struct RecordRow {
    std::string name, date, isoDate, activity, subject;
    std::string level, total, correct, score, startRound, endRound;
    std::string problemFile;  // the teacher's problem file, for "Your Data"
};
RecordRow recordRow(const ResultRecord& record);

// RFC 4180: one header line, then a line per record, CRLF line ends, fields quoted where
// they hold a comma, a quote or a line end. A text that a spreadsheet would take for a
// formula (= + - @ first) is led by an apostrophe.
std::string recordsCsv(const std::vector<ResultRecord>& records);

// The same for the file of missed problems: the round's values as for its record, then the
// problem as shown and the answer typed at its first try.
std::string missesCsv(const std::vector<MissedProblem>& misses);
// The round of a miss as a record holds it (its name, date, activity, subject and level).
ResultRecord roundOfMiss(const MissedProblem& miss);

// The misses the tools take: none when there is no file of misses; false with the reason when
// it is there but cannot be read or is damaged.
bool missesOfTool(const plat::RecordToolFiles& files, std::vector<MissedProblem>& misses,
                  std::string& error);

// The tools' entries (plat::RecordTools): the CSV of a record file, the drawing of its class
// report, the CSV of its misses (the record file must be a good one); false with the reason.
bool exportRecordsCsv(std::span<const uint8_t> file, std::string& csv, std::string& error);
bool classReportDrawing(const plat::RecordToolFiles& files, plat::DocumentDrawing& drawing,
                        std::string& error);
bool exportMissesCsv(const plat::RecordToolFiles& files, std::string& csv, std::string& error);
// What the class report says: a summary page, then a page per pupil; what cannot be said of
// the missed problems (a damaged file of misses) is a line of the summary, never a refusal.
bool buildClassReport(const plat::RecordToolFiles& files, ReportDocument& report,
                      std::string& error);

// The game's date text ("January 4, 2027": a month's English name or its first three letters,
// the day, a comma, the four-digit year) as ISO 8601 ("2027-01-04"); empty when the text is no
// such date.
std::string isoDateOf(std::string_view dateText);
