// SPDX-License-Identifier: GPL-3.0-or-later
// The command entry, display codes, drawing state, cursor, keyboard, tone and delay helpers.
#include <string>

#include "tests/toolkit/toolkit_fixture.h"

namespace toolkit_test {
namespace {

using CommandEntry = ToolkitTest;

// tkCommand returns whatever the shared result cell holds when the command is done. A command
// without a result therefore appears to answer with the one before it: the 1 of tkPenInRect
// survives tkPenMode and kTkNop, and the 0 of tkTextWidth survives kTkPenSize. Callers must not
// read meaning into such a return value.
TEST_F(CommandEntry, CommandsWithoutResultLeaveTheResultCell) {
    const TkRect rect{0, 0, 10, 10};
    tkMoveTo(5, 5);
    EXPECT_EQ(tkPenInRect(&rect), 1);
    tkPenMode(2);  // no result
    EXPECT_EQ(tkCommandBlock.result, 1);
    EXPECT_EQ(tkCommand(kTkNop, nullptr), 1);
    EXPECT_EQ(tkTextWidth(""), 0);
    EXPECT_EQ(tkCommand(kTkPenSize, nullptr), 0);
}

TEST(CommandEntryFatal, EmptyAndUnknownSlotsEndTheProgramNamingTheNumber) {
    for (const uint16_t command : {0, 2, 5, 9, 21, 40, 46, 50, 80, 999}) {
        // A session for each number, since every one of these commands ends the program run in it.
        // run() turns that end into a return value, so the loop can go on with the next number.
        plat::HeadlessSession session;
        ::testing::internal::CaptureStdout();
        const int code = session.run([&] { tkCommand(command, nullptr); });
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, 1) << command;
        EXPECT_EQ(out, "Toolkit command " + std::to_string(command) + " does not exist\n");
    }
}

// One display code with what tkSetDisplay must make of it. The answered drawing code can differ
// from the code passed in.
struct DisplayCase {
    uint8_t code;
    uint16_t drawingCode;
    plat::VideoMode mode;
    bool cgaClass;
};

class DisplayCodes : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayCodes, SetTheModeAndAnswerTheDrawingCode) {
    const DisplayCase& c = GetParam();
    plat::HeadlessSession session;
    // A pixel that is not 0 before the call, so that the check at the end can tell a cleared
    // screen from an untouched one.
    plat::videoPlane()[100] = 3;
    EXPECT_EQ(tkSetDisplay(c.code), c.drawingCode);
    EXPECT_EQ(tkDrawingCode(), c.drawingCode);
    EXPECT_EQ(plat::videoMode(), c.mode);
    EXPECT_EQ(tkCgaClass(), c.cgaClass);
    EXPECT_EQ(plat::videoPlane()[100], 0);  // the mode change cleared the screen
}

// Codes 0 and 2 both answer 2 but set different modes, while 4 and 9 share the EGA mode and keep
// their own codes. Neither the mode nor the drawing code can thus be worked out from the other.
// Hercules counts as CGA class too.
INSTANTIATE_TEST_SUITE_P(Toolkit, DisplayCodes,
                         ::testing::Values(DisplayCase{0, 2, plat::VideoMode::cgaMono, true},
                                           DisplayCase{1, 1, plat::VideoMode::hercules, true},
                                           DisplayCase{2, 2, plat::VideoMode::cga4, true},
                                           DisplayCase{3, 3, plat::VideoMode::vga, false},
                                           DisplayCase{4, 4, plat::VideoMode::ega, false},
                                           DisplayCase{9, 9, plat::VideoMode::ega, false}));

TEST_F(CommandEntry, InitPortAndSetDisplayGiveTheDefaults) {
    TkPort port;
    // A stray value, to show that initPort overwrites the pen position instead of leaving it to
    // the caller.
    port.penX = 77;
    initPort(&port);
    EXPECT_EQ(port.rowBytes, kTkScreenRowBytes);
    EXPECT_EQ(port.clipRight, 319);
    EXPECT_EQ(port.clipBottom, 199);
    EXPECT_EQ(port.pattern, tkSolidPattern(15));
    EXPECT_EQ(port.penWidth, 1);
    EXPECT_EQ(port.penHeight, 1);
    EXPECT_EQ(port.penMode, 0);
    EXPECT_EQ(port.textColor, 0xFF);
    EXPECT_EQ(port.penX, 0);

    // Pen size and position are moved off their defaults first; tkSetDisplay must put the current
    // port back, so a caller has to set its drawing state after the display and not before.
    tkPenSize(3, 4);
    tkMoveTo(9, 9);
    tkSetDisplay(4);
    TkPort current, fallback;
    tkGetPort(&current);
    tkGetDefaultPort(&fallback);
    EXPECT_EQ(current.penWidth, 1);
    EXPECT_EQ(current.penX, 0);
    EXPECT_EQ(fallback.clipRight, 319);
}

TEST_F(CommandEntry, StateCommandsChangeTheCurrentPort) {
    // 0x0A is stored as 2, its low three bits, which keeps the mode within 0 to 7.
    tkPenMode(0x0A);
    tkTextColor(0x4E);
    const TkPortFrame frame{10, 20, 300, 40, 1, 2, 3, 4};
    tkSetPortFrame(&frame);
    // tkMoveTo adds the port's origin, but tkMove adds only its own distance. The pen is kept with
    // the origin already in it, so the frame has to be set before the move.
    tkMoveTo(5, 6);
    tkMove(-2, 3);
    TkPort p;
    tkGetPort(&p);
    EXPECT_EQ(p.penMode, 2);
    EXPECT_EQ(p.textColor, 0x4E);
    EXPECT_EQ(p.originX, 10);
    EXPECT_EQ(p.originY, 20);
    EXPECT_EQ(p.pixelBase, 300);
    EXPECT_EQ(p.rowBytes, 40);
    EXPECT_EQ(p.clipLeft, 1);
    EXPECT_EQ(p.clipBottom, 4);
    EXPECT_EQ(p.penX, 13);  // 5 + origin 10 - 2
    EXPECT_EQ(p.penY, 29);  // 6 + origin 20 + 3

    // This is no plain swap of the two nibbles: 0x7F gives 0x0F and not 0xF7, and 0x20 gives 0xF0
    // and not 0x02.
    tkTextInverse(0x7F);
    tkGetPort(&p);
    EXPECT_EQ(p.textColor, 0x0F);
    tkTextInverse(0x20);
    tkGetPort(&p);
    EXPECT_EQ(p.textColor, 0xF0);

    // The clip edges are carried over as they are. The height is the clip bottom, 4, and not the
    // distance 4 - 2 from the clip top.
    const TkBitmap asBitmap = tkFrameAsBitmap(frame);
    EXPECT_EQ(asBitmap.x, 10);
    EXPECT_EQ(asBitmap.pixelOffset, 300);
    EXPECT_EQ(asBitmap.offsetX, 1);
    EXPECT_EQ(asBitmap.height, 4);
}

// The bottom edge belongs to the rect here, whereas tkPaintRect leaves that row out. Each outside
// case misses a single edge by one pixel.
TEST_F(CommandEntry, PenInRectIsInclusiveOnAllFourEdges) {
    const TkRect rect{10, 20, 30, 40};
    const struct {
        int16_t x, y;
        uint16_t inside;
    } cases[] = {{10, 20, 1}, {30, 40, 1}, {10, 40, 1}, {30, 20, 1}, {20, 30, 1},
                 {9, 30, 0},  {31, 30, 0}, {20, 19, 0}, {20, 41, 0}};
    for (const auto& c : cases) {
        tkMoveTo(c.x, c.y);
        EXPECT_EQ(tkPenInRect(&rect), c.inside) << c.x << "," << c.y;
    }
}

TEST_F(CommandEntry, CursorCommandsGoThroughTheMouseDriverExceptInKeyboardMenus) {
    tkOpen();
    EXPECT_FALSE(plat::mouseCursorVisible());
    tkShowCursor();
    EXPECT_TRUE(plat::mouseCursorVisible());
    // While this flag is set, the hide command does nothing, so the cursor stays visible until the
    // flag is cleared and the command is given again.
    tkKeyboardMenuActive = true;
    tkHideCursor();
    EXPECT_TRUE(plat::mouseCursorVisible());
    tkKeyboardMenuActive = false;
    tkHideCursor();
    EXPECT_FALSE(plat::mouseCursorVisible());
    tkShowCursor();
    // Drawing hides the cursor only while it works.
    const TkRect rect{0, 0, 5, 5};
    tkPaintRect(&rect);
    EXPECT_TRUE(plat::mouseCursorVisible());
    // The mouse counts 640 columns across a plane of 320, so x is halved: 639 becomes 319, the
    // last column.
    EXPECT_EQ(tkMouseToPlaneX(639), 319);
    EXPECT_EQ(tkMouseToPlaneX(0), 0);
}

TEST_F(CommandEntry, OpenRestoresTheDefaultMenuColours) {
    // Spoiled on purpose, so that the value found after tkOpen can only have been written by
    // tkOpen.
    tkMenuColors.framePattern = 0;
    tkOpen();
    EXPECT_EQ(tkMenuColors.framePattern, 0x1111);
    EXPECT_EQ(tkMenuColors.titleHighlight, 0x8F);
    EXPECT_EQ(tkMenuColors.itemHighlight, 0xF1);
    tkClose();
    EXPECT_EQ(plat::videoMode(), plat::VideoMode::text);
}

TEST_F(CommandEntry, KeyAvailableLeavesTheKeyWaiting) {
    EXPECT_EQ(tkKeyAvailable(), 0);
    session_.pressKey(0x1E61);
    EXPECT_EQ(tkKeyAvailable(), 1);
    // Asked twice, because a check that took the key out of the queue would answer 0 the second
    // time and leave readKey without it.
    EXPECT_EQ(tkKeyAvailable(), 1);
    EXPECT_EQ(plat::readKey(), 0x1E61);
    EXPECT_EQ(tkDetectHercules(), 0);
}

TEST_F(CommandEntry, PaletteCommandsFollowTheDisplayKind) {
    std::array<uint8_t, 16> registers{};
    registers[1] = 0x3F;  // colour 1 shown white
    tkSetPalette(registers);
    EXPECT_EQ(plat::shownColour(1), 0xFFFFFFu);
    tkBlackPalette();
    EXPECT_EQ(plat::shownColour(15), 0u);

    tkSetDisplay(3);
    tkSetPalette(registers);  // VGA ignores the bytes: the standard colours
    EXPECT_EQ(plat::shownColour(1), 0x0000AAu);
    // Three bytes a colour for 16 colours, so colour 1 starts at byte 3 with its red part.
    std::array<uint8_t, 48> rgb{};
    rgb[3] = 0xFF;  // colour 1: red 63 from the low six bits
    tkSetVgaColors(rgb);
    EXPECT_EQ(plat::shownColour(1), 0xFF0000u);
    tkResetPalette();
    EXPECT_EQ(plat::shownColour(1), 0x0000AAu);

    tkSetDisplay(2);
    tkBlackPalette();
    EXPECT_EQ(plat::shownColour(3), 0u);
    // Byte 3 of the registers is 0, so the white of colour 3 does not come from them: in this mode
    // the command brings back the standard colours after tkBlackPalette.
    tkSetPalette(registers);
    EXPECT_EQ(plat::shownColour(3), 0xFFFFFFu);
}

TEST_F(CommandEntry, SpeakerGateBitsFollowOnAndOff) {
    const uint8_t before = plat::inPort(0x61);
    speakerOn(1193);
    EXPECT_EQ(plat::inPort(0x61) & 3, 3);
    speakerOff();
    // Only the two low bits may change; the rest of the port must read as it did before the
    // speaker was used.
    EXPECT_EQ(plat::inPort(0x61), before & ~3);
}

TEST_F(CommandEntry, DelayLoopWaitsAQuarterMillisecondPerCount) {
    const uint64_t start = session_.virtualMilliseconds();
    // 40 counts of a quarter millisecond are 10 ms, measured on the session's virtual clock. A
    // count of 0 must return at once, not run through a whole counter range.
    delayLoop(40);
    EXPECT_EQ(session_.virtualMilliseconds() - start, 10u);
    delayLoop(0);
    EXPECT_EQ(session_.virtualMilliseconds() - start, 10u);
}

// Runs after the uncalibrated case: the calibration stays for the rest of the run.
TEST_F(CommandEntry, CalibratedDelayLoopCountsHundredthsOfASecond) {
    calibrateDelay();
    const uint64_t start = session_.virtualMilliseconds();
    // After calibration a count is worth 10 ms, so 3 counts are about 30 ms, where the
    // uncalibrated loop would take less than one. The margin of 3 ms allows for a measured loop
    // speed.
    delayLoop(3);
    EXPECT_NEAR(static_cast<double>(session_.virtualMilliseconds() - start), 30.0, 3.0);
}

}  // namespace
}  // namespace toolkit_test
