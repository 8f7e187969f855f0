// SPDX-License-Identifier: GPL-3.0-or-later
// The drill engine's helpers: the prompt bar, waiting for keys and ticks, the drill sounds and
// the memory message.
#include <array>
#include <vector>

#include "core/random.h"
#include "core/settings.h"
#include "core/translate.h"
#include "drills/drill_engine.h"
#include "problems/problem_display.h"
#include "shell/main_screen.h"
#include "sound/sound.h"
#include "toolkit/input/events.h"
#include "toolkit/toolkit.h"
#include "wiz/wiz.h"

namespace {

constexpr int kPromptBaseline = 112;
constexpr int kContinueBaseline = 121;

// The sounds of both drills: the praises and the charge chime.
constexpr std::array<SoundPair, 4> kDrillSounds = {
    sound_effect::kPraise, sound_effect::kPraiseWhoosh, sound_effect::kRightAnswer,
    sound_effect::kChargeChime};
SpeakerSounds drillSounds;

void drawCentred(const char* text, int baseline) {
    // Centres on x = 160: a text 100 pixels wide starts at 110.
    tkMoveTo(static_cast<int16_t>(160 - tkTextWidth(text) / 2), static_cast<int16_t>(baseline));
    tkDrawText(text);
}

uint8_t promptTextColour() {
    const DrillSkin* skin = drillState.skin;
    if (!skin) return 0xF0;
    return tkCgaClass() ? skin->promptColourCga : skin->promptColourEga;
}

int helpFlagIndex() {
    return drillState.activity == kDrillLaser ? 1 : 0;
}

// A box asked for while a clipped port is current (the zapping phase's play area) is still
// drawn whole; the caller's port comes back after it.
void showOnTheWholeScreen(void (*show)()) {
    PortKeeper keep;
    TkPort screen;
    initPort(&screen);
    tkSetPort(&screen);
    show();
}

}  // namespace

bool drillQuit() {
    return shellState.stopRequested != 0;
}

void setDrillQuit() {
    shellState.stopRequested = 1;
}

bool drillOptionChanged() {
    return drillState.option != drillState.optionAtStart;
}

void paintColourRect(int left, int top, int right, int bottom, uint8_t colourCode) {
    TkPort saved;
    tkGetPort(&saved);
    tkPenMode(kTkCopy);
    setWizColour(colourCode);
    const TkRect rect{static_cast<int16_t>(left), static_cast<int16_t>(top),
                      static_cast<int16_t>(right), static_cast<int16_t>(bottom)};
    tkPaintRect(&rect);
    tkSetPort(&saved);
}

namespace {

// A vertical problem's first operand starts above the problem area (kProblemTopRow): the
// screen's rows there are kept before a problem is drawn and put back when the area is painted
// again, so that nothing of one problem stays under the next.
constexpr TkRect kOverhang{kProblemAreaLeft, kProblemTopRow, kProblemAreaRight + 1,
                           kProblemAreaTop};
// Empty means that nothing is kept.
std::vector<uint8_t> overhangPixels;

void putOverhangBack() {
    if (overhangPixels.empty()) return;
    tkSetRestoreBuffer(overhangPixels);
    tkRestoreRect(&kOverhang);
    // Cleared once used, so a later repaint cannot paste old pixels over a newer screen.
    overhangPixels.clear();
}

}  // namespace

void keepProblemOverhang() {
    // Earlier rows go back first; otherwise the new copy would include what the last problem drew
    // there.
    putOverhangBack();
    overhangPixels.assign(static_cast<size_t>(tkSaveBufferSize(kOverhang)), 0);
    tkSetSaveBuffer(overhangPixels);
    tkSaveRect(&kOverhang);
}

void forgetProblemOverhang() {
    // Drops the kept rows without drawing them, for when the screen beneath them is no longer the
    // same.
    overhangPixels.clear();
}

void paintProblemArea() {
    putOverhangBack();
    paintColourRect(kProblemAreaLeft, kProblemAreaTop, kProblemAreaRight, kProblemAreaBottom,
                    drillState.background);
}

void showPrompt(const char* text, bool withContinue) {
    paintColourRect(kPromptLeft, kPromptTop, kPromptRight, kPromptBottom, drillState.background);
    TkPort saved;
    tkGetPort(&saved);
    tkPenMode(kTkCopy);
    tkTextColor(promptTextColour());
    if (text) drawCentred(text, kPromptBaseline);
    // TRANSLATORS: the prompt bar under the problem, at most 160 pixels
    if (withContinue) drawCentred(tr("Press <Space> to continue."), kContinueBaseline);
    tkSetPort(&saved);
}

void fetchDrillEvent(WizEvent* event) {
    GetWizEvent(event);
    const DrillSkin* skin = drillState.skin;
    if (shellState.optionsRequested && skin && skin->showOptions) skin->showOptions();
    int16_t& help = shellState.helpRequested[helpFlagIndex()];
    if (help) {
        help = 0;
        if (skin && skin->showHelp) showOnTheWholeScreen(skin->showHelp);
    }
}

void waitForKey() {
    // Both conditions are tested before an event is fetched, so a stop or option change that is
    // already pending returns at once.
    while (!drillQuit() && !drillOptionChanged()) {
        WizEvent event{};
        fetchDrillEvent(&event);
        if (event.kind == kEventKey || event.kind == kEventButtonUp) return;
    }
}

void waitOneTick() {
    // Waits for the counter to change, so the delay is at most about one tick and may be much
    // shorter.
    const uint32_t start = getTicks();
    while (getTicks() == start) plat::idle();
}

void waitForSoundToEnd() {
    constexpr uint32_t kLongestWait = 18;  // ticks
    const uint32_t start = getTicks();
    while (soundPlaying() && getTicks() - start < kLongestWait) plat::idle();
}

void playPraiseSound() {
    switch (nextRandom() % 5) {
        case 0:
            playSound(sound_effect::kPraise);
            break;
        case 1:
        case 3:
            playSound(sound_effect::kPraiseWhoosh);
            break;
        default:
            playSound(sound_effect::kRightAnswer);
            break;
    }
    waitTicks(10);
    stopSound();
}

void prepareDrillSounds() {
    if (!drillSounds.prepare(kDrillSounds, SpeakerSounds::OnFailure::goOn)) {
        showMemoryMessage("Internal Speaker Sounds");
    }
    const DrillSkin* skin = drillState.skin;
    if (skin && skin->prepareExtras) skin->prepareExtras();
}

void releaseDrillSounds() {
    drillSounds.release();
    const DrillSkin* skin = drillState.skin;
    if (skin && skin->releaseExtras) skin->releaseExtras();
}

void showMemoryMessage(const char* detail) {
    // TRANSLATORS: message box at x 30, the line at most 270 pixels
    const char* lines[] = {tr("There is not enough memory to play this activity."), detail};
    static const uint16_t kAligns[] = {wiz_align::kCentre, wiz_align::kCentre};
    showMessageBox(30, 70, lines, kAligns, 2, nullptr, tr("OK"), 0, nullptr);
}
