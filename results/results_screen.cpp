// SPDX-License-Identifier: GPL-3.0-or-later
// The results screen and the printed scoreboard.
#include "results/results_screen.h"

#include <cstdio>
#include <cstring>

#include "core/settings.h"
#include "problems/problem_set.h"
#include "results/certificates.h"
#include "results/printing.h"
#include "results/result_texts.h"
#include "shell/main_screen.h"
#include "toolkit/menus.h"
#include "wiz/wiz.h"
#include "wiz/wiz_parts.h"

namespace {

constexpr int16_t kPrintScoreboardId = 1, kTextCertificateId = 2, kGraphicCertificateId = 3,
                  kRetakeId = 4, kNextLevelId = 5, kMainScreenId = 6;
constexpr int kButtons = 6;
constexpr int16_t kResultsDialogId = 10;
constexpr int kWidth = 240, kHeight = 181;
constexpr int kDialogX = 50, kDialogY = 10;
constexpr int kTopLevel = 6;
constexpr int kLastBuiltInSubject = 7;
constexpr uint16_t kCentredBoxFlags = 0x67;

struct ButtonSpec {
    int16_t id;
    const char* text;
    int x, y, width;
};
constexpr ButtonSpec kButtonSpecs[kButtons] = {
    {kPrintScoreboardId, "Print Scoreboard", 15, 105, 110},
    {kTextCertificateId, "Text Certificate", 15, 130, 110},
    {kGraphicCertificateId, "Graphic Certificate", 15, 155, 110},
    {kRetakeId, "Retake", 140, 105, 85},
    {kNextLevelId, "Next Level", 140, 130, 85},
    {kMainScreenId, "Main Screen", 140, 155, 85},
};

struct LabelSpec {
    int x, y;
};
// Scoreboard, name, date, activity, subject, "Level ", level, "Total:", total, "Correct:",
// correct, "Score:", score.
constexpr int kLabels = 13;
constexpr LabelSpec kLabelSpecs[kLabels] = {{90, 15},  {20, 33},  {20, 48},  {20, 63},  {20, 78},
                                            {20, 93},  {50, 93},  {160, 33}, {193, 33}, {145, 48},
                                            {193, 48}, {155, 63}, {193, 63}};

struct ResultsDialog {
    WizDoubleFrame frame;
    WizLabel labels[kLabels];
    WizButton buttons[kButtons];
    ResultTexts texts;
    WizDialog dialog;
};
ResultsDialog results;
RoundScore shownRound;  // the round the open results dialog is about

void buildLabels() {
    const ResultTexts& t = results.texts;
    const char* const texts[kLabels] = {"Scoreboard",        shellState.studentName,
                                        shellState.dateText, t.activity.c_str(),
                                        t.subject.c_str(),   "Level ",
                                        t.level.c_str(),     "Total:",
                                        t.total.c_str(),     "Correct:",
                                        t.correct.c_str(),   "Score:",
                                        t.score.c_str()};
    for (int i = 0; i < kLabels; ++i) {
        WizLabel* next = i + 1 < kLabels ? &results.labels[i + 1] : nullptr;
        results.labels[i] = WizLabel{0,
                                     0x0F,
                                     kTkCopy,
                                     static_cast<int16_t>(kLabelSpecs[i].x),
                                     static_cast<int16_t>(kLabelSpecs[i].y),
                                     texts[i],
                                     next};
    }
}

void buildResultsDialog() {
    results.texts = makeResultTexts(shownRound);
    buildLabels();
    const int focus = initialResultsFocus(shownRound);
    for (int i = 0; i < kButtons; ++i) {
        const ButtonSpec& s = kButtonSpecs[i];
        results.buttons[i].build(s.id, s.x, s.y, s.width, 15, s.text, kWizButtonKeys);
        results.buttons[i].setFocus(s.id == focus);
    }
    WizDialog& d = results.dialog;
    d = makeWizDialog(kResultsDialogId, kWidth, kHeight, wiz_dialog::kSaveUnder);
    d.controls = linkWizControls({&results.buttons[0].control, &results.buttons[1].control,
                                  &results.buttons[2].control, &results.buttons[3].control,
                                  &results.buttons[4].control, &results.buttons[5].control});
    d.labels = &results.labels[0];
    d.shapes = results.frame.build(kWidth, kHeight);
}

void refuseCertificate() {
    showResultMessage("To earn a certificate,", "you must complete a file and score 100%",
                      "the first time through the problems.");
}

// "Next Level": false (and a message) when there is none.
bool raiseLevel() {
    if (shellState.subject > kLastBuiltInSubject) {
        showResultMessage("Your data only has one level.", " ", " ");
        return false;
    }
    if (shellState.level >= kTopLevel) {
        showResultMessage("You are at the highest level.", " ", " ");
        return false;
    }
    tkCheckItem(shell_menu::kLevel, shellState.level, false);
    ++shellState.level;
    tkCheckItem(shell_menu::kLevel, shellState.level, true);
    return true;
}

WizButton* initialFocusButton() {
    const int id = initialResultsFocus(shownRound);
    for (WizButton& b : results.buttons) {
        if (b.control.id == id) return &b;
    }
    return nullptr;
}

// After a printout the focus goes back to the way on, so that another Enter does not print
// the same again.
void focusTheWayOn() {
    if (WizButton* b = initialFocusButton()) focusWizControl(&b->control);
}

// The graphic certificate takes the whole screen; the dialog comes back over it, its focus on
// the way on.
bool showGraphicAndReopen(int activity) {
    closeWizDialog();
    showGraphicCertificate(activity, shellState.subject);
    const WizButton* wayOn = initialFocusButton();
    for (WizButton& b : results.buttons) b.setFocus(&b == wayOn);
    return openWizDialog(&results.dialog, kDialogX, kDialogY) == 0;
}

void printValueLine(const char* format, const std::string& value) {
    printIndentedLine();
    printFormatted(format, value.c_str());
    printRepeat(' ', 30 - static_cast<int>(value.size()));
    printFormatted("*");
    printScoreboardEmpty();
}

}  // namespace

ResultTexts makeResultTexts(const RoundScore& round) {
    ResultTexts t;
    t.total = std::to_string(round.attempted);
    t.correct = std::to_string(round.correct);
    t.score = std::to_string(scorePercent(round.correct, round.attempted)) + " %";
    t.activity = activityName(round.activity);
    t.level = levelText();
    t.subject = subjectText();
    return t;
}

bool certificateGranted(const RoundScore& round, bool retaken) {
    return round.correct >= round.attempted && round.attempted > 0 && round.completed && !retaken;
}

int initialResultsFocus(const RoundScore& round) {
    if (!round.perfect) return kRetakeId;
    if (shellState.level > 5 || shellState.subject > kLastBuiltInSubject) return kMainScreenId;
    return kNextLevelId;
}

void showResultMessage(const char* line1, const char* line2, const char* line3) {
    const char* lines[] = {line1, line2, line3};
    static const uint16_t kAligns[] = {wiz_align::kCentre, wiz_align::kCentre, wiz_align::kCentre};
    const uint16_t flags = getMessageBoxFlags();
    setMessageBoxFlags(kCentredBoxFlags);
    showMessageBox(0, 0, lines, kAligns, 3, nullptr, "OK", 0, nullptr);
    setMessageBoxFlags(flags);
}

int showResults(const RoundScore& round, bool retaken) {
    shownRound = round;
    const int activity = round.activity;
    buildResultsDialog();
    if (openWizDialog(&results.dialog, kDialogX, kDialogY) != 0) return kResultsFailed;
    int choice = kResultsFailed;
    while (choice == kResultsFailed) {
        WizControl* ending = DoDialog();
        if (ending == kWizFailed) break;
        switch (ending->id) {
            case kPrintScoreboardId:
                printScoreboard(round);
                focusTheWayOn();
                break;
            case kTextCertificateId:
                if (certificateGranted(round, retaken)) {
                    printTextCertificate(activity, shellState.subject);
                    focusTheWayOn();
                } else {
                    refuseCertificate();
                }
                break;
            case kGraphicCertificateId:
                if (!certificateGranted(round, retaken)) {
                    refuseCertificate();
                } else if (!showGraphicAndReopen(activity)) {
                    return kResultsFailed;
                }
                break;
            case kRetakeId:
                if (round.perfect) {
                    showResultMessage("There are no problems to retake.", " ", " ");
                } else {
                    choice = kResultsRetake;
                }
                break;
            case kNextLevelId:
                if (raiseLevel()) choice = kResultsNextLevel;
                break;
            default:
                choice = kResultsMainScreen;
                break;
        }
    }
    closeWizDialog();
    return choice;
}

void printScoreboard(const RoundScore& round) {
    const ResultTexts t = makeResultTexts(round);
    startPrintout("scoreboard", shellState.studentName);
    printScoreboardBorder();
    printScoreboardEmpty();
    printIndentedLine();
    printFormatted("*\t\t\t    Quorbix\t\t\t      *");
    printScoreboardEmpty();
    printScoreboardBorder();
    printScoreboardEmpty();
    printIndentedLine();
    printFormatted("*\t\t\t   Scoreboard\t\t\t      *");
    printScoreboardEmpty();
    printScoreboardBorder();
    printScoreboardEmpty();
    printValueLine("*\t\tName\t\t%s", shellState.studentName);
    printValueLine("*\t\tDate\t\t%s", shellState.dateText);
    printValueLine("*\t\tSubject\t        %s", t.subject);
    printValueLine("*\t\tLevel\t        %s", t.level);
    printValueLine("*\t\tActivity\t%s", t.activity);
    printValueLine("*\t\tCorrect\t        %s", t.correct);
    printValueLine("*\t\tTotal\t        %s", t.total);
    printValueLine("*\t\tScore\t        %s", t.score);
    printScoreboardBorder();
    printFormFeed();
    endPrintout();
    showPrintoutPlace();
}

bool loadNextLevelSet() {
    if (loadProblemSet()) return true;
    // The pupil stays where the last round was played: that level and its set come back.
    const std::string failed =
        "Level " + std::to_string(shellState.level) + " could not be loaded.";
    tkCheckItem(shell_menu::kLevel, shellState.level, false);
    --shellState.level;
    tkCheckItem(shell_menu::kLevel, shellState.level, true);
    if (!loadProblemSet()) endWithoutProblemSet();
    const std::string staying = "You stay at Level " + std::to_string(shellState.level) + ".";
    showResultMessage(failed.c_str(), staying.c_str(), " ");
    return false;
}
