// A record file's records as CSV rows: the values the record view shows, one column each.
#include "results/record_export.h"

#include "platform/pc_charset.h"
#include "results/result_texts.h"

namespace {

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
    row.name = plat::pcTextToUtf8(recordText(r.studentName));
    row.date = plat::pcTextToUtf8(recordText(r.dateText));
    row.activity = recordActivityName(r.activity);
    const bool custom = r.subject == kRecordCustomSubject && r.activity != kRecordMachine;
    row.subject = custom ? "Your Data" : recordSubjectText(r);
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
