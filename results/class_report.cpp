// SPDX-License-Identifier: GPL-3.0-or-later
// The class report of a record file: a summary of the class with a line per pupil, then a page
// per pupil with a chart of the scores per activity, subject and level, the problems missed
// most and a table of the rounds.
#include <algorithm>
#include <map>
#include <optional>

#include "core/people_dates.h"
#include "platform/pc_charset.h"
#include "results/class_report_internal.h"
#include "results/record_export.h"
#include "results/result_texts.h"

namespace class_report {

std::string pupilName(const std::array<char, kRecordNameSize>& name) {
    const std::string text = plat::pcTextToUtf8(recordText(name));
    // TRANSLATORS: the class report, a pupil whose name is empty
    return text.empty() ? utf8(tr("(no name)")) : text;
}

// The subject as the report names it: "Your Data" with the problem file's name.
std::string subjectLabel(const RecordRow& row) {
    // The label is part of the grouping keys, so two problem files make two groups. recordRow
    // fills problemFile for custom rounds outside kRecordMachine; a custom round whose file name
    // is empty is labelled plain "Your Data".
    return row.problemFile.empty() ? row.subject : row.subject + " (" + row.problemFile + ")";
}

}  // namespace class_report

using namespace class_report;

namespace {

constexpr int kBuiltInSubjects = 6;
constexpr const char* kNotPlayed = "-";

// Drill records carry a correct and a total count, so their score is worked out as a percentage.
// This test also decides the unit of a chart and which summary table a round counts in.
bool isDrill(uint8_t activity) {
    return activity == kRecordRocket || activity == kRecordLaser;
}

// An activity that passes neither this test nor isDrill gets no chart and no average; its rounds
// still appear in the pupil's table, with a blank score.
bool scoresPoints(uint8_t activity) {
    return activity == kRecordMachine || activity == kRecordArcade;
}

// The score a chart and the averages use: the % of the drills, the points of the others.
double scoreOf(const ResultRecord& r) {
    return isDrill(r.activity) ? scorePercent(r.correct, r.total) : r.score;
}

// Rounds halves away from zero, since the cast cuts towards zero: 66.5 becomes 67.0 and gives 67,
// while -2.5 becomes -3.0 and gives -3.
std::string rounded(double value) {
    return std::to_string(static_cast<long>(value < 0 ? value - 0.5 : value + 0.5));
}

// Each round weighs the same, however many problems it had: rounds of 50 % and 100 % average 75.
// An empty list gives 0 instead of a division by zero.
double average(const std::vector<const ResultRecord*>& rs) {
    double sum = 0;
    for (const ResultRecord* r : rs) sum += scoreOf(*r);
    return rs.empty() ? 0 : sum / static_cast<double>(rs.size());
}

// A round's date as the teacher reads it: in the report's language where the stored text is a
// date the program wrote, else as it is stored.
std::string peopleDate(const ResultRecord& r) {
    return utf8(storedDateForPeople(recordText(r.dateText).c_str()).c_str());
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
    // TRANSLATORS: a caption of the class report
    t.caption = utf8(tr("Pupils"));
    // The headings of narrow columns: the note under the table says what they stand for.
    t.headings = {
        // TRANSLATORS: class report, a column heading, in 14% of the page's width
        utf8(tr("Pupil")),
        // TRANSLATORS: class report, a column heading, in 8% of the page's width
        utf8(tr("Rounds")),
        // TRANSLATORS: class report, a column heading, in 8% of the page's width
        utf8(tr("Drills %")),
        // TRANSLATORS: class report, a column heading for Addition, in 5% of the page's width
        utf8(tr("Add.")),
        // TRANSLATORS: class report, a column heading for Subtraction, in 5% of the page's width
        utf8(tr("Sub.")),
        // TRANSLATORS: class report, a column heading for Multiplication, in 6% of the page's
        // width
        utf8(tr("Mult.")),
        // TRANSLATORS: class report, a column heading for Division, in 5% of the page's width
        utf8(tr("Div.")),
        // TRANSLATORS: class report, a column heading for Fractions, Decimals, Percents, in 6%
        // of the page's width
        utf8(tr("Frac.")),
        // TRANSLATORS: class report, a column heading for Review, in 5% of the page's width
        utf8(tr("Rev.")), "Verara", "Quorbix",
        // TRANSLATORS: class report, a column heading, in 15% of the page's width
        utf8(tr("Last played"))};
    t.widths = {0.145, 0.085, 0.088, 0.058, 0.058, 0.068, 0.058, 0.065, 0.058, 0.078, 0.089, 0.15};
    t.numbers = {false, true, true, true, true, true, true, true, true, true, true, false};
    t.note = utf8(
        // TRANSLATORS: the note under the class report's table of pupils, naming its columns'
        // headings as they are translated; "Verara" and "Quorbix" are names
        tr("Drills %: the average score of Rezari Rodururu and Raraz Uduvaz. Add. to Rev.: the "
           "highest level played in Addition, Subtraction, Multiplication, Division, Fractions, "
           "Decimals, Percents and Review (the drills and Quorbix). Verara: the furthest round "
           "of Verara Viziviru. Quorbix: the best score. \"-\": not played."));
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
    t.caption = utf8(
        // TRANSLATORS: a caption of the class report
        tr("Rezari Rodururu and Raraz Uduvaz: the average score per subject and level"));
    // TRANSLATORS: class report, column headings, in 22%, 40%, 10%, 12% and 16% of the page
    t.headings = {utf8(tr("Activity")), utf8(tr("Subject")), utf8(trc("class report", "Level")), utf8(tr("Rounds")),
                  utf8(tr("Average %"))};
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
    // TRANSLATORS: a caption of the class report
    t.caption = utf8(tr("Verara Viziviru and Quorbix: the points per subject"));
    // TRANSLATORS: class report, column headings, in 22%, 40%, 12%, 13% and 13% of the page
    t.headings = {utf8(tr("Activity")), utf8(tr("Subject")), utf8(tr("Rounds")),
                  utf8(tr("Average")), utf8(tr("Best"))};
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
    // TRANSLATORS: the title of the class report
    page.title = utf8(tr("Quorbix class report"));
    // TRANSLATORS: class report: the number of pupils and the number of rounds
    page.lines.push_back(formatMessage(utf8(tr("Pupils: %zu    Rounds: %zu")).c_str(),
                                       pupils.order.size(), records.size()));
    if (!records.empty()) {
        // TRANSLATORS: class report: the dates of the first and the last round kept
        page.lines.push_back(formatMessage(utf8(tr("From %s to %s (in the order kept)")).c_str(),
                                           peopleDate(records.front()).c_str(),
                                           peopleDate(records.back()).c_str()));
    }
    page.tables = {pupilsTable(pupils), drillAverages(records), pointsPerSubject(records)};
    if (missesTrouble.empty()) {
        page.tables.push_back(classMisses(misses));
    } else {
        // TRANSLATORS: class report: %s is what is wrong with the file of missed problems
        const std::string format = utf8(tr("%s The missed problems are left out of this report."));
        page.lines.push_back(formatMessage(format.c_str(), missesTrouble.c_str()));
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
        // TRANSLATORS: class report, a chart's title: the activity, the subject and its level
        const std::string format = utf8(tr("%s: %s, level %s"));
        chart.title = level.empty() ? activity + ": " + subject
                                    : formatMessage(format.c_str(), activity.c_str(),
                                                    subject.c_str(), level.c_str());
        const auto& rs = series.members[key];
        const bool percent = isDrill(rs.front()->activity);
        // TRANSLATORS: class report, the unit of a chart's value axis
        chart.unit = percent ? "%" : utf8(tr("points"));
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
    // TRANSLATORS: a caption of the class report
    table.caption = utf8(tr("Rounds in the order played"));
    // TRANSLATORS: class report, column headings, in 20%, 17%, 27%, 7%, 10%, 10% and 9% of the
    // page
    table.headings = {utf8(tr("Date")),  utf8(tr("Activity")), utf8(tr("Subject")),
                      utf8(trc("class report", "Level")), utf8(tr("Correct")),  utf8(tr("Score")),
                      utf8(tr("Rounds"))};
    table.widths = {0.20, 0.17, 0.27, 0.07, 0.10, 0.10, 0.09};
    table.numbers = {false, false, false, true, true, true, true};
    for (const ResultRecord* r : rounds) {
        const RecordRow row = recordRow(*r);
        const std::string correct = row.total.empty() ? "" : row.correct + " / " + row.total;
        // TRANSLATORS: class report, a score in points, in 10% of the page's width
        const std::string points = formatMessage(utf8(tr("%s pts")).c_str(), row.score.c_str());
        const std::string score = isDrill(r->activity)        ? row.score + " %"
                                  : scoresPoints(r->activity) ? points
                                                              : "";
        const std::string played =
            row.startRound.empty() ? "" : row.startRound + "-" + row.endRound;
        table.rows.push_back(
            {peopleDate(*r), row.activity, subjectLabel(row), row.level, correct, score, played});
    }
    return table;
}

// `misses` is null when the file of misses could not be read.
ReportPage pupilPage(const std::string& name, const std::vector<const ResultRecord*>& rounds,
                     const std::vector<const MissedProblem*>* misses) {
    ReportPage page;
    page.title = name;
    if (misses) {
        // TRANSLATORS: class report: a pupil's rounds and the problems missed at the first try
        const std::string format = utf8(tr("Rounds: %zu    Problems missed at the first try: %zu"));
        page.lines.push_back(formatMessage(format.c_str(), rounds.size(), misses->size()));
    } else {
        // TRANSLATORS: class report: a pupil's rounds
        page.lines.push_back(formatMessage(utf8(tr("Rounds: %zu")).c_str(), rounds.size()));
    }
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
    report.title = utf8(tr("Quorbix class report"));
    report.footer = report.title;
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
