// SPDX-License-Identifier: GPL-3.0-or-later
// Raraz Uduvaz: its entry, its part of the drill engine, the help box, the laser's charge and
// gauge, and the laser button.
#include "drills/laser/trash_zapper.h"

#include <array>
#include <string>

#include "core/settings.h"
#include "core/translate.h"
#include "drills/drill_engine.h"
#include "problems/problems.h"
#include "sound/sound.h"
#include "toolkit/toolkit.h"
#include "wiz/wiz.h"

BlockHolder laserButton;

namespace {

constexpr const char* kBackground = "act2.pak";

void noteArtFailure(ArtFailure& failure, const char* name, const char* reason) {
    if (failure.reason || !reason) return;
    failure.file = name;
    failure.reason = reason;
}

// The box's second line for a collection loadProgramResource did not load; null for short
// memory, which has its own message.
const char* reasonNotLoaded(ResourceFailure failure) {
    switch (failure) {
        case ResourceFailure::kMissing:
            // TRANSLATORS: the second line under 'The picture "NAME"'
            return tr("is missing.");
        case ResourceFailure::kUnreadable:
            // TRANSLATORS: the second line under 'The picture "NAME"'
            return tr("can't be read.");
        case ResourceFailure::kNoMemory:
            break;
    }
    return nullptr;
}

// The Raraz Uduvaz answer is the first marked run; it must lie left of the equals sign. A run
// that only starts on the right is the other activity's answer and is never asked here.
bool leftAnswerAskable(const ProblemLine& line) {
    const AnswerRun run = findAnswerRun(line, AnswerActivity::kRarazUduvaz);
    if (run.length < 1 || run.length > kMaxAnswerLength) return false;
    for (int i = 0; i < run.start; ++i) {
        if (line[static_cast<size_t>(i)] == kGlyphEquals) return false;
    }
    for (int i = run.start + run.length; i < kProblemLineSize; ++i) {
        if (line[static_cast<size_t>(i)] == kGlyphEquals) return true;
    }
    return false;
}

void zapAfterEveryFifth() {
    if (drillState.attempted > 0 && drillState.attempted % 5 == 0) runZappingPhase();
}

// The last zapping phase of a round or retake, when there is charge left.
void zapWhatIsLeft() {
    if (drillState.charge > 0) runZappingPhase();
}

// The button comes with the drill's sounds and is drawn in its normal look at once; the gauge
// is drawn again from the charge, which a retake has just cleared.
bool prepareLaserScreen() {
    for (int k = 0; k < kMaxCharge; ++k) paintSegment(k, k < drillState.charge);
    ArtFailure failure;
    if (!laserButton) laserButton = loadFrames("button.cmb", kButtonSize, kButtonCharged, failure);
    if (!laserButton) {
        reportArtFailure(failure, "button.cmb 4950");
        return false;
    }
    drawButton(kButtonNormal);
    return true;
}

void releaseButton() {
    laserButton.reset();
}

constexpr DrillSkin kLaserSkin = {
    .background = kBackground,
    .actmode = kActLaser,
    .problemLeft = kLaserProblemLeft,
    .problemRight = kLaserProblemRight,
    .promptColourCga = 0xF0,
    .promptColourEga = 0xF0,
    .showOptions = nullptr,
    .showHelp = showTrashHelp,
    .firstRound = nullptr,
    .onRightAnswer = chargeLaser,
    .afterProblem = zapAfterEveryFifth,
    .afterPass = zapWhatIsLeft,
    .onPerfectPass = nullptr,
    .prepareExtras = prepareLaserScreen,
    .releaseExtras = releaseButton,
    .answerAskable = leftAnswerAskable,
};

int16_t buttonX() {
    return tkCgaClass() ? 55 : 49;
}
constexpr int16_t kButtonY = 124;

}  // namespace

void runTrashZapper() {
    beginDrill(kDrillLaser, kLaserBackground, kLaserCursor, kGlyphStyleLaser, kLaserSkin);
    if (!problemsToDrill()) return;  // before the opening scene, which would be for nothing
    if (!showProgramPicture(kBackground, 0)) {
        showPictureKeepsActivityOut(kBackground);
        return;
    }
    playOpeningScene();
    shellState.stopRequested = 0;
    runDrillActivity();
    releaseButton();
}

void showTrashHelp() {
    // The four arrow keys: the text font's arrow characters (up, down, left, right).
    // TRANSLATORS: help box at x 18, each line at most 282 pixels; the four %c are the arrow
    // keys up, down, left and right; the sentence goes on in the next line, "at the trash."
    const char* use = tr("* Use the %c, %c, %c and %c to aim the laser scope");
    const std::string aim = formatMessage(use, kTkGlyphUpArrow, kTkGlyphDownArrow,
                                          kTkGlyphLeftArrow, kTkGlyphRightArrow);
    // The continued line is indented under the text after its star.
    // TRANSLATORS: help box at x 18, each line at most 282 pixels
    const std::string aimEnd = std::string("  ") + tr("at the trash.");
    // TRANSLATORS: help box at x 18, each line at most 282 pixels
    const char* help = tr("Help the Vexonaut clean up the trash alien's litter.");
    // TRANSLATORS: help box at x 18, each line at most 282 pixels
    const char* zap = tr("* Press <Space> to zap the trash.");
    const char* lines[] = {help, aim.c_str(), aimEnd.c_str(), zap};
    static const uint16_t kAligns[] = {wiz_align::kLeft, wiz_align::kLeft, wiz_align::kLeft,
                                       wiz_align::kLeft};
    showMessageBox(18, 45, lines, kAligns, 4, nullptr, tr("OK"), 0, nullptr);
}

void chargeLaser() {
    DrillState& d = drillState;
    drawButton(kButtonCharged);
    for (int unit = 0; unit < 2; ++unit) {
        if (d.charge >= kMaxCharge) continue;
        paintSegment(d.charge, true);
        playSound(sound_effect::kChargeChime);
        waitTicks(1);
        ++d.charge;
    }
    waitForSoundToEnd();  // the praise would cut the second charge sound short
    playPraiseSound();
    waitTicks(10);
    drawButton(kButtonNormal);
}

void drawButton(int frame) {
    if (laserButton) drawImage(laserButton.get(), frame, buttonX(), kButtonY);
}

bool onLaserButton(int16_t x, int16_t y) {
    if (!laserButton) return false;
    const PixelDepth depth = tkCgaClass() ? PixelDepth::Cga : PixelDepth::Ega;
    const ImageLookup found = findImage(laserButton->span(), kButtonNormal, depth);
    if (!found.ok()) return false;
    const int left = buttonX();
    return x >= left && x < left + static_cast<int>(found.record.width) && y >= kButtonY &&
           y < kButtonY + static_cast<int>(found.record.height);
}

uint8_t litSegmentByte() {
    return tkCgaClass() ? 170 : 238;
}

void paintSegment(int k, bool lit) {
    if (k < 0 || k >= kMaxCharge) return;
    TkPort saved, screen;
    tkGetPort(&saved);
    initPort(&screen);
    tkSetPort(&screen);
    std::array<uint8_t, 8> pattern;
    pattern.fill(lit ? litSegmentByte() : 0);
    tkPenPattern(pattern);
    tkPenMode(kTkCopy);
    const TkRect rect{1, static_cast<int16_t>(177 - 11 * k), 14,
                      static_cast<int16_t>(187 - 11 * k)};
    tkPaintRect(&rect);
    tkSetPort(&saved);
}

BlockHolder loadFrames(const char* name, size_t size, int frames, ArtFailure& failure) {
    BlockHolder block = loadProgramResource(name, size, false);
    if (!block) {
        noteArtFailure(failure, name, reasonNotLoaded(lastResourceFailure()));
        return nullptr;
    }
    const PixelDepth depth = tkCgaClass() ? PixelDepth::Cga : PixelDepth::Ega;
    for (int frame = 1; frame <= frames; ++frame) {
        if (!findImage(block->span(), frame, depth).ok()) {
            // TRANSLATORS: the second line under 'The picture "NAME"'
            noteArtFailure(failure, name, tr("is damaged."));
            return nullptr;
        }
    }
    return block;
}

void reportArtFailure(const ArtFailure& failure, const char* memoryDetail) {
    if (!failure.reason) {
        showMemoryMessage(memoryDetail);
        return;
    }
    // Worded as the drill engine words a picture that keeps an activity out.
    // TRANSLATORS: message box at x 30, the line at most 270 pixels; %s is a DOS file name
    const std::string first = formatMessage(tr("The picture \"%s\""), failure.file.c_str());
    const char* lines[] = {first.c_str(), failure.reason};
    static const uint16_t kAligns[] = {wiz_align::kCentre, wiz_align::kCentre};
    showMessageBox(30, 70, lines, kAligns, 2, nullptr, tr("OK"), 0, nullptr);
}

TkPort playAreaPort() {
    TkPort port;
    initPort(&port);
    port.clipLeft = kPlayLeft;
    port.clipTop = kPlayTop;
    port.clipRight = kPlayRight;
    port.clipBottom = kPlayBottom - 1;
    return port;
}
