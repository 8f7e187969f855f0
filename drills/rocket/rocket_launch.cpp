// SPDX-License-Identifier: GPL-3.0-or-later
// The launch of the rocket after a round without a miss: the Vexonaut walks to the rocket and
// looks out of its window, the rocket lifts off in smoke, and a small rocket flies across space
// under a flashing "100%".
#include <algorithm>

#include "core/settings.h"
#include "drills/drill_engine.h"
#include "drills/rocket/rocket.h"
#include "problems/number_font.h"
#include "sound/sound.h"
#include "toolkit/resources/resources.h"
#include "toolkit/toolkit.h"
#include "wiz/wiz.h"

namespace {

using namespace sound_effect;

// Each step builds its speaker sound for its time; a sound that cannot be built is not heard.
constexpr auto kGoOn = SpeakerSounds::OnFailure::goOn;

// A collection loaded for one step, freed at its end.
ImageCollection loadStepImages(const char* name, size_t size) {
    return loadProgramResource(name, size, false);
}

// Turns a part's stored variant into an image number for drawImage and openHolder. Values outside
// 1..10 become 1, so an unset variant of 0 still selects a picture.
int16_t variantOf(int part) {
    const int16_t v = rocketVariants[part];
    return v >= 1 && v <= 10 ? v : 1;
}

// ----- the walk

constexpr size_t kWalkSize = 4420;
constexpr int kWalkFrames = 10;
constexpr int16_t kWalkRow = 172;
constexpr size_t kFaceSize = 2050;

// The holder is set up in a fixed order: frame count and margins, then reserveHolder, then
// openHolder. closeHolder pairs with reserveHolder, so it also runs after openHolder has failed,
// but not when the reservation itself failed.
void walkToRocket() {
    const SpeakerSounds footsteps({kFootstep}, kGoOn);
    const ImageCollection walk = loadStepImages("walk.cmb", kWalkSize);
    const ImageCollection mask = loadStepImages("walkmask.cmb", kWalkSize);
    if (!walk || !mask) {
        showMemoryMessage("walk.cmb 4420 walkmask.cmb 4420");
        return;
    }
    holderFrames = kWalkFrames;
    holderLeftMargin = 0;
    // The figure moves left four pixels a step, and the margin on its trailing side has the same
    // four pixels. Change this together with the step in the loop below.
    holderRightMargin = 4;
    holderTopMargin = holderBottomMargin = 0;
    if (!reserveHolder()) {
        showMemoryMessage("Animation Background");
        return;
    }
    if (openHolder(walk.get(), mask.get(), 1, false)) {
        int frame = 0;
        // x runs from 284 down to 72, which makes 54 steps of one tick each.
        for (int16_t x = 284; x > 70; x = static_cast<int16_t>(x - 4)) {
            placeHolder(x, kWalkRow, frame);
            updateHolder();
            // Two footsteps fall in each cycle of ten frames, five frames apart.
            if (frame == 1 || frame == 6) playSound(kFootstep);
            waitOneTick();
            frame = (frame + 1) % kWalkFrames;
        }
        hideHolder();
        updateHolder();
    } else {
        showMemoryMessage("MakeAnimObject");
    }
    closeHolder();
}

void showFaceInWindow() {
    const ImageCollection face = loadStepImages("face.cmb", kFaceSize);
    // The face is a detail the launch can do without: when it cannot be loaded, the step ends with
    // no message and no wait.
    if (!face) return;
    const int16_t v = variantOf(kPartHead);
    // The face's image follows the head's variant, and variants 2 and 6 need it one pixel further
    // right.
    drawImage(face.get(), v, static_cast<int16_t>(v == 2 || v == 6 ? 44 : 43), 105);
    waitTicks(5);
}

// ----- the lift-off

constexpr size_t kSmokeSize = 3630;
constexpr size_t kScrollBufferSize = 5550;
constexpr int16_t kSmokeX = 33;
// Steps the original made without waiting take about this long (delayLoop units).
constexpr uint16_t kUnwaitedStepPace = 40;

// The rocket's rectangle, moved up two rows a step by saving it and restoring it higher.
// Rows that would go above the screen are left behind the top edge.
class RocketScroll {
public:
    explicit RocketScroll(NamedBlock* buffer) : buffer_(buffer) {}

    // One check before the first step is enough: the rectangle keeps its height while it rises and
    // only gets shorter once its top passes row 2. The buffer pointer must not be null here.
    bool fits() const {
        const TkRect rect{kLeft, top_, kRight, bottom_};
        return tkSaveBufferSize(rect) <= static_cast<int>(buffer_->size());
    }
    void save() const {
        const TkRect rect{kLeft, visibleTop(), kRight, bottom_};
        tkSetSaveBuffer(buffer_->span());
        tkSaveRect(&rect);
    }
    void step() {
        // Once no visible rows are left, just the edges go on moving, so no empty rectangle is
        // saved.
        if (bottom_ > visibleTop()) {
            save();
            // The visible part starts at row 2 or lower, so the copy never starts above row 0.
            // With top_ at 0 and bottom_ at 93, rows from 2 are saved and come back from row 0,
            // over the two rows that leave the screen.
            const TkRect higher{kLeft, static_cast<int16_t>(visibleTop() - 2), kRight,
                                static_cast<int16_t>(bottom_ - 2)};
            tkSetRestoreBuffer(buffer_->span());
            tkRestoreRect(&higher);
        }
        top_ = static_cast<int16_t>(top_ - 2);
        bottom_ = static_cast<int16_t>(bottom_ - 2);
    }
    void pacedStep() {
        step();
        delayLoop(kUnwaitedStepPace);
    }
    int16_t top() const { return top_; }
    int16_t bottom() const { return bottom_; }

private:
    static constexpr int16_t kLeft = 27, kRight = 77;
    int16_t visibleTop() const { return std::max<int16_t>(top_, 2); }

    NamedBlock* buffer_;
    int16_t top_ = 74;
    int16_t bottom_ = 167;
};

// Picks one of the first three smoke images to go with the variant of the feet. The result must
// stay within 1..3, because liftOff uses images 4 to 9 as the frames that follow.
int smokeVariant() {
    switch (variantOf(kPartFeet)) {
        case 1:
        case 5:
        case 8:
            return 2;
        case 3:
        case 6:
            return 3;
        default:
            return 1;
    }
}

int16_t smokeRow(int frame) {
    if (frame == 4) return 167;
    if (frame == 5) return 164;
    return 159;
}

// Moves the rectangle from bottom 167 to bottom 1 in 83 steps of two rows. The first seven steps
// last a tick each; the others use the short delay loop. The scroll object carries the position
// from one phase to the next.
void liftOff(const NamedBlock* smoke, RocketScroll& scroll) {
    scroll.save();
    drawImage(smoke, smokeVariant(), kSmokeX, 168);
    playSound(kLiftOff);
    waitOneTick();
    scroll.step();
    waitOneTick();
    // The first step leaves the bottom edge at 165 and does not clear the rows it vacated, so this
    // strip from row 166 paints them in the background colour.
    paintColourRect(26, 166, 78, 168, drillState.background);

    scroll.save();
    drawImage(smoke, 4, kSmokeX, 167);
    waitOneTick();
    int frame = 4;
    // Each smoke frame lasts two steps: 4, 4, 5, 5, 6, 6. The loop leaves frame at 7 for the next
    // smoke loop.
    for (int i = 1; i <= 6; ++i) {
        drawImage(smoke, frame, kSmokeX, smokeRow(frame));
        scroll.step();
        waitOneTick();
        if (i % 2 == 0) ++frame;
    }
    while (scroll.top() > 18) scroll.pacedStep();
    // Frame 7 is drawn four times, frame 8 four times and frame 9 once, while the top goes from 18
    // to 0.
    for (int i = 1; i <= 9; ++i) {
        drawImage(smoke, frame, kSmokeX, 159);
        scroll.pacedStep();
        if (i == 4 || i == 8) ++frame;
    }
    for (int i = 0; i < 3; ++i) scroll.pacedStep();
    while (scroll.bottom() > 2) scroll.pacedStep();
}

void liftOffStep() {
    const SpeakerSounds roar({kLiftOff}, kGoOn);
    const ImageCollection smoke = loadStepImages("smoke.cmb", kSmokeSize);
    const BlockHolder buffer = allocNamed("Scroll rocket", kScrollBufferSize);
    RocketScroll scroll(buffer.get());
    // The order of the tests matters: fits() reads the buffer's size, so it may run only after the
    // buffer is known to exist.
    if (!smoke || !buffer || !scroll.fits()) {
        showMemoryMessage("smoke.cmb 3630 scrollptr 5550");
    } else {
        liftOff(smoke.get(), scroll);
    }
}

// ----- the flight

constexpr size_t kMiniSize = 2200;
constexpr size_t kBoxSize = 800;
constexpr int16_t kBoxX = 140, kBoxY = 10;
const TkRect kBoxRect{kBoxX, kBoxY, 180, 30};

void drawFull() {
    drawHundredPercent(kBoxX, kBoxY, kGlyphStyleRocket);
}

void flyAcross(NamedBlock* box) {
    // Without a large enough buffer the flight still takes place, but the "100%" stays on
    // steadily.
    const bool flashing = box && tkSaveBufferSize(kBoxRect) <= static_cast<int>(box->size());
    if (flashing) {
        tkSetSaveBuffer(box->span());
        // The backdrop must be saved before the first drawFull, or restoring it would not erase
        // the text.
        tkSaveRect(&kBoxRect);
    }
    drawFull();
    playSound(kRocketFlight);
    // The limit on x ends the flight: the last of 48 positions is x 288, y 34.
    for (int16_t x = 6, y = 175; y > 0 && x < 290;) {
        placeHolder(x, y, 0);
        updateHolder();
        if (x == 96 || x == 192) playSound(kRocketFlight);
        x = static_cast<int16_t>(x + 6);
        y = static_cast<int16_t>(y - 3);
        // The test uses the x of the next position. Multiples of 24 draw the text and the other
        // multiples of 12 erase it, so it changes every two steps: off at 12, on at 24, off at 36.
        if (x % 24 == 0) {
            drawFull();
        } else if (x % 12 == 0 && flashing) {
            tkSetRestoreBuffer(box->span());
            tkRestoreRect(&kBoxRect);
        }
        waitOneTick();
    }
    hideHolder();
    updateHolder();
}

void flightStep() {
    if (!showProgramPicture("bkgrd2.pak", 0)) {
        showMemoryMessage("bkgrd2.pak 18000");
        return;
    }
    const SpeakerSounds whoosh({kRocketFlight}, kGoOn);
    const ImageCollection mini = loadStepImages("mini.cmb", kMiniSize);
    const ImageCollection mask = loadStepImages("minimask.cmb", kMiniSize);
    if (!mini || !mask) {
        showMemoryMessage("mini.cmb 2200 minimask.cmb 2200");
        return;
    }
    holderFrames = 0;
    // The left and bottom margins equal the step of 6 right and 3 up, on the sides the rocket
    // moves away from.
    holderLeftMargin = 6;
    holderRightMargin = 0;
    holderTopMargin = 0;
    holderBottomMargin = 3;
    if (!reserveHolder()) {
        showMemoryMessage("Animation Background");
        return;
    }
    const BlockHolder box = allocNamed("100% box", kBoxSize);
    // The small rocket takes the variant of the body that was built.
    if (openHolder(mini.get(), mask.get(), variantOf(kPartBody), false)) {
        flyAcross(box.get());
    } else {
        showMemoryMessage("MakeAnimObject");
    }
    closeHolder();
    // Leaves the "100%" on the picture at the end, even when the holder could not be opened.
    drawFull();
}

}  // namespace

// The steps run in the order of the story, and each reports its own failure and returns, so a
// missing picture costs one step and not the whole reward. The cursor stays hidden throughout
// because the steps save and restore screen pixels.
void launchRocket() {
    tkHideCursor();
    paintColourRect(0, 0, 320, 10, drillState.background);
    shellState.stopRequested = 0;
    walkToRocket();
    showFaceInWindow();
    liftOffStep();
    flightStep();
    stopSound();
    tkShowCursor();
}
