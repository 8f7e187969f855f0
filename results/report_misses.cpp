// SPDX-License-Identifier: GPL-3.0-or-later
// The class report's tables of missed problems: the problems a pupil, or the class, missed
// most often at the first try, with the wrong answers typed.
#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/pc_charset.h"
#include "results/class_report_internal.h"

namespace class_report {
namespace {

constexpr size_t kPupilProblems = 10;
constexpr size_t kClassProblems = 15;
constexpr size_t kAnswersShown = 4;

// A problem as missed: its text, subject and level (one problem file's problem).
using ProblemKey = std::tuple<std::string, std::string, std::string>;

ProblemKey problemOf(const MissedProblem& m) {
    const RecordRow row = recordRow(roundOfMiss(m));
    return {plat::pcTextToUtf8(recordText(m.missed.problem)), subjectLabel(row), row.level};
}

// The problems in the order of how often they were missed, the first missed first among
// equals, at most `most` of them.
std::vector<ProblemKey> mostMissed(const Groups<ProblemKey, MissedProblem>& problems, size_t most) {
    std::vector<ProblemKey> order = problems.order;
    std::stable_sort(order.begin(), order.end(), [&](const ProblemKey& a, const ProblemKey& b) {
        return problems.members.at(a).size() > problems.members.at(b).size();
    });
    if (order.size() > most) order.resize(most);
    return order;
}

// The wrong answers typed, the most frequent first ("(nothing)" for an answer left empty).
std::string answersTyped(const std::vector<const MissedProblem*>& misses) {
    Groups<std::string, MissedProblem> answers;
    for (const MissedProblem* m : misses) {
        const std::string typed = plat::pcTextToUtf8(recordText(m->missed.answer));
        // TRANSLATORS: class report: an answer left empty
        answers.add(typed.empty() ? utf8(tr("(nothing)")) : typed, *m);
    }
    std::vector<std::string> order = answers.order;
    std::stable_sort(order.begin(), order.end(), [&](const std::string& a, const std::string& b) {
        return answers.members.at(a).size() > answers.members.at(b).size();
    });
    std::string text;
    for (size_t i = 0; i < order.size() && i < kAnswersShown; ++i) {
        if (i > 0) text += ", ";
        text += order[i];
        const size_t times = answers.members.at(order[i]).size();
        if (times > 1) text += " (" + std::to_string(times) + "x)";
    }
    return order.size() > kAnswersShown ? text + ", ..." : text;
}

size_t pupilsWho(const std::vector<const MissedProblem*>& misses) {
    std::set<std::string> names;
    for (const MissedProblem* m : misses) names.insert(pupilName(m->studentName));
    return names.size();
}

Groups<ProblemKey, MissedProblem> byProblem(const std::vector<const MissedProblem*>& misses) {
    Groups<ProblemKey, MissedProblem> problems;
    for (const MissedProblem* m : misses) problems.add(problemOf(*m), *m);
    return problems;
}

}  // namespace

ReportTable pupilMisses(const std::vector<const MissedProblem*>& misses) {
    ReportTable t;
    // TRANSLATORS: a caption of the class report
    t.caption = utf8(tr("The problems missed most at the first try"));
    // TRANSLATORS: class report, column headings, in 24%, 26%, 8%, 10% and 32% of the page
    t.headings = {utf8(tr("Problem")), utf8(tr("Subject")), utf8(trc("class report", "Level")), utf8(tr("Missed")),
                  utf8(tr("Answers typed"))};
    t.widths = {0.24, 0.26, 0.08, 0.10, 0.32};
    t.numbers = {false, false, true, true, false};
    const Groups<ProblemKey, MissedProblem> problems = byProblem(misses);
    for (const ProblemKey& key : mostMissed(problems, kPupilProblems)) {
        const auto& ms = problems.members.at(key);
        t.rows.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key),
                          std::to_string(ms.size()), answersTyped(ms)});
    }
    return t;
}

ReportTable classMisses(const std::vector<MissedProblem>& misses) {
    ReportTable t;
    // TRANSLATORS: a caption of the class report
    t.caption = utf8(tr("The problems the class missed most at the first try"));
    // TRANSLATORS: class report, column headings, in 22%, 24%, 7%, 9%, 9% and 29% of the page
    t.headings = {utf8(tr("Problem")), utf8(tr("Subject")), utf8(trc("class report", "Level")),
                  utf8(tr("Missed")),  utf8(tr("Pupils")),  utf8(tr("Answers typed"))};
    t.widths = {0.22, 0.24, 0.07, 0.09, 0.09, 0.29};
    t.numbers = {false, false, true, true, true, false};
    std::vector<const MissedProblem*> all;
    for (const MissedProblem& m : misses) all.push_back(&m);
    const Groups<ProblemKey, MissedProblem> problems = byProblem(all);
    for (const ProblemKey& key : mostMissed(problems, kClassProblems)) {
        const auto& ms = problems.members.at(key);
        t.rows.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key),
                          std::to_string(ms.size()), std::to_string(pupilsWho(ms)),
                          answersTyped(ms)});
    }
    return t;
}

}  // namespace class_report
