// SPDX-License-Identifier: GPL-3.0-or-later
// Controls: radio groups, check items, auto-repeat, double clicks, the text field and the scroll
// bar.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/wiz/wiz_test_support.h"

using namespace wiz_test;

namespace {

using ControlsTest = WizFixture;

// Centre of a control of the open dialog.
int centreX(const WizControl* c) {
    // Control positions are relative to their dialog, so its corner is added. A control at x = 10,
    // 60 wide, in a dialog opened at 20 has its centre at 20 + 10 + 30 = 60.
    return wizState.dialog->x + c->x + c->width / 2;
}
int centreY(const WizControl* c) {
    return wizState.dialog->y + c->y + c->height / 2;
}

// The group starts with two members pressed, the first and the third, so the click on the second
// has to clear both and not just the one that was selected last. The click answers nullptr because
// the dialog stays open.
TEST_F(ControlsTest, RadioGroupOfThreeKeepsOneSelected) {
    run([this] {
        TestControl r[3];
        for (int i = 0; i < 3; ++i) {
            r[i].init(10, 10 + 15 * i, 60, 11, wiz_key::kTab, int16_t(i));
            r[i].control.group = 0b111;
            r[i].control.behaviour = wiz_behaviour::kActOnPress;
        }
        r[0].control.look |= wiz_look::kFocused | wiz_look::kPressed;
        r[2].control.look |= wiz_look::kPressed;
        chain({&r[0].control, &r[1].control, &r[2].control});
        WizDialog dialog = plainDialog(&r[0].control);
        ASSERT_EQ(openWizDialog(&dialog, 20, 20), 0);
        EXPECT_EQ(click(session, centreX(&r[1].control), centreY(&r[1].control)), nullptr);
        EXPECT_FALSE(r[0].control.look & wiz_look::kPressed);
        EXPECT_TRUE(r[1].control.look & wiz_look::kPressed);
        EXPECT_FALSE(r[2].control.look & wiz_look::kPressed);
        EXPECT_EQ(calls.activations, 1);
        closeWizDialog();
    });
}

// Three presses take the item on, off and on again, each one also calling its activation. The same
// control is then switched to kEndsDialog, and the click answers the control itself instead of
// nullptr.
TEST_F(ControlsTest, CheckItemTogglesOnEveryPress) {
    run([this] {
        TestControl check;
        check.init(10, 10, 60, 11, wiz_key::kTab, 1);
        check.control.toggle = 1;
        check.control.look |= wiz_look::kFocused;
        WizDialog dialog = plainDialog(&check.control);
        ASSERT_EQ(openWizDialog(&dialog, 20, 20), 0);
        const int x = centreX(&check.control), y = centreY(&check.control);
        bool expected = false;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(click(session, x, y), nullptr);
            pump(8);  // no double clicks here
            expected = !expected;
            EXPECT_EQ((check.control.look & wiz_look::kPressed) != 0, expected);
        }
        EXPECT_EQ(calls.activations, 3);
        check.control.behaviour = wiz_behaviour::kEndsDialog;
        EXPECT_EQ(click(session, x, y), &check.control);
        closeWizDialog();
    });
}

// One hold too short for a repeat and one long enough for more than ten.
struct RepeatCase {
    uint32_t heldTicks;
    bool repeatsWhileHeld;
};

// A short hold activates nothing until the release, which then counts as one ordinary click. A
// long hold activates repeatedly while the button is down, and its release must not add a click of
// its own.
TEST_F(ControlsTest, AutoRepeatFiresOnlyWhileHeld) {
    const RepeatCase cases[] = {{2, false}, {25, true}};
    for (const RepeatCase& c : cases) {
        run([&] {
            // Both cases share the counters; without the reset the second would start from the
            // first one's activation.
            calls = Calls{};
            TestControl arrow;
            arrow.init(10, 10, 20, 11, wiz_key::kAutoRepeat, 1);
            arrow.control.look |= wiz_look::kFocused;
            WizDialog dialog = plainDialog(&arrow.control);
            ASSERT_EQ(openWizDialog(&dialog, 20, 20), 0);
            session.setMouse(centreX(&arrow.control), centreY(&arrow.control), true);
            pump(c.heldTicks);
            // Taken before the button goes up, so that repeats and the effect of the release can
            // be told apart.
            const int whileHeld = calls.activations;
            session.setMouse(centreX(&arrow.control), centreY(&arrow.control), false);
            pump(2);
            if (c.repeatsWhileHeld) {
                EXPECT_GT(whileHeld, 10);
                // The release itself activates nothing (the timers of the event that brings
                // it may still repeat once).
                EXPECT_LE(calls.activations, whileHeld + 1);
            } else {
                EXPECT_EQ(whileHeld, 0);
                EXPECT_EQ(calls.activations, 1);
            }
            EXPECT_FALSE(arrow.control.look & wiz_look::kPressed);
            closeWizDialog();
        });
    }
}

// Four clicks, two double clicks: the second and the third each count, because a third click close
// enough to the first counts again. After a pause of 10 ticks the fourth starts afresh and counts
// as single.
TEST_F(ControlsTest, DoubleAndTripleClicks) {
    run([this] {
        TestControl row;
        row.init(10, 10, 60, 11, wiz_key::kTab, 1);
        row.keys.onDoubleClick = countDoubleClick;
        row.control.look |= wiz_look::kFocused;
        WizDialog dialog = plainDialog(&row.control);
        ASSERT_EQ(openWizDialog(&dialog, 20, 20), 0);
        const int x = centreX(&row.control), y = centreY(&row.control);
        click(session, x, y);
        EXPECT_EQ(calls.doubleClicks, 0);
        click(session, x, y);
        EXPECT_EQ(calls.doubleClicks, 1);
        click(session, x, y);  // still within 6 ticks of the first
        EXPECT_EQ(calls.doubleClicks, 2);
        pump(10);
        click(session, x, y);  // the first click of a new pair
        EXPECT_EQ(calls.doubleClicks, 2);
        closeWizDialog();
    });
}

// A dialog holding one focused text field over a caller's buffer.
struct FieldDialog {
    char buffer[32] = {};
    WizTextField field{};
    WizKeys keys{wiz_key::kTab, 0, 0, 0, 0, nullptr, nullptr};
    WizControl control{};
    WizDialog dialog{};

    // The members point at one another: dialog to control, control to field and keys, field to
    // buffer. A copied or moved FieldDialog would still point into the old one, so it is used
    // where it is built. The text is cut at 31 characters, and the zeroed buffer supplies the
    // terminator.
    FieldDialog(const char* text, uint8_t flags, int maxChars) {
        std::strncpy(buffer, text, sizeof buffer - 1);
        field.flags = flags | wiz_field::kFitWidth;
        field.text = buffer;
        field.colour = 0x0F;
        field.maxChars = int16_t(maxChars);
        // A numeric field shows its value rather than the caller's text, so the value has to be
        // set to match.
        if (flags & wiz_field::kNumeric) field.value = wizFieldNumber(text);
        control.x = 10;
        control.y = 10;
        control.width = 150;
        control.height = 11;
        control.look = wiz_look::kPressedNone | wiz_look::kFocused;
        control.kind = wiz_kind::kTextField;
        control.kindData.textField = &field;
        control.keys = &keys;
        dialog = plainDialog(&control);
    }
};

// Types a list of key names into a fresh field and answers its text.
std::string edit(plat::HeadlessSession& session, const char* text, uint8_t flags,
                 std::initializer_list<const char*> keys, int maxChars = 20) {
    FieldDialog d(text, flags, maxChars);
    // This text matches no expected result, so a dialog that fails to open shows up as a failed
    // comparison.
    if (openWizDialog(&d.dialog, 20, 20) != 0) return "<no dialog>";
    for (const char* k : keys) press(session, k);
    closeWizDialog();
    // Holds after any key sequence: the stored length agrees with the terminated text, and the
    // caret never stands beyond it.
    EXPECT_EQ(d.field.length, int(std::strlen(d.buffer)));
    EXPECT_LE(d.field.caret, d.field.length);
    return d.buffer;
}

// keys is just a view of the list written in the table, so a case must not be kept longer than
// that table.
struct EditCase {
    const char* start;
    std::initializer_list<const char*> keys;
    const char* expected;
};

TEST_F(ControlsTest, NumericFieldRules) {
    // A numeric field shows its value; Backspace first clears a "0".
    const EditCase cases[] = {
        {"0", {"Backspace", "-", "1", "2"}, "-12"},
        {"0", {"Backspace", "-", "1", "-", "2"}, "-12"},       // a second '-' is refused
        {"5", {"-"}, "5"},                                     // '-' only at the start
        {"-3", {"Home", "7"}, "-3"},                           // no digit before a leading '-'
        {"12", {"Home", "-"}, "-12"},                          // a '-' put in front later
        {"0", {"Backspace", "1", "a", "2", " ", "3"}, "123"},  // digits and '-' only
        {"0", {"Backspace", "1", "é", "2", "ü", "3"}, "123"},  // no letters above 127 either
        {"123456789", {"0", "1"}, "1234567890"},               // the eleventh is refused
    };
    run([&] {
        for (const EditCase& c : cases) {
            // The room stays at edit's default of 20 characters, so the refusal of an eleventh
            // digit comes from the numeric field's own limit.
            EXPECT_EQ(edit(session, c.start, wiz_field::kNumeric | wiz_field::kCaretToEnd, c.keys),
                      c.expected)
                << c.start;
        }
    });
}

TEST_F(ControlsTest, LineEditing) {
    const EditCase cases[] = {
        {"abc", {"Home", "Backspace"}, "abc"},  // Backspace at the start
        {"abc", {"End", "Delete"}, "abc"},      // Delete at the end
        {"abc", {"Backspace"}, "ab"},
        {"abc", {"Home", "Delete"}, "bc"},
        {"ac", {"Left", "b"}, "abc"},
        {"abc", {"Left", "Left", "Backspace"}, "bc"},
        {"bc", {"Home", "a", "End", "d"}, "abcd"},
        {"", {"Backspace", "Delete", "Left", "Right", "x"}, "x"},
        {"ab", {"Esc", "Ctrl+A", "c"}, "abc"},  // control codes are not text
        {"Zo", {"ë", " ", "M", "ü", "l"}, "Zo\x89 M\x81l"},  // the PC character set's letters
        // é and ü are the codes 0x82 and 0x81, which are no Home and End: they are typed.
        {"abc", {"Left", "é", "ü", "Home", "Ç"}, "\x80" "ab\x82\x81" "c"},
        {"ab", {"ß", "Left", "Delete", "Æ"}, "ab\x92"},
    };
    run([&] {
        for (const EditCase& c : cases) {
            // The caret starts behind the last character. From "ac", Left puts it between the two
            // letters and b is inserted there, giving "abc".
            EXPECT_EQ(edit(session, c.start, wiz_field::kCaretToEnd, c.keys), c.expected)
                << c.start;
        }
    });
}

// Kept outside the test because the field's callback is a plain function and cannot capture
// anything.
std::vector<int> overflows;
void recordOverflow(WizControl*, WizDialog*, uint8_t character) {
    overflows.push_back(character);
}

// With room for four characters, d still fits behind "abc", while e and f go to the callback and
// leave the buffer alone. Right at the end and Left at the start report their own codes through
// the same callback; the Home between them reports nothing.
TEST_F(ControlsTest, OverflowGoesToTheFieldsCallback) {
    run([this] {
        FieldDialog d("abc", wiz_field::kCaretToEnd, 4);
        d.field.onOverflow = recordOverflow;
        ASSERT_EQ(openWizDialog(&d.dialog, 20, 20), 0);
        type(session, "def");
        press(session, "Right");
        press(session, "Home");
        press(session, "Left");
        closeWizDialog();
        EXPECT_STREQ(d.buffer, "abcd");
        EXPECT_EQ(overflows, (std::vector<int>{'e', 'f', wiz_field::kOverflowRight,
                                               wiz_field::kOverflowLeft}));
    });
}

// Runs the dialog loop one turn at a time, so that the caret flag is looked at after each turn and
// no toggle is missed between samples.
TEST_F(ControlsTest, CaretBlinksInTheFocusedField) {
    run([] {
        FieldDialog d("abc", wiz_field::kCaretToEnd, 10);
        ASSERT_EQ(openWizDialog(&d.dialog, 20, 20), 0);
        int toggles = 0;
        bool visible = false;
        const uint32_t start = getTicks();
        WizEvent event{};
        // Subtracting the start keeps the span right even if the tick counter wraps.
        while (getTicks() - start < 50) {
            runWizDialogOnce(&event);
            const bool now = d.field.flags & wiz_field::kCaretVisible;
            if (now != visible) ++toggles;
            visible = now;
        }
        // A toggle whenever more than 4 ticks have passed: every 5 ticks.
        EXPECT_GE(toggles, 9);
        // 50 ticks at one toggle every 5 make 10; one more or less allows for where in the cycle
        // the count starts.
        EXPECT_LE(toggles, 11);
        closeWizDialog();
    });
}

// A vertical scroll bar with 90 pixels of inner height.
struct ScrollDialog {
    WizScrollBar bar{};
    WizKeys keys{0, 0, 0, 0, 0, countActivation, nullptr};
    WizControl control{};
    TestControl other;
    WizDialog dialog{};

    // The bar's 92 rows are the 90 inner ones plus a one-pixel border at the top and the bottom.
    // The bar takes no focus, so a second control is chained in front of it to hold the focus. As
    // in FieldDialog, the members point at one another and the object must stay in place.
    ScrollDialog(int total, int visible, int first = 0) {
        bar.flags = wiz_scroll::kVertical;
        bar.totalY = int16_t(total);
        bar.visibleY = int16_t(visible);
        bar.firstY = int16_t(first);
        bar.colour = 0x77;
        control.x = 100;
        control.y = 5;
        control.width = 12;
        control.height = 92;
        control.look = wiz_look::kPressedNone | wiz_look::kNoFocus;
        control.kind = wiz_kind::kScrollBar;
        control.kindData.scrollBar = &bar;
        control.keys = &keys;
        other.init(10, 10, 30, 11, wiz_key::kTab, 1);
        other.control.look |= wiz_look::kFocused;
        chain({&other.control, &control});
        dialog = plainDialog(&other.control, 150, 110);
    }
};

// The inner height is 90 pixels in all cases; a height of 0 stands for no thumb.
struct ThumbCase {
    int total, visible, first;
    int height, top;  // top relative to the inner top
};

// The height is the visible share of 90 pixels, rounded up and kept between 3 and 90: 6 of 100
// items give 5.4, so 6. The top is the first item's share: 50 of 100 gives 45. Item 999 of 1000
// would give 89, but a 3-pixel thumb has to start at 87 to stay inside.
TEST_F(ControlsTest, ThumbGeometry) {
    const ThumbCase cases[] = {
        {100, 6, 0, 6, 0},                        // ceiling of 540 / 100
        {1000, 6, 0, 3, 0},                       // the 3-pixel minimum
        {1000, 6, 999, 3, 87},                    // moved up to end at the inner bottom
        {100, 6, 50, 6, 45},   {5, 6, 0, 90, 0},  // everything fits
        {0, 6, 0, 0, 0},                          // no items: no thumb
    };
    run([&] {
        for (const ThumbCase& c : cases) {
            ScrollDialog d(c.total, c.visible, c.first);
            ASSERT_EQ(openWizDialog(&d.dialog, 10, 10), 0);
            EXPECT_EQ(d.bar.thumbHeight, c.height) << c.total << " " << c.first;
            if (c.height > 0) {
                // Dialog at 10, bar at 5 inside it, and one pixel of border give the inner top.
                EXPECT_EQ(d.bar.thumbY - (10 + 5 + 1), c.top) << c.total;
            }
            closeWizDialog();
        }
    });
}

// A page is one item less than the visible six, so one item stays in view: 0, 5, 10, then 14
// instead of 15, since 20 - 6 is the last valid start. One page up from there gives 9. Each page
// calls the bar's activation once.
TEST_F(ControlsTest, PagingWithTheScrollBar) {
    run([this] {
        ScrollDialog d(20, 6);
        ASSERT_EQ(openWizDialog(&d.dialog, 10, 10), 0);
        const int x = 10 + 100 + 5;
        click(session, x, 10 + 5 + 80);  // below the thumb
        EXPECT_EQ(d.bar.firstY, 5);
        EXPECT_EQ(calls.activations, 1);
        // Lets the double-click time pass, so that the next press is a separate click.
        pump(8);
        click(session, x, 10 + 5 + 88);
        pump(8);
        click(session, x, 10 + 5 + 88);
        EXPECT_EQ(d.bar.firstY, 14);  // at most total - visible
        pump(8);
        click(session, x, 10 + 5 + 3);  // above the thumb
        EXPECT_EQ(d.bar.firstY, 9);
        EXPECT_EQ(calls.activations, 4);
        closeWizDialog();
    });
}

// The list position follows the thumb during the drag, but the owner's callback runs once, when
// the button goes up. Each mouse state is pumped on its own so that the dialog sees press, moves
// and release in turn.
TEST_F(ControlsTest, DraggingTheThumbTellsTheOwnerAtTheRelease) {
    run([this] {
        ScrollDialog d(100, 6);
        ASSERT_EQ(openWizDialog(&d.dialog, 10, 10), 0);
        const int x = 10 + 100 + 5;
        const int top = d.bar.thumbY;
        // The thumb is held 2 pixels below its top, and that distance has to be kept: moving the
        // mouse 45 pixels moves the thumb's top by 45, not 47.
        session.setMouse(x, top + 2, true);
        pump(1);
        session.setMouse(x, top + 2 + 45, true);
        pump(1);
        EXPECT_EQ(d.bar.thumbY, top + 45);
        // 45 of 90 pixels is half of 100 items.
        EXPECT_EQ(d.bar.firstY, 50);
        EXPECT_EQ(calls.activations, 0);
        session.setMouse(x, 199, true);  // far below: clamped at the bottom
        pump(1);
        // The last valid start is 100 - 6 = 94. Scaling the clamped thumb top of 84 pixels back
        // would give just 93, so the end of the list is worth checking on its own.
        EXPECT_EQ(d.bar.firstY, 94);
        EXPECT_EQ(d.bar.thumbY + d.bar.thumbHeight, 10 + 5 + 1 + 90);
        // The pointer is far below the bar by now; the release must still end the drag and tell
        // the owner.
        session.setMouse(x, 199, false);
        pump(1);
        EXPECT_EQ(calls.activations, 1);
        closeWizDialog();
    });
}

}  // namespace
