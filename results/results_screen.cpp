// SPDX-License-Identifier: GPL-3.0-or-later
// The results screen and the printed scoreboard.
#include "results/results_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/people_dates.h"
#include "core/settings.h"
#include "core/translate.h"
#include "problems/problem_set.h"
#include "results/certificates.h"
#include "results/printing.h"
#include "results/result_texts.h"
#include "shell/main_screen.h"
#include "toolkit/menus.h"
#include "wiz/wiz.h"
#include "wiz/wiz_parts.h"

namespace {

// Runs the dialog that follows a round and prints its scoreboard. showResults fills one shared
// dialog from drillState and shellState, then loops until a button settles what comes next:
// printing and certificates return to the loop, while a retake, the next level or the main screen
// ends it. Choosing the next level raises shellState.level at once, so loadNextLevelSet has to
// follow to load the matching set or take the level back down.
constexpr int16_t kPrintScoreboardId = 1, kTextCertificateId = 2, kGraphicCertificateId = 3,
                  kRetakeId = 4, kNextLevelId = 5, kMainScreenId = 6;
constexpr int kButtons = 6;
constexpr int16_t kResultsDialogId = 10;
constexpr int kWidth = 240, kHeight = 181;
constexpr int kDialogX = 50, kDialogY = 10;
constexpr int kTopLevel = 6;
// Custom data is subject 8, so a subject above this limit has no levels to climb.
constexpr int kLastBuiltInSubject = 7;
constexpr uint16_t kCentredBoxFlags = 0x67;

struct ButtonSpec {
    int16_t id;
    const char* text;  // translated when the dialog is built
    int x, y, width;
};
constexpr ButtonSpec kButtonSpecs[kButtons] = {
    // TRANSLATORS: button 110 pixels wide, at most 106 pixels of text
    {kPrintScoreboardId, N_("Print Scoreboard"), 15, 105, 110},
    // TRANSLATORS: button 110 pixels wide, at most 106 pixels of text
    {kTextCertificateId, N_("Text Certificate"), 15, 130, 110},
    // TRANSLATORS: button 110 pixels wide, at most 106 pixels of text
    {kGraphicCertificateId, N_("Graphic Certificate"), 15, 155, 110},
    // TRANSLATORS: button 85 pixels wide, at most 81 pixels of text
    {kRetakeId, N_("Retake"), 140, 105, 85},
    // TRANSLATORS: button 85 pixels wide, at most 81 pixels of text
    {kNextLevelId, N_("Next Level"), 140, 130, 85},
    // TRANSLATORS: button 85 pixels wide, at most 81 pixels of text
    {kMainScreenId, N_("Main Screen"), 140, 155, 85},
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
constexpr int kLevelLabel = 5, kLevel = 6, kTotalLabel = 7, kCorrectLabel = 9, kScoreLabel = 11;
constexpr int kNumbersX = 193, kLabelGap = 3;

// A label longer than its place (a translation's) pushes the level to the right, and the
// labels before the numbers to the left, rather than running into what follows it.
int labelX(int i, const char* const* texts) {
    const int x = kLabelSpecs[i].x;
    if (i == kLevel)
        return std::max(x, kLabelSpecs[kLevelLabel].x + tkTextWidth(texts[kLevelLabel]));
    if (i == kTotalLabel || i == kCorrectLabel || i == kScoreLabel)
        return std::min(x, kNumbersX - kLabelGap - tkTextWidth(texts[i]));
    return x;
}

struct ResultsDialog {
    WizDoubleFrame frame;
    WizLabel labels[kLabels];
    WizButton buttons[kButtons];
    ResultTexts texts;
    std::string levelLabel;  // "Level " before the level
    std::string date;        // the session's date as the player reads it
    WizDialog dialog;
};
ResultsDialog results;
RoundScore shownRound;  // the round the open results dialog is about

void buildLabels() {
    const ResultTexts& t = results.texts;
    // TRANSLATORS: the results dialog, before the level (a number, or "Your Data"), from x 20:
    // the level moves right of a label wider than 26 pixels
    results.levelLabel = std::string(tr("Level")) + " ";
    results.date = storedDateForPeople(shellState.dateText);
    const char* const texts[kLabels] = {
        // TRANSLATORS: the title of the results dialog, from x 90 of 240: at most 140 pixels
        tr("Scoreboard"), shellState.studentName, results.date.c_str(), t.activity.c_str(),
        t.subject.c_str(), results.levelLabel.c_str(), t.level.c_str(),
        // TRANSLATORS: the results dialog, a label ending 3 pixels before a number at x 193:
        // at most 75 pixels (longer than 30 it starts further left)
        tr("Total:"), t.total.c_str(),
        // TRANSLATORS: the results dialog, a label ending 3 pixels before a number at x 193:
        // at most 75 pixels (longer than 45 it starts further left)
        tr("Correct:"), t.correct.c_str(),
        // TRANSLATORS: the results dialog, a label ending 3 pixels before a number at x 193:
        // at most 75 pixels (longer than 35 it starts further left)
        tr("Score:"), t.score.c_str()};
    for (int i = 0; i < kLabels; ++i) {
        WizLabel* next = i + 1 < kLabels ? &results.labels[i + 1] : nullptr;
        results.labels[i] = WizLabel{0,
                                     0x0F,
                                     kTkCopy,
                                     static_cast<int16_t>(labelX(i, texts)),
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
        results.buttons[i].build(s.id, s.x, s.y, s.width, 15, tr(s.text), kWizButtonKeys);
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
    // TRANSLATORS: a centred box, each line at most 300 pixels
    showResultMessage(tr("To earn a certificate,"), tr("you must complete a file and score 100%"),
                      tr("the first time through the problems."));
}

// "Next Level": false (and a message) when there is none.
bool raiseLevel() {
    if (shellState.subject > kLastBuiltInSubject) {
        // TRANSLATORS: a centred box, at most 300 pixels
        showResultMessage(tr("Your data only has one level."), " ", " ");
        return false;
    }
    if (shellState.level >= kTopLevel) {
        // TRANSLATORS: a centred box, at most 300 pixels
        showResultMessage(tr("You are at the highest level."), " ", " ");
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

void printValueLine(const char* label, const std::string& value) {
    printIndentedLine();
    printFormatted("*\t\t%s%s", scoreboardLabel(label).c_str(), value.c_str());
    printRepeat(' ', 30 - static_cast<int>(value.size()));
    printFormatted("*");
    printScoreboardEmpty();
}

}  // namespace

// The frame runs from column 8 to column 70; a title is centred on column 40 and the frame
// closed by tabs as far as they reach, as the scoreboard has always been laid out.
std::string scoreboardTitleLine(const std::string& title) {
    constexpr int kTitleCentre = 40, kLastTabStop = 64, kClosingStar = 70;
    const int length = static_cast<int>(title.size());
    const int start = std::max(9, kTitleCentre - (length + 1) / 2);
    std::string line = "*";
    int column = 9;
    for (; (column / 8 + 1) * 8 <= start; column = (column / 8 + 1) * 8) line += '\t';
    line.append(static_cast<size_t>(start - column), ' ');
    line += title;
    column = start + length;
    for (; column < kLastTabStop; column = (column / 8 + 1) * 8) line += '\t';
    line.append(static_cast<size_t>(std::max(0, kClosingStar - column)), ' ');
    return line + '*';
}

// A label starts at column 24 and its value at column 40: the gap between them is laid out as
// the scoreboard has always been, a blank when the label reaches past column 39.
std::string scoreboardLabel(const std::string& label) {
    const size_t length = label.size();
    if (length <= 4) return label + "\t\t";
    if (length <= 7) return label + "\t        ";
    if (length <= 15) return label + "\t";
    return label + " ";
}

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
    showMessageBox(0, 0, lines, kAligns, 3, nullptr, tr("OK"), 0, nullptr);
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
                    // TRANSLATORS: a centred box, at most 300 pixels
                    showResultMessage(tr("There are no problems to retake."), " ", " ");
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
    // TRANSLATORS: the title of the printed scoreboard, at most 56 characters
    printString(scoreboardTitleLine(tr("Scoreboard")).c_str());
    printScoreboardEmpty();
    printScoreboardBorder();
    printScoreboardEmpty();
    // TRANSLATORS: a label of the printed scoreboard, at most 15 characters
    printValueLine(tr("Name"), shellState.studentName);
    // TRANSLATORS: a label of the printed scoreboard, at most 15 characters
    printValueLine(tr("Date"), storedDateForPeople(shellState.dateText));
    // TRANSLATORS: a label of the printed scoreboard, at most 15 characters
    printValueLine(tr("Subject"), t.subject);
    // TRANSLATORS: a label of the printed scoreboard, at most 15 characters
    printValueLine(tr("Level"), t.level);
    // TRANSLATORS: a label of the printed scoreboard, at most 15 characters
    printValueLine(tr("Activity"), t.activity);
    // TRANSLATORS: a label of the printed scoreboard, at most 15 characters
    printValueLine(tr("Correct"), t.correct);
    // TRANSLATORS: a label of the printed scoreboard, at most 15 characters
    printValueLine(tr("Total"), t.total);
    // TRANSLATORS: a label of the printed scoreboard, at most 15 characters
    printValueLine(tr("Score"), t.score);
    printScoreboardBorder();
    printFormFeed();
    endPrintout();
    showPrintoutPlace();
}

bool loadNextLevelSet() {
    if (loadProblemSet()) return true;
    // The pupil stays where the last round was played: that level and its set come back.
    // TRANSLATORS: a centred box, at most 300 pixels; %d is the level, 1 to 6
    const std::string failed = formatMessage(tr("Level %d could not be loaded."), shellState.level);
    tkCheckItem(shell_menu::kLevel, shellState.level, false);
    --shellState.level;
    tkCheckItem(shell_menu::kLevel, shellState.level, true);
    if (!loadProblemSet()) endWithoutProblemSet();
    // TRANSLATORS: a centred box, at most 300 pixels; %d is the level, 1 to 6
    const std::string staying = formatMessage(tr("You stay at Level %d."), shellState.level);
    showResultMessage(failed.c_str(), staying.c_str(), " ");
    return false;
}
