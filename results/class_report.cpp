// The class report of a record file: a summary of the class, then a page per pupil with a
// chart of the scores per activity and subject and a table of the rounds.
#include <algorithm>
#include <map>

#include "platform/pc_charset.h"
#include "results/record_export.h"
#include "results/result_texts.h"

namespace {

bool isDrill(uint8_t activity) {
    return activity == kRecordRocket || activity == kRecordLaser;
}

bool scoresPoints(uint8_t activity) {
    return activity == kRecordMachine || activity == kRecordArcade;
}

// The score a chart and the averages use: the % of the drills, the points of the others.
double scoreOf(const ResultRecord& r) {
    return isDrill(r.activity) ? scorePercent(r.correct, r.total) : r.score;
}

// The subject as the report names it: "Your Data" with the problem file's name.
std::string subjectLabel(const RecordRow& row) {
    return row.problemFile.empty() ? row.subject : row.subject + " (" + row.problemFile + ")";
}

std::string pupilName(const ResultRecord& r) {
    const std::string name = plat::pcTextToUtf8(recordText(r.studentName));
    return name.empty() ? "(no name)" : name;
}

std::string rounded(double value) {
    return std::to_string(static_cast<long>(value < 0 ? value - 0.5 : value + 0.5));
}

// Groups in the order of their first record.
template <typename Key>
struct Groups {
    std::vector<Key> order;
    std::map<Key, std::vector<const ResultRecord*>> members;
    void add(const Key& key, const ResultRecord& r) {
        auto [it, added] = members.try_emplace(key);
        if (added) order.push_back(key);
        it->second.push_back(&r);
    }
};

double average(const std::vector<const ResultRecord*>& rs) {
    double sum = 0;
    for (const ResultRecord* r : rs) sum += scoreOf(*r);
    return rs.empty() ? 0 : sum / static_cast<double>(rs.size());
}

ReportTable drillAverages(const std::vector<ResultRecord>& records) {
    using Key = std::tuple<std::string, std::string, std::string>;
    Groups<Key> groups;
    for (const ResultRecord& r : records) {
        if (!isDrill(r.activity)) continue;
        const RecordRow row = recordRow(r);
        groups.add({row.activity, subjectLabel(row), row.level}, r);
    }
    ReportTable t{"Rezari Rodururu and Raraz Uduvaz: the average score per subject and level",
                  {"Activity", "Subject", "Level", "Rounds", "Average %"},
                  {0.22, 0.40, 0.10, 0.12, 0.16},
                  {false, false, true, true, true},
                  {}};
    for (const Key& key : groups.order) {
        const auto& rs = groups.members[key];
        t.rows.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key),
                          std::to_string(rs.size()), rounded(average(rs))});
    }
    return t;
}

ReportTable pointsPerSubject(const std::vector<ResultRecord>& records) {
    using Key = std::pair<std::string, std::string>;
    Groups<Key> groups;
    for (const ResultRecord& r : records) {
        if (!scoresPoints(r.activity)) continue;
        const RecordRow row = recordRow(r);
        groups.add({row.activity, subjectLabel(row)}, r);
    }
    ReportTable t{"Verara Viziviru and Quorbix: the points per subject",
                  {"Activity", "Subject", "Rounds", "Average", "Best"},
                  {0.22, 0.40, 0.12, 0.13, 0.13},
                  {false, false, true, true, true},
                  {}};
    for (const Key& key : groups.order) {
        const auto& rs = groups.members[key];
        int32_t best = rs.front()->score;
        for (const ResultRecord* r : rs) best = std::max(best, r->score);
        t.rows.push_back({key.first, key.second, std::to_string(rs.size()), rounded(average(rs)),
                          std::to_string(best)});
    }
    return t;
}

ReportPage summaryPage(const std::vector<ResultRecord>& records,
                       const Groups<std::string>& pupils) {
    ReportPage page;
    page.title = "Quorbix class report";
    page.lines.push_back("Pupils: " + std::to_string(pupils.order.size()) +
                         "    Rounds: " + std::to_string(records.size()));
    if (!records.empty()) {
        page.lines.push_back("From " + recordRow(records.front()).date + " to " +
                             recordRow(records.back()).date + " (in the order kept)");
    }
    ReportTable roster{"Pupils",
                       {"Pupil", "Rounds", "First round", "Last round"},
                       {0.34, 0.12, 0.27, 0.27},
                       {false, true, false, false},
                       {}};
    for (const std::string& name : pupils.order) {
        const auto& rs = pupils.members.at(name);
        roster.rows.push_back({name, std::to_string(rs.size()), recordRow(*rs.front()).date,
                               recordRow(*rs.back()).date});
    }
    page.tables = {roster, drillAverages(records), pointsPerSubject(records)};
    return page;
}

ReportPage pupilPage(const std::string& name, const std::vector<const ResultRecord*>& rounds) {
    ReportPage page;
    page.title = name;
    page.lines.push_back("Rounds: " + std::to_string(rounds.size()));
    Groups<std::pair<std::string, std::string>> charts;
    ReportTable table{"Rounds in the order played",
                      {"Date", "Activity", "Subject", "Level", "Correct", "Score", "Rounds"},
                      {0.20, 0.17, 0.27, 0.07, 0.10, 0.10, 0.09},
                      {false, false, false, true, true, true, true},
                      {}};
    for (const ResultRecord* r : rounds) {
        const RecordRow row = recordRow(*r);
        if (isDrill(r->activity) || scoresPoints(r->activity))
            charts.add({row.activity, subjectLabel(row)}, *r);
        const std::string correct = row.total.empty() ? "" : row.correct + " / " + row.total;
        const std::string score = isDrill(r->activity)        ? row.score + " %"
                                  : scoresPoints(r->activity) ? row.score + " pts"
                                                              : "";
        const std::string played =
            row.startRound.empty() ? "" : row.startRound + "-" + row.endRound;
        table.rows.push_back(
            {row.date, row.activity, subjectLabel(row), row.level, correct, score, played});
    }
    for (const auto& key : charts.order) {
        ReportChart chart;
        chart.title = key.first + ": " + key.second;
        const auto& rs = charts.members[key];
        const bool percent = isDrill(rs.front()->activity);
        chart.unit = percent ? "%" : "points";
        chart.top = 100;
        for (const ResultRecord* r : rs) {
            chart.labels.push_back(recordRow(*r).date);
            chart.values.push_back(scoreOf(*r));
            if (!percent) chart.top = std::max(chart.top, scoreOf(*r));
        }
        page.charts.push_back(chart);
    }
    page.tables.push_back(table);
    return page;
}

}  // namespace

bool buildClassReport(std::span<const uint8_t> file, ReportDocument& report, std::string& error) {
    std::vector<ResultRecord> records;
    if (!recordsOfFile(file, records, error)) return false;
    Groups<std::string> pupils;
    for (const ResultRecord& r : records) pupils.add(pupilName(r), r);
    report.title = "Quorbix class report";
    report.footer = "Quorbix class report";
    report.pages.push_back(summaryPage(records, pupils));
    for (const std::string& name : pupils.order) {
        report.pages.push_back(pupilPage(name, pupils.members[name]));
    }
    return true;
}

bool classReportDrawing(std::span<const uint8_t> file, plat::DocumentDrawing& drawing,
                        std::string& error) {
    ReportDocument report;
    if (!buildClassReport(file, report, error)) return false;
    drawing.title = report.title;
    drawing.draw = [report = std::move(report)](plat::Document& pages) {
        drawReport(report, pages);
    };
    return true;
}
