// SPDX-License-Identifier: GPL-3.0-or-later
// The message, input and number boxes: geometry, buttons, focus, Esc, results and the trace.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/wiz/wiz_test_support.h"

using namespace wiz_test;

namespace {

using MessageBoxTest = WizFixture;

// Alignments run parallel to the lines of text, one for each, so a box using this array may have
// at most three lines.
const uint16_t kLeftAligned[] = {wiz_align::kLeft, wiz_align::kLeft, wiz_align::kLeft};

// Script lines for a box about to open: they start once its loop runs, and the script lasts
// until it is done.
void later(plat::HeadlessSession& session, const std::string& lines) {
    // Call this before the box is shown, because showing it does not return until the box has
    // ended. The lines must finish with a newline, or the closing wait would be joined to the last
    // of them.
    session.script("wait 2\n" + lines + "wait 5\n");
}

// Press and release fall on the same point, and each ends its own script line, so further lines
// can be appended directly.
std::string clickAt(int x, int y) {
    const std::string at = std::to_string(x) + " " + std::to_string(y) + "\n";
    return "press " + at + "release " + at;
}

// Answers the newest open event, or an empty string if no dialog was opened.
std::string lastOpen(const plat::HeadlessSession& session) {
    const auto opens = session.traceEvents("dialog-open");
    return opens.empty() ? std::string() : opens.back();
}

struct WidthCase {
    const char* line;
    const char* left;
    const char* right;
};

TEST_F(MessageBoxTest, WidthComesFromTheWidestLineOrTheButtons) {
    const WidthCase cases[] = {
        {"This line is a good deal wider than both of the buttons", "Cancel", "OK"},
        {"Hi", "Cancel", "OK"},
        {"Hi", nullptr, "Continue"},
    };
    for (const WidthCase& c : cases) {
        later(session, "key Enter\n");
        // Worked out inside run(), next to the box, but kept out here because the trace is read
        // only after run() returns.
        int expected = 0;
        run([&] {
            const char* lines[] = {c.line};
            // A button is its text plus 10 pixels. Two buttons have a gap of 10 between them, and
            // the wider of button row and text gets 20 more for the margins.
            const int rightWidth = tkTextWidth(c.right) + 10;
            const int leftWidth = c.left ? tkTextWidth(c.left) + 10 : 0;
            const int buttons = c.left ? rightWidth + leftWidth + 10 : rightWidth;
            expected = std::max<int>(buttons, tkTextWidth(c.line)) + 20;
            EXPECT_EQ(showMessageBox(40, 30, lines, kLeftAligned, 1, c.left, c.right, 0, nullptr),
                      1);
        });
        const std::string open = lastOpen(session);
        EXPECT_EQ(traceNumber(open, "w"), expected) << c.line;
        // Each line of text takes 11 pixels and the rest of the box 40, so one line gives 51.
        EXPECT_EQ(traceNumber(open, "h"), 11 + 40);
        // A box too wide for its place moves left just enough to end at the screen's edge.
        EXPECT_EQ(traceNumber(open, "x"), std::min(40, 320 - expected)) << c.line;
        EXPECT_EQ(traceNumber(open, "y"), 30);
    }
    // Guards the test data: at x 40 the wide box would pass the edge at 320, so the first case
    // really does exercise the move to the left.
    EXPECT_GT(40 + tkTextWidth(cases[0].line) + 20, 320) << "the wide case stays on the screen";
    // The first case is indeed one where the line decides.
    run([&] {
        const char* longLine = cases[0].line;
        const int width = tkTextWidth(longLine);
        // The 30 is the padding of both buttons, 10 each, and the gap of 10 between them.
        EXPECT_GT(width, tkTextWidth("Cancel") + tkTextWidth("OK") + 30);
    });
}

TEST_F(MessageBoxTest, ShortLineWithBothButtonsIsRightPlusLeftPlus30) {
    later(session, "key Esc\n");
    int right = 0, left = 0;
    run([&] {
        const char* lines[] = {"Hi", "there"};
        right = tkTextWidth("Retry") + 10;
        left = tkTextWidth("Esc") + 10;
        EXPECT_EQ(showMessageBox(0, 0, lines, kLeftAligned, 2, "Esc", "Retry", 0, nullptr), 0);
    });
    // The 30 here is the gap of 10 between the buttons plus the margins of 20; the padding is
    // already in left and right.
    EXPECT_EQ(traceNumber(lastOpen(session), "w"), right + left + 30);
    EXPECT_EQ(traceNumber(lastOpen(session), "h"), 22 + 40);
}

// A right button and at least one line are required. The refusal comes before any waiting for
// input, so no script is needed, and -1 stays distinct from the button answers 0 for left and 1
// for right.
TEST_F(MessageBoxTest, BadRequestsAnswerMinusOneAndDrawNothing) {
    run([] {
        paintBackground();
        const std::vector<uint8_t> before = planeCopy();
        const char* lines[] = {"Text"};
        EXPECT_EQ(showMessageBox(10, 10, lines, kLeftAligned, 1, "Esc", nullptr, 0, nullptr), -1);
        EXPECT_EQ(showMessageBox(10, 10, lines, kLeftAligned, 0, "Esc", "OK", 0, nullptr), -1);
        char buffer[8] = "";
        EXPECT_EQ(showInputBox(10, 10, lines, kLeftAligned, 0, buffer, 7, nullptr, "OK", nullptr),
                  -1);
        EXPECT_EQ(planeCopy(), before);
    });
    EXPECT_TRUE(session.traceEvents("dialog-open").empty());
}

struct KeyCase {
    const char* keys;  // script lines
    const char* left;
    // Chooses the button that holds the focus at the start: with 1 a plain Enter answers 0, with 0
    // it answers 1.
    int leftIsDefault;
    int expected;
};

TEST_F(MessageBoxTest, KeysThatEndTheBox) {
    const KeyCase cases[] = {
        {"key Esc\n", "Cancel", 0, 0},
        // Without a left button Esc does nothing; the box is still open for the Enter.
        {"key Esc\nwait 3\nkey Enter\n", nullptr, 0, 1},
        {"key Enter\n", "Cancel", 1, 0},
        {"key Enter\n", "Cancel", 0, 1},
        {"key Tab\nkey Enter\n", "Cancel", 0, 0},
        {"key Shift+Tab\nkey Enter\n", "Cancel", 0, 0},
        {"key Shift+Tab\nkey Enter\n", "Cancel", 1, 1},
        {"key Left\nkey Space\n", "Cancel", 0, 0},
        {"key Right\nkey Right\nkey Enter\n", "Cancel", 0, 1},
        // Tab with only one button to go to changes nothing.
        {"key Tab\nkey Enter\n", nullptr, 1, 1},
    };
    for (const KeyCase& c : cases) {
        later(session, c.keys);
        // None of the expected answers is -2, so a run that never stored a result cannot pass.
        int result = -2;
        run([&] {
            const char* lines[] = {"Save the file?"};
            result = showMessageBox(50, 50, lines, kLeftAligned, 1, c.left, "OK", c.leftIsDefault,
                                    nullptr);
        });
        EXPECT_EQ(result, c.expected) << c.keys;
    }
}

TEST_F(MessageBoxTest, ClickingAButton) {
    run([&] {
        const char* lines[] = {"Click me"};
        const int rightWidth = tkTextWidth("OK") + 10;
        const int leftWidth = tkTextWidth("Cancel") + 10;
        const int width = std::max<int>(rightWidth + leftWidth + 10, tkTextWidth("Click me")) + 20;
        // For a box at y 30 this is 66: one text line of 11 pixels, then 25 more, which lands
        // within the height of both buttons.
        const int buttonY = 30 + 11 + 20 + 5;
        // The right button ends 10 pixels short of the box's right edge, and the 3 moves the click
        // inside it. The left button is the default here, so the answer 1 can only come from the
        // click.
        later(session, clickAt(40 + width - rightWidth - 10 + 3, buttonY));
        EXPECT_EQ(showMessageBox(40, 30, lines, kLeftAligned, 1, "Cancel", "OK", 1, nullptr), 1);
        // The left button begins 10 pixels into the box. Now the right one is the default, so
        // again the click and not the focus decides.
        later(session, clickAt(40 + 10 + 3, buttonY));
        EXPECT_EQ(showMessageBox(40, 30, lines, kLeftAligned, 1, "Cancel", "OK", 0, nullptr), 0);
        // A click beside the buttons does nothing.
        later(session, clickAt(40 + 3, buttonY) + "key Enter\n");
        EXPECT_EQ(showMessageBox(40, 30, lines, kLeftAligned, 1, "Cancel", "OK", 0, nullptr), 1);
    });
}

TEST_F(MessageBoxTest, FlagsCentreTheBoxAndTheTraceTellsTheStory) {
    later(session, "key Enter\n");
    run([] {
        // The flags are a setting shared by the boxes, not an argument of the call. Showing a box
        // uses them and leaves them unchanged, as the second query confirms.
        EXPECT_EQ(getMessageBoxFlags(), 7);
        setMessageBoxFlags(103);
        const char* lines[] = {"One", "Two"};
        const uint16_t aligns[] = {wiz_align::kCentre, wiz_align::kRight};
        EXPECT_EQ(showMessageBox(5, 6, lines, aligns, 2, nullptr, "OK", 0, nullptr), 1);
        EXPECT_EQ(getMessageBoxFlags(), 103);
    });
    const std::string open = lastOpen(session);
    const long w = traceNumber(open, "w");
    EXPECT_EQ(traceNumber(open, "x"), (319 - w) / 2);
    // Two lines make the height 2 * 11 + 40 = 62, so y is 137 / 2, rounded down to 68.
    EXPECT_EQ(traceNumber(open, "y"), (199 - 62) / 2);
    EXPECT_EQ(traceNumber(open, "id"), 1);
    const auto boxes = session.traceEvents("msgbox");
    ASSERT_EQ(boxes.size(), 1u);
    // This event records the position asked for, whereas dialog-open above records where the
    // centred box ended up.
    EXPECT_NE(boxes[0].find("\"x\":5"), std::string::npos);
    EXPECT_NE(boxes[0].find("\"lines\":[\"One\",\"Two\"]"), std::string::npos);
    EXPECT_NE(boxes[0].find("\"left\":null"), std::string::npos);
    EXPECT_NE(boxes[0].find("\"right\":\"OK\""), std::string::npos);
    const auto results = session.traceEvents("msgbox-result");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(traceNumber(results[0], "result"), 1);
}

TEST_F(MessageBoxTest, TheBoxLeavesTheScreenAsItWas) {
    later(session, "wait 5\nkey Enter\n");
    run([] {
        paintBackground();
        const std::vector<uint8_t> before = planeCopy();
        const char* lines[] = {"Gone without a trace"};
        EXPECT_EQ(showMessageBox(33, 47, lines, kLeftAligned, 1, "Esc", "OK", 0, nullptr), 1);
        // By the time the call returns the box has closed itself and put back what lay beneath it.
        EXPECT_EQ(planeCopy(), before);
    });
}

TEST_F(MessageBoxTest, InputBoxTakesTextAndEnterAnswersOne) {
    later(session, "type \"ab c\"\nkey Backspace\nkey Enter\n");
    char buffer[11] = "x";
    run([&] {
        const char* lines[] = {"Your name:"};
        EXPECT_EQ(showInputBox(20, 20, lines, kLeftAligned, 1, buffer, 10, "Cancel", "OK", nullptr),
                  1);
    });
    // Typing continues after the text already in the buffer: "x" becomes "xab c", and Backspace
    // takes the c but leaves the space.
    EXPECT_STREQ(buffer, "xab ");
    const std::string open = lastOpen(session);
    // The input field makes the box 10 pixels taller than a message box with the same lines.
    EXPECT_EQ(traceNumber(open, "h"), 11 + 50);
    const auto results = session.traceEvents("inputbox-result");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_NE(results[0].find("\"text\":\"xab \""), std::string::npos);
    ASSERT_EQ(session.traceEvents("inputbox").size(), 1u);
}

// The headless clock: the first millisecond of tick n.
uint64_t firstMsOfTick(uint64_t tick) {
    // The PC timer runs at 1193182 Hz and ticks once in 65536 counts, about every 54.9 ms. Adding
    // the divisor less one rounds up, so tick 1 begins at 55 and tick 11 at 605. The 64-bit tick
    // keeps the product from overflowing.
    return (tick * 65536000u + 1193181u) / 1193182u;
}

// Lets virtual time pass, without polling, until two milliseconds before `tick` begins.
void idleUntilJustBefore(uint32_t tick) {
    while (getTicks() < tick - 1) plat::idle();
    // Starts from the first millisecond of the tick before and counts one for each idle call. For
    // tick 11 it runs from 550 to 602 and stops at 603, two short of 605. The tick must be at
    // least 1, because tick - 1 is unsigned.
    for (uint64_t ms = firstMsOfTick(tick - 1); ms + 2 < firstMsOfTick(tick); ++ms) plat::idle();
}

TEST_F(MessageBoxTest, KeysTypedWhileTheBoxZoomsOpenAreKeptThoseBeforeAreNot) {
    // 'z' comes before the box is asked for; 'a' falls due during its zoom (the zoom's frames
    // take three milliseconds of virtual time and read no input).
    session.script("key z\nwait 10\ntype \"ab\"\nkey Enter\nwait 5\n");
    char buffer[11] = "x";
    run([&] {
        pollInput();  // takes 'z' in
        // The clock now stands two milliseconds before tick 11, so the three milliseconds of the
        // zoom carry it across the boundary at which 'a' falls due.
        idleUntilJustBefore(11);
        const char* lines[] = {"Your name:"};
        EXPECT_EQ(showInputBox(20, 20, lines, kLeftAligned, 1, buffer, 10, "Cancel", "OK", nullptr),
                  1);
    });
    // The x was in the buffer from the start. The z was read before the box existed and must not
    // turn up in it, while the a that arrived during the zoom must not be lost.
    EXPECT_STREQ(buffer, "xab");
}

TEST_F(MessageBoxTest, InputBoxWidthCoversTheField) {
    later(session, "key Esc\n");
    char buffer[31] = "";
    run([&] {
        const char* lines[] = {"?"};
        EXPECT_EQ(showInputBox(0, 0, lines, kLeftAligned, 1, buffer, 30, "Esc", "OK", nullptr), 0);
    });
    // The field takes 7 pixels for each of its 30 characters, which gives 210 and with the margins
    // 230, more than the line or the buttons need.
    EXPECT_EQ(traceNumber(lastOpen(session), "w"), 7 * 30 + 20);
}

TEST_F(MessageBoxTest, TextLongerThanTheFieldNeverOverrunsTheBuffer) {
    later(session, "type \"abcdefghijkl\"\nkey Enter\n");
    char storage[16];
    // The filler makes any stray write visible. The zero then ends the text at the first byte, so
    // that the box opens with an empty field.
    std::memset(storage, '#', sizeof storage);
    storage[0] = 0;
    run([&] {
        const char* lines[] = {"Name"};
        EXPECT_EQ(showInputBox(20, 20, lines, kLeftAligned, 1, storage, 5, nullptr, "OK", nullptr),
                  1);
    });
    EXPECT_STREQ(storage, "abcde");
    // The length of 5 does not count the terminator: the text fills bytes 0 to 4, the zero sits in
    // byte 5, and everything from byte 6 on must still hold the filler.
    for (int i = 6; i < 16; ++i) EXPECT_EQ(storage[i], '#');
}

TEST_F(MessageBoxTest, NumberBoxStoresTheNumber) {
    later(session, "key Backspace\ntype \"-1-2x\"\nkey Enter\n");
    int32_t number = 7;
    run([&] {
        const char* lines[] = {"How many?"};
        EXPECT_EQ(showNumberBox(20, 20, lines, kLeftAligned, 1, &number, 20, "Esc", "OK", nullptr),
                  1);
    });
    // Backspace removes the 7 the field started with. Of the typed text the second minus and the x
    // do not count, which leaves -12.
    EXPECT_EQ(number, -12);
}

}  // namespace
