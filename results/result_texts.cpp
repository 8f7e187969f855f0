// SPDX-License-Identifier: GPL-3.0-or-later
// The texts a finished round is reported with.
#include "results/result_texts.h"

#include <cstdint>

#include "core/settings.h"
#include "core/translate.h"

namespace {

// Turns a round's activity, subject, level and score into display text. The name lookups check a
// number against their table's range before indexing and answer "-" outside it, while subjectText
// and levelText read shellState and treat subject 8 as custom data.
constexpr const char* kUnknown = "-";
constexpr int kCustomSubject = 8;

constexpr const char* kActivityNames[] = {"Rezari Rodururu", "Raraz Uduvaz", "Verara Viziviru",
                                          "Quorbix"};
// The subjects are translated where they are shown; the activities' names are names.
// Verara Viziviru's subjects are the radio buttons of its start dialog, 136 pixels wide, and
// stand on the graphic certificate from the middle of the screen.
constexpr const char* kMachineSubjects[] = {
    // TRANSLATORS: a subject: a button 136 pixels wide (at most 120 pixels of text)
    N_("Addition"),
    // TRANSLATORS: a subject: a button 136 pixels wide (at most 120 pixels of text)
    N_("Subtraction"),
    // TRANSLATORS: a subject: a button 136 pixels wide (at most 120 pixels of text)
    N_("Addition, Subtraction"),
    // TRANSLATORS: a subject: a button 136 pixels wide (at most 120 pixels of text)
    N_("Multiplication"),
    // TRANSLATORS: a subject: a button 136 pixels wide (at most 120 pixels of text)
    N_("Division"),
    // TRANSLATORS: a subject: a button 136 pixels wide (at most 120 pixels of text)
    N_("Multiplication, Division")};
// The subjects of the Subject menu, as the results and the certificates name them.
constexpr const char* kSubjectNames[] = {N_("Addition"),
                                         N_("Subtraction"),
                                         N_("Multiplication"),
                                         N_("Division"),
                                         N_("Fractions, Decimals, Percents"),
                                         N_("Review")};

}  // namespace

const char* activityName(int activity) {
    return activity >= 1 && activity <= 4 ? kActivityNames[activity - 1] : kUnknown;
}

const char* machineSubjectName(int subject) {
    return subject >= 1 && subject <= 6 ? tr(kMachineSubjects[subject - 1]) : kUnknown;
}

const char* builtInSubjectName(int zeroBasedSubject) {
    return zeroBasedSubject >= 0 && zeroBasedSubject <= 5 ? tr(kSubjectNames[zeroBasedSubject])
                                                          : kUnknown;
}

std::string subjectText() {
    if (shellState.subject == kCustomSubject) return shellState.customDataFile;
    // Subjects count from 1 and the table from 0, so subject 3 reads entry 2, "Multiplication".
    return builtInSubjectName(shellState.subject - 1);
}

std::string levelText() {
    // TRANSLATORS: the level of a pupil's own problem file
    if (shellState.subject == kCustomSubject) return tr("Your Data");
    return std::to_string(shellState.level);
}

int scorePercent(int correct, int attempted) {
    if (attempted <= 0) return 0;
    // 17 right of 20 gives 1700 / 20 = 85; 2 of 3 gives 66, as the division drops the fraction.
    // The product fits 16 bits up to 327 right answers.
    const auto hundredfold = static_cast<int16_t>(correct * 100);
    return static_cast<int16_t>(hundredfold / static_cast<int16_t>(attempted));
}
