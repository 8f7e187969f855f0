// SPDX-License-Identifier: GPL-3.0-or-later
// A record file's records as CSV rows: the values the record view shows, one column each.
#include "results/record_export.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "core/people_dates.h"
#include "core/translate.h"
#include "platform/pc_charset.h"
#include "results/missed_problems.h"
#include "results/result_texts.h"

namespace {

std::string number(long value) {
    return std::to_string(value);
}

bool isDrill(uint8_t activity) {
    return activity == kRecordRocket || activity == kRecordLaser;
}

// The apostrophe goes in before the quoting, so it ends up inside the quotes: =A1,B1 from the file
// becomes "'=A1,B1". Our own values skip it, which keeps a negative score a number.
std::string csvField(const std::string& value, bool fromFile) {
    std::string field = value;
    if (fromFile && !field.empty() && std::string_view("=+-@").find(field[0]) != std::string::npos)
        field.insert(0, 1, '\'');
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string quoted = "\"";
    for (const char c : field) {
        quoted += c;
        // A quote inside a quoted field is written twice, otherwise it would end the field early.
        if (c == '"') quoted += '"';
    }
    return quoted + "\"";
}

bool sameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The month of a name: the English name or its first three letters, in any case (the date
// texts stored in records are English, in every language); 0 for none.
int monthOf(std::string_view name) {
    if (!name.empty() && name.back() == '.') name.remove_suffix(1);
    for (int m = 1; m <= 12; ++m) {
        const std::string_view full = englishMonthName(m);
        if (sameLetters(name, full) || sameLetters(name, full.substr(0, 3))) return m;
    }
    return 0;
}

int daysIn(int month, int year) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Reads a word of letters (and a trailing dot), a number of at most `digits` digits, or the
// separators between them; each answers false when the text does not hold one there.
struct DateReader {
    std::string_view text;
    size_t at = 0;
    void skipBlanks() {
        while (at < text.size() && text[at] == ' ') ++at;
    }
    std::string_view word() {
        const size_t start = at;
        while (at < text.size() && std::isalpha(static_cast<unsigned char>(text[at]))) ++at;
        if (at < text.size() && text[at] == '.') ++at;
        return text.substr(start, at - start);
    }
    bool number(size_t digits, int& value) {
        const size_t start = at;
        value = 0;
        while (at < text.size() && at - start < digits &&
               std::isdigit(static_cast<unsigned char>(text[at])))
            value = value * 10 + (text[at++] - '0');
        return at > start &&
               (at == text.size() || !std::isdigit(static_cast<unsigned char>(text[at])));
    }
};

}  // namespace

std::string isoDateOf(std::string_view dateText) {
    DateReader r{dateText};
    r.skipBlanks();
    const int month = monthOf(r.word());
    r.skipBlanks();
    int day = 0, year = 0;
    if (month == 0 || !r.number(2, day)) return {};
    if (r.at < dateText.size() && dateText[r.at] == ',') ++r.at;
    r.skipBlanks();
    const size_t yearStart = r.at;
    if (!r.number(4, year) || r.at - yearStart != 4) return {};
    r.skipBlanks();
    if (r.at != dateText.size() || day < 1 || day > daysIn(month, year)) return {};
    char iso[11];
    std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", year, month, day);
    return iso;
}

bool recordsOfFile(std::span<const uint8_t> file, std::vector<ResultRecord>& records,
                   std::string& error) {
    const RecordFileImage image = decodeRecordFile(file);
    if (!image.info.magicOk) {
        error = plat::pcTextToUtf8(tr("This is not a record file."));
        return false;
    }
    // A count cannot number more: the rest would be left out of the export without a word.
    if (image.info.recordsPresent > kMaxRecords) {
        error = plat::pcTextToUtf8(formatMessage(
            tr("The record file is damaged: it holds more than %ld records, more than a record "
               "file can count."),
            long{kMaxRecords}));
        return false;
    }
    if (image.info.headerCount > image.info.recordsPresent) {
        const char* format =
            // TRANSLATORS: the first number is the count in the file's header, the second how
            // many records the file holds
            tr("The record file is damaged: its header counts %ld records, but "
               "it holds %ld whole records.");
        error = plat::pcTextToUtf8(
            formatMessage(format, long{image.info.headerCount}, long{image.info.recordsPresent}));
        return false;
    }
    records = image.records;
    return true;
}

RecordRow recordRow(const ResultRecord& r) {
    RecordRow row;
    row.name = plat::pcTextToUtf8(recordText(r.studentName));
    row.date = plat::pcTextToUtf8(recordText(r.dateText));
    row.isoDate = isoDateOf(recordText(r.dateText));
    row.activity = recordActivityName(r.activity);
    const bool custom = r.subject == kRecordCustomSubject && r.activity != kRecordMachine;
    // The rows are UTF-8; the subjects' names come in the PC character set.
    row.subject = plat::pcTextToUtf8(custom ? tr("Your Data") : recordSubjectText(r));
    if (custom) row.problemFile = plat::pcTextToUtf8(recordText(r.customFile));
    if (r.activity == kRecordMachine) {
        row.score = number(r.score);
        row.startRound = number(r.startRound);
        row.endRound = number(r.endRound);
        return row;
    }
    if (!isDrill(r.activity) && r.activity != kRecordArcade) return row;
    if (!custom) row.level = number(r.level);
    if (r.activity == kRecordArcade) {
        row.score = number(r.score);
    } else {
        row.total = number(r.total);
        row.correct = number(r.correct);
        row.score = number(scorePercent(r.correct, r.total));
    }
    return row;
}

namespace {

// A CSV field and whether it was taken from a file (then it is guarded against formulas; the
// names are ours).
struct CsvField {
    const std::string* value;
    bool fromFile;
};

void appendCsvLine(std::string& csv, const std::vector<CsvField>& fields) {
    bool first = true;
    for (const CsvField& f : fields) {
        if (!first) csv += ',';
        first = false;
        csv += csvField(*f.value, f.fromFile);
    }
    csv += "\r\n";
}

// The fields of a round that both CSVs begin with: name, date, iso date, activity, subject,
// level.
constexpr const char* kRoundHeadings = "name,date,iso date,activity,subject,level";
std::vector<CsvField> roundFields(const RecordRow& row) {
    return {{&row.name, true},      {&row.date, true},     {&row.isoDate, false},
            {&row.activity, false}, {&row.subject, false}, {&row.level, false}};
}

}  // namespace

std::string recordsCsv(const std::vector<ResultRecord>& records) {
    std::string csv =
        std::string(kRoundHeadings) + ",total,correct,score,start round,end round,problem file\r\n";
    for (const ResultRecord& r : records) {
        const RecordRow row = recordRow(r);
        std::vector<CsvField> fields = roundFields(row);
        fields.insert(fields.end(), {{&row.total, false},
                                     {&row.correct, false},
                                     {&row.score, false},
                                     {&row.startRound, false},
                                     {&row.endRound, false},
                                     {&row.problemFile, true}});
        appendCsvLine(csv, fields);
    }
    return csv;
}

ResultRecord roundOfMiss(const MissedProblem& miss) {
    ResultRecord r;
    r.studentName = miss.studentName;
    r.dateText = miss.dateText;
    r.activity = miss.activity;
    r.subject = miss.subject;
    r.level = miss.level;
    return r;
}

std::string missesCsv(const std::vector<MissedProblem>& misses) {
    std::string csv = std::string(kRoundHeadings) + ",problem,answer typed\r\n";
    for (const MissedProblem& m : misses) {
        const RecordRow row = recordRow(roundOfMiss(m));
        const std::string problem = plat::pcTextToUtf8(recordText(m.missed.problem));
        const std::string answer = plat::pcTextToUtf8(recordText(m.missed.answer));
        std::vector<CsvField> fields = roundFields(row);
        fields.insert(fields.end(), {{&problem, true}, {&answer, true}});
        appendCsvLine(csv, fields);
    }
    return csv;
}

bool missesOfTool(const plat::RecordToolFiles& files, std::vector<MissedProblem>& misses,
                  std::string& error) {
    misses.clear();
    switch (files.missesState) {
        case plat::RecordToolFiles::Misses::kAbsent:
            return true;  // no problem was missed at its first try since the file was made
        case plat::RecordToolFiles::Misses::kUnreadable:
            error = plat::pcTextToUtf8(
                tr("The file of missed problems beside the record file cannot be read."));
            return false;
        case plat::RecordToolFiles::Misses::kRead:
            break;
    }
    return missesOfFile(files.misses, misses, error);
}

bool exportMissesCsv(const plat::RecordToolFiles& files, std::string& csv, std::string& error) {
    std::vector<ResultRecord> records;
    std::vector<MissedProblem> misses;
    if (!recordsOfFile(files.records, records, error) || !missesOfTool(files, misses, error))
        return false;
    csv = missesCsv(misses);
    return true;
}

// The CSV text is replaced on success alone; a refused file leaves it as it was and sets the
// error.
bool exportRecordsCsv(std::span<const uint8_t> file, std::string& csv, std::string& error) {
    std::vector<ResultRecord> records;
    if (!recordsOfFile(file, records, error)) return false;
    csv = recordsCsv(records);
    return true;
}
