// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the class report's sources only: grouping rounds, and the names the report gives
// pupils and subjects.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/translate.h"
#include "platform/pc_charset.h"
#include "results/record_export.h"

namespace class_report {

// The report is set in UTF-8; the messages come in the PC character set.
inline std::string utf8(const char* pcText) {
    return plat::pcTextToUtf8(pcText);
}

// Groups in the order of their first member.
template <typename Key, typename Member>
struct Groups {
    std::vector<Key> order;
    std::map<Key, std::vector<const Member*>> members;
    void add(const Key& key, const Member& m) {
        auto [it, added] = members.try_emplace(key);
        if (added) order.push_back(key);
        it->second.push_back(&m);
    }
};
using Pupils = Groups<std::string, ResultRecord>;

// The pupil a name stands for in the report ("(no name)" for an empty one).
std::string pupilName(const std::array<char, kRecordNameSize>& name);

// The subject as the report names it: "Your Data" with the problem file's name.
std::string subjectLabel(const RecordRow& row);

// The most missed problems: of one pupil, and of the class (with how many pupils missed each).
ReportTable pupilMisses(const std::vector<const MissedProblem*>& misses);
ReportTable classMisses(const std::vector<MissedProblem>& misses);

}  // namespace class_report
