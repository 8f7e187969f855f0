// SPDX-License-Identifier: GPL-3.0-or-later
// The main screen: its picture, the four activity panels, the Help label and the status line,
// and one visit of the screen.
#include "shell/main_screen.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/translate.h"
#include "results/records.h"
#include "shell/shell_internal.h"
#include "shell/shell_state.h"
#include "toolkit/menus.h"
#include "toolkit/resources/resources.h"
#include "wiz/wiz.h"

namespace {

struct PanelRect {
    int16_t left, top, right, bottom;
};

constexpr PanelRect kPanelRects[kPanels] = {
    {8, 21, 93, 88},      // Rezari Rodururu
    {8, 105, 93, 172},    // Raraz Uduvaz
    {226, 21, 311, 88},   // Verara Viziviru
    {226, 105, 311, 172}  // Quorbix
};

constexpr const char* kMainPicture = "Main.pak";
// The panels' pictures: image n shows panel n plain, image 4 + n highlighted.
constexpr const char* kPanelImages = "panels.cmb";
constexpr size_t kPanelImagesSize = 24000;
// The Help label stands at x = 280, or further left where a longer label would pass this (it
// stays right of x = 270, where a click on the bar means Help).
constexpr int kHelpLabelEnd = 318;

constexpr const char* kSubjectNames[] = {
    nullptr,           N_("Addition"),
    N_("Subtraction"), N_("Multiplication"),
    N_("Division"),    N_("Fractions, Decimals, Percents"),
    N_("Review"),
};

// Loaded for each visit of the main screen.
BlockHolder panelImages;

// Without the panel pictures a panel is shown by its frame: grey plain, yellow highlighted.
void drawPanelFrame(const PanelRect& r, bool highlighted) {
    PortKeeper keep;
    tkPenMode(kTkCopy);
    tkPenPattern(shell::solidColour(highlighted ? 14 : 8, highlighted ? 0xFF : 0xAA));
    tkPenSize(2, 2);
    const TkRect frame{static_cast<int16_t>(r.left + 1), static_cast<int16_t>(r.top + 1),
                       static_cast<int16_t>(r.right - 2), static_cast<int16_t>(r.bottom - 2)};
    tkFrameRect(&frame);
}

void drawPanels() {
    for (int panel = 1; panel <= kPanels; ++panel) {
        drawPanel(panel, panel == shellState.selectedPanel);
    }
}

// The text at the right of the status line: the subject and level, or the custom file.
std::string statusRightText() {
    if (shellState.subject == shell::kYourDataSubject) return shellState.customDataFile;
    const char* name = subjectName(shellState.subject);
    if (!name) return "";
    // TRANSLATORS: the status line's right end: a subject and its level ("Addition 3")
    return formatMessage(trc("status line", "%s %d"), name, shellState.level);
}

}  // namespace

const char* subjectName(int subject) {
    return subject >= 1 && subject <= 6 ? tr(kSubjectNames[subject]) : nullptr;
}

void drawPanel(int panel, bool highlighted) {
    if (panel < 1 || panel > kPanels) return;
    const PanelRect& r = kPanelRects[panel - 1];
    if (drawImage(panelImages.get(), panel + (highlighted ? kPanels : 0), r.left, r.top)) return;
    drawPanelFrame(r, highlighted);
}

void framePanel(int panel) {
    if (panel < 1 || panel > kPanels) return;
    const PanelRect& r = kPanelRects[panel - 1];
    PortKeeper keep;
    tkPenMode(kTkXor);
    tkPenPattern(shell::solidColour(15, 0xFF));
    tkPenSize(2, 2);
    const TkRect frame{r.left, r.top, static_cast<int16_t>(r.right - 1),
                       static_cast<int16_t>(r.bottom - 1)};
    tkFrameRect(&frame);
}

int panelAt(int x, int y) {
    for (int panel = kPanels; panel >= 1; --panel) {
        const PanelRect& r = kPanelRects[panel - 1];
        if (x > r.left && x < r.right && y > r.top && y < r.bottom) return panel;
    }
    return 0;
}

void drawHelpLabel() {
    PortKeeper keep;
    tkTextColor(shell::statusTextColour());
    // TRANSLATORS: at the menu bar's right end, beside the F1 key cap; fits 36 pixels
    const std::string label = std::string(tr("Help")) + " \x06";
    tkMoveTo(static_cast<int16_t>(std::min(280, kHelpLabelEnd - tkTextWidth(label.c_str()))), 9);
    tkDrawText(label.c_str());
}

void drawStatusLine() {
    PortKeeper keep;
    tkPenMode(kTkCopy);
    tkPenPattern(shell::solidColour(8, 0xFF));
    const TkRect line{0, 190, 320, 200};
    tkPaintRect(&line);
    tkTextColor(shell::statusTextColour());
    tkMoveTo(10, 198);
    tkDrawText(shellState.studentName);
    const std::string right = statusRightText();
    tkMoveTo(static_cast<int16_t>(310 - tkTextWidth(right.c_str())), 198);
    tkDrawText(right.c_str());
}

void runMainScreen() {
    tkSetPort(&shellScreen.mainPort);
    if (!showDataPicture(kMainPicture, 0))
        fatalError(shell::pictureFailedMessage(kMainPicture).c_str());
    panelImages = loadDataResource(kPanelImages, kPanelImagesSize, false);
    drawPanels();
    tkDrawMenuBar();
    drawHelpLabel();
    drawStatusLine();
    setMainMenuMarks();

    shellState.mainScreenActive = 1;
    shellState.activity = kActivityNone;
    flushEvents();
    WizEvent event;
    while (shellState.activity == kActivityNone && !shellState.quitRequested) {
        GetWizEvent(&event);
        fileUnsentRecordsNowAndThen();  // a class folder that answers again
    }
    shellState.mainScreenActive = 0;
    panelImages.reset();
}
