// SPDX-License-Identifier: GPL-3.0-or-later
// The texts a finished round is reported with.
#include "results/result_texts.h"

#include <cstdint>

#include "core/settings.h"

namespace {

constexpr const char* kUnknown = "-";
constexpr int kCustomSubject = 8;

constexpr const char* kActivityNames[] = {"Rezari Rodururu", "Raraz Uduvaz", "Verara Viziviru",
                                          "Quorbix"};
constexpr const char* kMachineSubjects[] = {
    "Addition",       "Subtraction", "Addition, Subtraction",
    "Multiplication", "Division",    "Multiplication, Division"};
constexpr const char* kSubjectNames[] = {
    "Addition", "Subtraction", "Multiplication", "Division", "Fractions, Decimals, Percents",
    "Review"};

}  // namespace

const char* activityName(int activity) {
    return activity >= 1 && activity <= 4 ? kActivityNames[activity - 1] : kUnknown;
}

const char* machineSubjectName(int subject) {
    return subject >= 1 && subject <= 6 ? kMachineSubjects[subject - 1] : kUnknown;
}

const char* builtInSubjectName(int zeroBasedSubject) {
    return zeroBasedSubject >= 0 && zeroBasedSubject <= 5 ? kSubjectNames[zeroBasedSubject]
                                                          : kUnknown;
}

std::string subjectText() {
    if (shellState.subject == kCustomSubject) return shellState.customDataFile;
    return builtInSubjectName(shellState.subject - 1);
}

std::string levelText() {
    if (shellState.subject == kCustomSubject) return "Your Data";
    return std::to_string(shellState.level);
}

int scorePercent(int correct, int attempted) {
    if (attempted <= 0) return 0;
    const auto hundredfold = static_cast<int16_t>(correct * 100);
    return static_cast<int16_t>(hundredfold / static_cast<int16_t>(attempted));
}
