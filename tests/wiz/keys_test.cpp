// SPDX-License-Identifier: GPL-3.0-or-later
// Focus movement, hot keys and activation by Enter and Space.
#include <gtest/gtest.h>

#include "tests/wiz/wiz_test_support.h"

using namespace wiz_test;

namespace {

using KeysTest = WizFixture;

// Four controls in a row; the first holds the focus.
struct Row {
    TestControl c[4];
    WizDialog dialog{};

    Row() {
        for (int i = 0; i < 4; ++i) c[i].init(10 + 40 * i, 20, 30, 11, wiz_key::kTab, int16_t(i));
        c[0].control.look |= wiz_look::kFocused;
        chain({&c[0].control, &c[1].control, &c[2].control, &c[3].control});
        dialog = plainDialog(&c[0].control);
    }
    WizControl* at(int i) { return &c[i].control; }
};

TEST_F(KeysTest, TabWithASingleControlDoesNothing) {
    run([this] {
        TestControl only;
        only.init(10, 10, 30, 11, wiz_key::kTab, 1);
        only.control.look |= wiz_look::kFocused;
        WizDialog dialog = plainDialog(&only.control);
        ASSERT_EQ(openWizDialog(&dialog, 0, 0), 0);
        session.pressKey(key("Tab"));
        WizEvent event{};
        EXPECT_EQ(runWizDialogOnce(&event), nullptr);
        // Not consumed: the screen's own loop may use the key.
        EXPECT_EQ(event.kind, kEventKey);
        EXPECT_EQ(wizState.focus, &only.control);
        closeWizDialog();
    });
}

// Shift+Tab (the back tab: scan code 15, no character) walks the same controls backward.
TEST_F(KeysTest, TabAndShiftTabSkipDisabledAndUnreachableControlsAndWrap) {
    run([this] {
        Row row;
        row.c[1].control.look |= wiz_look::kDisabled;
        row.c[2].keys.mask = wiz_key::kDown;  // not reachable by Tab
        ASSERT_EQ(openWizDialog(&row.dialog, 0, 0), 0);
        press(session, "Tab");
        EXPECT_EQ(wizState.focus, row.at(3));
        EXPECT_TRUE(row.at(3)->look & wiz_look::kFocused);
        EXPECT_FALSE(row.at(0)->look & wiz_look::kFocused);
        press(session, "Tab");
        EXPECT_EQ(wizState.focus, row.at(0));
        session.pressKey(key("Shift+Tab"));
        WizEvent event{};
        EXPECT_EQ(runWizDialogOnce(&event), nullptr);
        EXPECT_EQ(event.kind, kEventNone);  // consumed
        EXPECT_EQ(wizState.focus, row.at(3));
        EXPECT_FALSE(row.at(0)->look & wiz_look::kFocused);
        press(session, "Shift+Tab");
        EXPECT_EQ(wizState.focus, row.at(0));
        // Up goes backward among controls with the Up bit only; Down forward with Down.
        row.c[2].keys.mask = wiz_key::kDown | wiz_key::kUp;
        press(session, "Up");
        EXPECT_EQ(wizState.focus, row.at(2));
        press(session, "Down");
        EXPECT_EQ(wizState.focus, row.at(2));  // the only control with the Down bit
        closeWizDialog();
    });
}

TEST_F(KeysTest, ControlsThatNeverTakeTheFocusAreSkipped) {
    run([this] {
        Row row;
        row.c[1].control.look |= wiz_look::kNoFocus;
        ASSERT_EQ(openWizDialog(&row.dialog, 0, 0), 0);
        press(session, "Tab");
        EXPECT_EQ(wizState.focus, row.at(2));
        closeWizDialog();
    });
}

TEST_F(KeysTest, HotKeysActivateEnabledControls) {
    run([this] {
        Row row;
        WizKeys& hot = row.c[2].keys;
        hot.mask |= wiz_key::kHotKeys;
        hot.hotKey1 = 'q';
        hot.hotKey2 = plat::scan::kF2;
        hot.hotKey2Extended = 1;
        row.at(2)->behaviour = wiz_behaviour::kEndsDialog;
        ASSERT_EQ(openWizDialog(&row.dialog, 0, 0), 0);
        EXPECT_EQ(press(session, "q"), row.at(2));
        EXPECT_EQ(press(session, "F2"), row.at(2));
        EXPECT_EQ(calls.activations, 2);
        // An ASCII code does not match a scan-code hot key with the same number.
        session.pressKey(plat::scan::kF2);  // character 0x3C '<' with no scan code
        EXPECT_EQ(pump(1), nullptr);
        row.at(2)->look |= wiz_look::kDisabled;
        EXPECT_EQ(press(session, "q"), nullptr);
        EXPECT_EQ(calls.activations, 2);
        closeWizDialog();
    });
}

TEST_F(KeysTest, EnterAndSpaceActivateTheFocusWhenItsMaskSaysSo) {
    run([this] {
        Row row;
        row.c[0].keys.mask |= wiz_key::kEnter;
        row.at(0)->behaviour = wiz_behaviour::kEndsDialog;
        ASSERT_EQ(openWizDialog(&row.dialog, 0, 0), 0);
        EXPECT_EQ(press(session, "Space"), nullptr);
        EXPECT_EQ(calls.activations, 0);
        EXPECT_EQ(press(session, "Enter"), row.at(0));
        EXPECT_EQ(calls.activations, 1);
        // A momentary button is released again after activation.
        EXPECT_FALSE(row.at(0)->look & wiz_look::kPressed);
        row.c[0].keys.mask = wiz_key::kSpace;
        EXPECT_EQ(press(session, "Enter"), nullptr);
        EXPECT_EQ(press(session, "Space"), row.at(0));
        closeWizDialog();
    });
}

}  // namespace
