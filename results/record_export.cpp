// A record file's records as CSV rows: the values the record view shows, one column each.
#include "results/record_export.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "results/missed_problems.h"
#include "results/result_texts.h"

namespace {

constexpr uint16_t kCodePage437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

void appendUtf8(std::string& out, uint16_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string number(long value) {
    return std::to_string(value);
}

bool isDrill(uint8_t activity) {
    return activity == kRecordRocket || activity == kRecordLaser;
}

std::string csvField(const std::string& value, bool fromFile) {
    std::string field = value;
    if (fromFile && !field.empty() && std::string_view("=+-@").find(field[0]) != std::string::npos)
        field.insert(0, 1, '\'');
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string quoted = "\"";
    for (const char c : field) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    return quoted + "\"";
}

constexpr const char* kMonthNames[12] = {"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};

bool sameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The month of a name: the English name or its first three letters, in any case; 0 for none.
int monthOf(std::string_view name) {
    if (!name.empty() && name.back() == '.') name.remove_suffix(1);
    for (int m = 0; m < 12; ++m) {
        const std::string_view full = kMonthNames[m];
        if (sameLetters(name, full) || sameLetters(name, full.substr(0, 3))) return m + 1;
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

std::string dosTextToUtf8(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<uint8_t>(c);
        if (byte >= 0x80) {
            appendUtf8(out, kCodePage437High[byte - 0x80]);
        } else {
            out += byte < 0x20 || byte == 0x7F ? ' ' : c;
        }
    }
    return out;
}

bool recordsOfFile(std::span<const uint8_t> file, std::vector<ResultRecord>& records,
                   std::string& error) {
    const RecordFileImage image = decodeRecordFile(file);
    if (!image.info.magicOk) {
        error = "This is not a record file.";
        return false;
    }
    // A count cannot number more: the rest would be left out of the export without a word.
    if (image.info.recordsPresent > kMaxRecords) {
        error = "The record file is damaged: it holds more than " + number(kMaxRecords) +
                " records, more than a record file can count.";
        return false;
    }
    if (image.info.headerCount > image.info.recordsPresent) {
        error = "The record file is damaged: its header counts " + number(image.info.headerCount) +
                " records, but it holds " + number(image.info.recordsPresent) + " whole records.";
        return false;
    }
    records = image.records;
    return true;
}

RecordRow recordRow(const ResultRecord& r) {
    RecordRow row;
    row.name = dosTextToUtf8(recordText(r.studentName));
    row.date = dosTextToUtf8(recordText(r.dateText));
    row.isoDate = isoDateOf(recordText(r.dateText));
    row.activity = recordActivityName(r.activity);
    const bool custom = r.subject == kRecordCustomSubject && r.activity != kRecordMachine;
    row.subject = custom ? "Your Data" : recordSubjectText(r);
    if (custom) row.problemFile = dosTextToUtf8(recordText(r.customFile));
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
        const std::string problem = dosTextToUtf8(recordText(m.missed.problem));
        const std::string answer = dosTextToUtf8(recordText(m.missed.answer));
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
            error = "The file of missed problems beside the record file cannot be read.";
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

bool exportRecordsCsv(std::span<const uint8_t> file, std::string& csv, std::string& error) {
    std::vector<ResultRecord> records;
    if (!recordsOfFile(file, records, error)) return false;
    csv = recordsCsv(records);
    return true;
}
