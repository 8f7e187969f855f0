// SPDX-License-Identifier: GPL-3.0-or-later
// Sliding strips: where the content lands after each of the five moves, the filled band, the
// callback, and the moves that do nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/runner.h"
#include "shell/shell_state.h"
#include "toolkit/resources/resources.h"

namespace {

// Reads the video plane directly, so the checks do not depend on the toolkit's own drawing. There
// is no bounds check: callers keep x and y on the plane.
uint8_t pixel(int x, int y) {
    return plat::videoPlane()[y * plat::kPlaneWidth + x];
}
void setPixel(int x, int y, uint8_t v) {
    plat::videoPlane()[y * plat::kPlaneWidth + x] = v;
}

// The rectangle's content: colours 1..6 that tell the columns and rows apart.
uint8_t contentAt(int x, int y) {
    // At (100, 50) this gives 1 + 350 % 6 = 3. The result never equals the ground colour 15 or the
    // fill colour 9, so the three can be counted apart.
    return static_cast<uint8_t>(1 + (x * 3 + y) % 6);
}

// Global because the step callback is a plain function without arguments; SetUp clears it before
// each test.
int onStepCalls = 0;
void countStep() {
    ++onStepCalls;
}

class Slides : public ::testing::Test {
protected:
    void SetUp() override {
        shellState.displayCode = 4;
        tkSetDisplay(4);
        TkPort port;
        initPort(&port);
        tkSetPort(&port);
        // The ground goes down first over the whole 320 x 200 screen, then the content over the
        // strip's rectangle.
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) setPixel(x, y, 15);
        for (int y = strip_.top; y < strip_.bottom; ++y)
            for (int x = strip_.left; x < strip_.right; ++x) setPixel(x, y, contentAt(x, y));
        // All zeros, while the content has no colour 0, so a buffer that is still all zeros means
        // nothing was captured.
        buffer_.assign(slideBufferSize(&strip_), 0);
        onStepCalls = 0;
    }

    // Whether the rectangle's content is drawn shifted by (dx, dy).
    bool contentShiftedBy(int dx, int dy) const {
        // Right and bottom are exclusive. The colour expected at the shifted place is that of the
        // unshifted position.
        for (int y = strip_.top; y < strip_.bottom; ++y)
            for (int x = strip_.left; x < strip_.right; ++x)
                if (pixel(x + dx, y + dy) != contentAt(x, y)) return false;
        return true;
    }
    int countIn(uint8_t value, int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += pixel(x, y) == value;
        return n;
    }

    plat::HeadlessSession session_;
    // Four steps of 3 pixels with fill colour 9, over a rectangle of 41 x 20 pixels. Tests change
    // single fields before they slide.
    SlideStrip strip_{0, 3, 4, countStep, 9, 4, 100, 50, 141, 70};
    std::vector<uint8_t> buffer_;
};

using SlideFn = void (*)(std::span<uint8_t>, const SlideStrip*);

struct SlideCase {
    const char* name;
    SlideFn slide;
    int dx, dy;                          // where the content ends up after 4 steps of 3
    int bandX0, bandY0, bandX1, bandY1;  // the uncovered area, filled with colour 9
};

class SlideMoves : public Slides, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(SlideMoves, MoveTheContentAndFillTheUncoveredEdge) {
    const SlideCase& c = GetParam();
    // Read before the slide, so the test asks for the same state afterwards, whether the cursor
    // was shown or hidden.
    const bool cursorShown = plat::mouseCursorVisible();
    c.slide(buffer_, &strip_);
    EXPECT_TRUE(contentShiftedBy(c.dx, c.dy));
    // For slideRight this is 12 x 20 = 240 pixels, for slideUp 41 x 12 = 492.
    const int band = (c.bandX1 - c.bandX0) * (c.bandY1 - c.bandY0);
    EXPECT_EQ(countIn(9, c.bandX0, c.bandY0, c.bandX1, c.bandY1), band);
    EXPECT_EQ(countIn(9, 0, 0, 320, 200), band);  // nothing else is filled
    EXPECT_EQ(onStepCalls, 4);
    EXPECT_EQ(plat::mouseCursorVisible(), cursorShown);
}

INSTANTIATE_TEST_SUITE_P(Cases, SlideMoves,
                         ::testing::Values(SlideCase{"Right", slideRight, 12, 0, 100, 50, 112, 70},
                                           SlideCase{"Left", slideLeft, -12, 0, 129, 50, 141, 70},
                                           SlideCase{"Up", slideUp, 0, -12, 100, 58, 141, 70},
                                           SlideCase{"Down", slideDown, 0, 12, 100, 50, 141, 62}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Slides, FillModeOneLeavesTheEdge) {
    strip_.fillMode = 1;
    slideRight(buffer_, &strip_);
    EXPECT_TRUE(contentShiftedBy(12, 0));
    EXPECT_EQ(countIn(9, 0, 0, 320, 200), 0);
}

TEST_F(Slides, StepsZeroCapturesAndDrawsNothing) {
    strip_.steps = 0;
    slideRight(buffer_, &strip_);
    EXPECT_TRUE(contentShiftedBy(0, 0));
    // Everything outside the 41 x 20 rectangle keeps the ground colour: 64000 - 820 = 63180
    // pixels.
    EXPECT_EQ(countIn(15, 0, 0, 320, 200), 320 * 200 - 41 * 20);
    EXPECT_EQ(onStepCalls, 0);
    // The capture happened: the buffer now holds the rectangle.
    EXPECT_NE(std::count(buffer_.begin(), buffer_.end(), 0), static_cast<long>(buffer_.size()));
}

// Unlike zero steps, a zero step width returns before the capture, so the buffer stays all zeros.
TEST_F(Slides, StepZeroDoesNothing) {
    strip_.step = 0;
    slideLeft(buffer_, &strip_);
    EXPECT_TRUE(contentShiftedBy(0, 0));
    EXPECT_EQ(onStepCalls, 0);
    EXPECT_EQ(std::count(buffer_.begin(), buffer_.end(), 0), static_cast<long>(buffer_.size()));
}

TEST_F(Slides, ABufferTooSmallDoesNothing) {
    // One byte below slideBufferSize is already refused: the picture stays as it was and the
    // callback is not called.
    buffer_.resize(buffer_.size() - 1);
    slideRight(buffer_, &strip_);
    EXPECT_TRUE(contentShiftedBy(0, 0));
    EXPECT_EQ(onStepCalls, 0);
}

TEST_F(Slides, SlideInFromRightDrawsThePreparedStrip) {
    // Zero steps make slideRight capture without drawing, which is how the buffer is prepared for
    // slideInFromRight.
    const SlideStrip captureOnly{0, 1, 0, nullptr, 0, 4, 100, 50, 141, 70};
    slideRight(buffer_, &captureOnly);
    // The buffer now holds the content; it enters at the right edge, 2 x 5 pixels in.
    for (int y = 50; y < 70; ++y)
        for (int x = 100; x < 141; ++x) setPixel(x, y, 15);
    strip_.step = 5;
    strip_.steps = 2;
    slideInFromRight(buffer_, &strip_);
    // Ten pixels have entered, so the content's left column 100 stands at 141 - 10 = 131, and
    // column 109 at the last column inside, 140.
    EXPECT_EQ(pixel(131, 50), contentAt(100, 50));
    EXPECT_EQ(pixel(140, 69), contentAt(109, 69));
    EXPECT_EQ(pixel(130, 60), 15);
    EXPECT_EQ(countIn(15, 141, 0, 320, 200), 179 * 200);  // nothing beyond the rectangle
    // The strip still asks for colour 9, but a slide-in uncovers no edge and so fills nothing.
    EXPECT_EQ(countIn(9, 0, 0, 320, 200), 0);
    EXPECT_EQ(onStepCalls, 2);
}

TEST_F(Slides, CallbackRunsWithTheCallersPort) {
    // Static so that the lambda can reach it without a capture; with one it would not convert to
    // the plain function pointer onStep needs.
    static TkPort seen;
    TkPort mine;
    initPort(&mine);
    mine.penMode = kTkXor;
    mine.originX = 7;
    tkSetPort(&mine);
    strip_.onStep = [] { tkGetPort(&seen); };
    strip_.steps = 1;
    slideDown(buffer_, &strip_);
    EXPECT_EQ(seen.penMode, kTkXor);
    EXPECT_EQ(seen.originX, 7);
    // The caller's port must also be the current one once the slide has returned, not just during
    // the callback.
    TkPort after;
    tkGetPort(&after);
    EXPECT_EQ(after.originX, 7);
}

// Kept apart from Slides, whose SetUp selects display 4 and draws its own content.
class CgaSlides : public ::testing::Test {
protected:
    plat::HeadlessSession session_;
};

TEST_F(CgaSlides, FillUsesTheCgaColourTable) {
    shellState.displayCode = 2;
    tkSetDisplay(2);
    SlideStrip strip{0, 2, 1, nullptr, 15, 2, 10, 10, 30, 20};
    std::vector<uint8_t> buffer(slideBufferSize(&strip));
    // Twenty pixels at two bits each take 5 bytes a row, for 10 rows.
    EXPECT_EQ(buffer.size(), 5u * 10u);
    slideRight(buffer, &strip);
    EXPECT_EQ(pixel(10, 10), 3);  // colour 15 is CGA colour 3
    // One step of 2 uncovers columns 10 and 11, so this is the far corner of the filled band.
    EXPECT_EQ(pixel(11, 19), 3);
}

}  // namespace
