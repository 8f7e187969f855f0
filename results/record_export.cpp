// A record file's records as CSV rows: the values the record view shows, one column each.
#include "results/record_export.h"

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

}  // namespace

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

std::string recordsCsv(const std::vector<ResultRecord>& records) {
    std::string csv =
        "name,date,activity,subject,level,total,correct,score,start round,end round,"
        "problem file\r\n";
    for (const ResultRecord& r : records) {
        const RecordRow row = recordRow(r);
        // The texts taken from the file are guarded against formulas; the names are ours.
        const std::pair<const std::string*, bool> fields[] = {
            {&row.name, true},      {&row.date, true},       {&row.activity, false},
            {&row.subject, false},  {&row.level, false},     {&row.total, false},
            {&row.correct, false},  {&row.score, false},     {&row.startRound, false},
            {&row.endRound, false}, {&row.problemFile, true}};
        bool first = true;
        for (const auto& [value, text] : fields) {
            if (!first) csv += ',';
            first = false;
            csv += csvField(*value, text);
        }
        csv += "\r\n";
    }
    return csv;
}

bool exportRecordsCsv(std::span<const uint8_t> file, std::string& csv, std::string& error) {
    std::vector<ResultRecord> records;
    if (!recordsOfFile(file, records, error)) return false;
    csv = recordsCsv(records);
    return true;
}
