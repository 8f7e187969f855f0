// SPDX-License-Identifier: GPL-3.0-or-later
// The class report of a record file: a summary of the class with a line per pupil, then a page
// per pupil with a chart of the scores per activity, subject and level, the problems missed
// most and a table of the rounds.
#include <algorithm>
#include <map>
#include <optional>

#include "platform/pc_charset.h"
#include "results/class_report_internal.h"
#include "results/record_export.h"
#include "results/result_texts.h"

namespace class_report {

std::string pupilName(const std::array<char, kRecordNameSize>& name) {
    const std::string text = plat::pcTextToUtf8(recordText(name));
    return text.empty() ? "(no name)" : text;
}

std::string subjectLabel(const RecordRow& row) {
    return row.problemFile.empty() ? row.subject : row.subject + " (" + row.problemFile + ")";
}

}  // namespace class_report

using namespace class_report;

namespace {

constexpr int kBuiltInSubjects = 6;
constexpr const char* kNotPlayed = "-";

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

std::string rounded(double value) {
    return std::to_string(static_cast<long>(value < 0 ? value - 0.5 : value + 0.5));
}

double average(const std::vector<const ResultRecord*>& rs) {
    double sum = 0;
    for (const ResultRecord* r : rs) sum += scoreOf(*r);
    return rs.empty() ? 0 : sum / static_cast<double>(rs.size());
}

// A round's date as a chart's axis shows it: short and in order (ISO 8601) when it can be read.
std::string shortDate(const ResultRecord& r) {
    const std::string iso = isoDateOf(recordText(r.dateText));
    return iso.empty() ? recordRow(r).date : iso;
}

// The date of the pupil's latest round (ISO 8601): the latest date that can be read, else the
// date of the last round kept.
std::string lastPlayed(const std::vector<const ResultRecord*>& rounds) {
    std::string latest;
    for (const ResultRecord* r : rounds)
        latest = std::max(latest, isoDateOf(recordText(r->dateText)));
    return latest.empty() ? recordRow(*rounds.back()).date : latest;
}

// One line of the class's table: how a pupil is doing.
std::vector<std::string> pupilLine(const std::string& name,
                                   const std::vector<const ResultRecord*>& rounds) {
    std::vector<const ResultRecord*> drills;
    std::optional<int> highest[kBuiltInSubjects], machineRound, arcadeScore;
    for (const ResultRecord* r : rounds) {
        if (isDrill(r->activity)) drills.push_back(r);
        if ((isDrill(r->activity) || r->activity == kRecordArcade) && r->subject < kBuiltInSubjects)
            highest[r->subject] = std::max<int>(highest[r->subject].value_or(0), r->level);
        if (r->activity == kRecordMachine)
            machineRound = std::max<int>(machineRound.value_or(0), r->endRound);
        if (r->activity == kRecordArcade)
            arcadeScore = std::max(arcadeScore.value_or(r->score), r->score);
    }
    const auto shown = [](const std::optional<int>& v) {
        return v ? std::to_string(*v) : std::string(kNotPlayed);
    };
    std::vector<std::string> line = {name, std::to_string(rounds.size()),
                                     drills.empty() ? kNotPlayed : rounded(average(drills))};
    for (const std::optional<int>& level : highest) line.push_back(shown(level));
    line.insert(line.end(), {shown(machineRound), shown(arcadeScore), lastPlayed(rounds)});
    return line;
}

ReportTable pupilsTable(const Pupils& pupils) {
    ReportTable t;
    t.caption = "Pupils";
    t.headings = {"Pupil", "Rounds", "Drills %", "Add.",   "Sub.",    "Mult.",
                  "Div.",  "Frac.",  "Rev.",     "Verara", "Quorbix", "Last played"};
    t.widths = {0.145, 0.085, 0.088, 0.058, 0.058, 0.068, 0.058, 0.065, 0.058, 0.078, 0.089, 0.15};
    t.numbers = {false, true, true, true, true, true, true, true, true, true, true, false};
    t.note =
        "Drills %: the average score of Rezari Rodururu and Raraz Uduvaz. Add. to Rev.: the "
        "highest level played in Addition, Subtraction, Multiplication, Division, Fractions, "
        "Decimals, Percents and Review (the drills and Quorbix). Verara: the furthest round of "
        "Verara Viziviru. Quorbix: the best score. \"-\": not played.";
    for (const std::string& name : pupils.order)
        t.rows.push_back(pupilLine(name, pupils.members.at(name)));
    return t;
}

ReportTable drillAverages(const std::vector<ResultRecord>& records) {
    using Key = std::tuple<std::string, std::string, std::string>;
    Groups<Key, ResultRecord> groups;
    for (const ResultRecord& r : records) {
        if (!isDrill(r.activity)) continue;
        const RecordRow row = recordRow(r);
        groups.add({row.activity, subjectLabel(row), row.level}, r);
    }
    ReportTable t;
    t.caption = "Rezari Rodururu and Raraz Uduvaz: the average score per subject and level";
    t.headings = {"Activity", "Subject", "Level", "Rounds", "Average %"};
    t.widths = {0.22, 0.40, 0.10, 0.12, 0.16};
    t.numbers = {false, false, true, true, true};
    for (const Key& key : groups.order) {
        const auto& rs = groups.members[key];
        t.rows.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key),
                          std::to_string(rs.size()), rounded(average(rs))});
    }
    return t;
}

ReportTable pointsPerSubject(const std::vector<ResultRecord>& records) {
    using Key = std::pair<std::string, std::string>;
    Groups<Key, ResultRecord> groups;
    for (const ResultRecord& r : records) {
        if (!scoresPoints(r.activity)) continue;
        const RecordRow row = recordRow(r);
        groups.add({row.activity, subjectLabel(row)}, r);
    }
    ReportTable t;
    t.caption = "Verara Viziviru and Quorbix: the points per subject";
    t.headings = {"Activity", "Subject", "Rounds", "Average", "Best"};
    t.widths = {0.22, 0.40, 0.12, 0.13, 0.13};
    t.numbers = {false, false, true, true, true};
    for (const Key& key : groups.order) {
        const auto& rs = groups.members[key];
        int32_t best = rs.front()->score;
        for (const ResultRecord* r : rs) best = std::max(best, r->score);
        t.rows.push_back({key.first, key.second, std::to_string(rs.size()), rounded(average(rs)),
                          std::to_string(best)});
    }
    return t;
}

ReportPage summaryPage(const std::vector<ResultRecord>& records, const Pupils& pupils,
                       const std::vector<MissedProblem>& misses, const std::string& missesTrouble) {
    ReportPage page;
    page.title = "Quorbix class report";
    page.lines.push_back("Pupils: " + std::to_string(pupils.order.size()) +
                         "    Rounds: " + std::to_string(records.size()));
    if (!records.empty()) {
        page.lines.push_back("From " + recordRow(records.front()).date + " to " +
                             recordRow(records.back()).date + " (in the order kept)");
    }
    page.tables = {pupilsTable(pupils), drillAverages(records), pointsPerSubject(records)};
    if (missesTrouble.empty()) {
        page.tables.push_back(classMisses(misses));
    } else {
        page.lines.push_back(missesTrouble + " The missed problems are left out of this report.");
    }
    return page;
}

// A chart for each activity, subject and level (Verara Viziviru has no levels), the rounds
// in the order played.
std::vector<ReportChart> pupilCharts(const std::vector<const ResultRecord*>& rounds) {
    using Key = std::tuple<std::string, std::string, std::string>;
    Groups<Key, ResultRecord> series;
    for (const ResultRecord* r : rounds) {
        if (!isDrill(r->activity) && !scoresPoints(r->activity)) continue;
        const RecordRow row = recordRow(*r);
        series.add({row.activity, subjectLabel(row), row.level}, *r);
    }
    std::vector<ReportChart> charts;
    for (const Key& key : series.order) {
        const auto& [activity, subject, level] = key;
        ReportChart chart;
        chart.title = activity + ": " + subject + (level.empty() ? "" : ", level " + level);
        const auto& rs = series.members[key];
        const bool percent = isDrill(rs.front()->activity);
        chart.unit = percent ? "%" : "points";
        chart.top = 100;
        for (const ResultRecord* r : rs) {
            chart.labels.push_back(shortDate(*r));
            chart.values.push_back(scoreOf(*r));
            if (!percent) chart.top = std::max(chart.top, scoreOf(*r));
        }
        charts.push_back(chart);
    }
    return charts;
}

ReportTable roundsTable(const std::vector<const ResultRecord*>& rounds) {
    ReportTable table;
    table.caption = "Rounds in the order played";
    table.headings = {"Date", "Activity", "Subject", "Level", "Correct", "Score", "Rounds"};
    table.widths = {0.20, 0.17, 0.27, 0.07, 0.10, 0.10, 0.09};
    table.numbers = {false, false, false, true, true, true, true};
    for (const ResultRecord* r : rounds) {
        const RecordRow row = recordRow(*r);
        const std::string correct = row.total.empty() ? "" : row.correct + " / " + row.total;
        const std::string score = isDrill(r->activity)        ? row.score + " %"
                                  : scoresPoints(r->activity) ? row.score + " pts"
                                                              : "";
        const std::string played =
            row.startRound.empty() ? "" : row.startRound + "-" + row.endRound;
        table.rows.push_back(
            {row.date, row.activity, subjectLabel(row), row.level, correct, score, played});
    }
    return table;
}

// `misses` is null when the file of misses could not be read.
ReportPage pupilPage(const std::string& name, const std::vector<const ResultRecord*>& rounds,
                     const std::vector<const MissedProblem*>* misses) {
    ReportPage page;
    page.title = name;
    page.lines.push_back("Rounds: " + std::to_string(rounds.size()));
    if (misses)
        page.lines.back() +=
            "    Problems missed at the first try: " + std::to_string(misses->size());
    page.charts = pupilCharts(rounds);
    if (misses) page.tables.push_back(pupilMisses(*misses));
    page.tables.push_back(roundsTable(rounds));
    return page;
}

}  // namespace

bool buildClassReport(const plat::RecordToolFiles& files, ReportDocument& report,
                      std::string& error) {
    std::vector<ResultRecord> records;
    if (!recordsOfFile(files.records, records, error)) return false;
    std::vector<MissedProblem> misses;
    std::string missesTrouble;
    if (!missesOfTool(files, misses, missesTrouble)) misses.clear();
    Pupils pupils;
    for (const ResultRecord& r : records) pupils.add(pupilName(r.studentName), r);
    Groups<std::string, MissedProblem> missesOf;
    for (const MissedProblem& m : misses) missesOf.add(pupilName(m.studentName), m);
    report.title = "Quorbix class report";
    report.footer = "Quorbix class report";
    report.pages.push_back(summaryPage(records, pupils, misses, missesTrouble));
    for (const std::string& name : pupils.order) {
        const bool known = missesTrouble.empty();
        report.pages.push_back(
            pupilPage(name, pupils.members[name], known ? &missesOf.members[name] : nullptr));
    }
    return true;
}

bool classReportDrawing(const plat::RecordToolFiles& files, plat::DocumentDrawing& drawing,
                        std::string& error) {
    ReportDocument report;
    if (!buildClassReport(files, report, error)) return false;
    drawing.title = report.title;
    drawing.draw = [report = std::move(report)](plat::Document& pages) {
        drawReport(report, pages);
    };
    return true;
}
