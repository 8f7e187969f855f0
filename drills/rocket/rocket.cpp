// SPDX-License-Identifier: GPL-3.0-or-later
// Rezari Rodururu: its entry, the options dialog, the help box and the rocket parts.
#include "drills/rocket/rocket.h"

#include "core/keys.h"
#include "core/random.h"
#include "core/settings.h"
#include "core/translate.h"
#include "drills/drill_engine.h"
#include "problems/problems.h"
#include "shell/main_screen.h"
#include "sound/sound.h"
#include "toolkit/menus.h"
#include "wiz/wiz.h"
#include "wiz/wiz_parts.h"

const RocketPartInfo kRocketPartInfo[kRocketParts] = {
    {"feet.cmb", 41, 152, "feet.cmb 11100"},   {"body.cmb", 41, 122, "body.cmb 11100 "},
    {"winga.cmb", 27, 122, "winga.cmb 11100"}, {"wingb.cmb", 63, 122, "wingb.cmb 11100"},
    {"head.cmb", 30, 74, "head.cmb 11100"},
};

BlockHolder rocketPictures[kRocketParts];
int16_t rocketVariants[kRocketParts] = {};

namespace {

constexpr int16_t kStudyId = 1, kSolveId = 2, kEscId = 3;
constexpr int16_t kOptionsDialogId = 14;
constexpr int kOptionsWidth = 130, kOptionsHeight = 62;

struct OptionsDialog {
    WizDoubleFrame frame;
    WizLabel title;
    WizButton study, solve, esc;
    WizDialog dialog;
};
OptionsDialog options;

void buildOptionsDialog() {
    // TRANSLATORS: title of a dialog 130 pixels wide, at most 120 pixels
    const char* title = tr("Select an option.");
    const int titleX = (kOptionsWidth - tkTextWidth(title)) / 2;
    options.title = WizLabel{
        0, wizColours.messageText, kTkCopy, static_cast<int16_t>(titleX), 15, title, nullptr};
    // TRANSLATORS: button 45 pixels wide, at most 41 pixels of text
    options.study.build(kStudyId, 15, 24, 45, 13, tr("Study"), kWizButtonKeys);
    // TRANSLATORS: button 45 pixels wide, at most 41 pixels of text
    options.solve.build(kSolveId, 70, 24, 45, 13, tr("Solve"), kWizButtonKeys);
    // TRANSLATORS: button 45 pixels wide naming the Esc key, at most 41 pixels of text
    options.esc.build(kEscId, 42, 44, 45, 11, tr("Esc"), kWizButtonKeys);
    options.esc.setHotKey(ascii::kEsc, false);
    options.study.setFocus(drillState.option == kOptionStudy);
    options.solve.setFocus(drillState.option != kOptionStudy);

    WizDialog& d = options.dialog;
    d = makeWizDialog(kOptionsDialogId, kOptionsWidth, kOptionsHeight, wiz_dialog::kSaveUnder);
    d.controls =
        linkWizControls({&options.study.control, &options.solve.control, &options.esc.control});
    d.labels = &options.title;
    d.shapes = options.frame.build(kOptionsWidth, kOptionsHeight);
}

// The options dialog at the first round of an entry: cancelling it ends the activity.
void firstRocketRound() {
    tkDisableItem(shell_menu::kActivity, shell_menu::activity::kOptions, false);
    drillState.option = kOptionSolve;
    if (showOptionsDialog() == 0) setDrillQuit();
}

void controlOOptions() {
    showOptionsDialog();
}

void rewardRightAnswer() {
    playPraiseSound();
    addRocketPart();
}

constexpr DrillSkin kRocketSkin = {
    .background = "platform.pak",
    .actmode = kActRocketSolve,
    .problemLeft = kRocketProblemLeft,
    .problemRight = kRocketProblemRight,
    .promptColourCga = 5,
    .promptColourEga = 11,
    .showOptions = controlOOptions,
    .showHelp = showRocketHelp,
    .firstRound = firstRocketRound,
    .onRightAnswer = rewardRightAnswer,
    .afterProblem = nullptr,
    .afterPass = nullptr,
    .onPerfectPass = launchRocket,
    .prepareExtras = nullptr,
    .releaseExtras = nullptr,
    .answerAskable = nullptr,
};

// The part's picture, loaded at its first use; null (after the memory message) when it
// cannot be had.
const NamedBlock* partPicture(int part) {
    if (!rocketPictures[part]) {
        rocketPictures[part] =
            loadProgramResource(kRocketPartInfo[part].picture, kRocketPartSize, false);
    }
    return rocketPictures[part].get();
}

void drawPart(int part, int16_t variant) {
    const NamedBlock* picture = partPicture(part);
    if (!picture) {
        setDrillQuit();
        showMemoryMessage(kRocketPartInfo[part].memoryDetail);
        return;
    }
    rocketVariants[part] = variant;
    drawImage(picture, variant, kRocketPartInfo[part].x, kRocketPartInfo[part].y);
}

}  // namespace

void runRocketLauncher() {
    beginDrill(kDrillRocket, kRocketBackground, kRocketCursor, kGlyphStyleRocket, kRocketSkin);
    runDrillActivity();
    freeRocketPictures();
}

void freeRocketPictures() {
    for (int part = 0; part < kRocketParts; ++part) {
        rocketPictures[part].reset();
        rocketVariants[part] = 0;
    }
}

int showOptionsDialog() {
    buildOptionsDialog();
    if (openWizDialog(&options.dialog, 105, 43) != 0) return 0;
    WizControl* ending = DoDialog();
    closeWizDialog();
    if (ending == &options.study.control) drillState.option = kOptionStudy;
    if (ending == &options.solve.control) drillState.option = kOptionSolve;
    if (ending != &options.study.control && ending != &options.solve.control) return 0;
    return drillState.option;
}

void showRocketHelp() {
    const char* const lines[] = {
        // TRANSLATORS: help box at x 6, each line at most 294 pixels; "Study" and "Solve" are
        // the buttons of the options dialog
        tr("Help the Vexonaut build a rocket."),
        tr("Study: Study the problem with the answer."),
        tr("Solve: Solve the equation."),
        tr("* Press Control-O to change options during the activity."),
    };
    static const uint16_t kAligns[] = {wiz_align::kLeft, wiz_align::kLeft, wiz_align::kLeft,
                                       wiz_align::kLeft};
    showMessageBox(6, 40, lines, kAligns, 4, nullptr, tr("OK"), 0, nullptr);
}

void addRocketPart() {
    const DrillState& d = drillState;
    const int step = d.partStep > 0 ? d.partStep : 1;
    if (d.partsEarned == 0 || d.partsEarned % step != 0) return;
    const int part = d.partsEarned / step;
    const auto variant = static_cast<int16_t>(nextRandom() % 10 + 1);
    if (part >= 1 && part <= kRocketParts) {
        const int index = part - 1;
        drawPart(index, index == kPartWingB ? rocketVariants[kPartWingA] : variant);
    }
    playSound(sound_effect::kChargeChime);
    waitTicks(20);
    stopSound();
}
