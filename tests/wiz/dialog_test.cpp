// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog stack, opening and closing, the save-under and zoom, DoDialog's failures and the
// parked state of a parent dialog.
#include <gtest/gtest.h>

#include "tests/wiz/wiz_test_support.h"

using namespace wiz_test;

namespace {

// A dialog with one focusable button.
struct OneButtonDialog {
    TestControl button;
    WizDialog dialog{};

    // The control is marked focused before the dialog is opened, because opening takes the
    // starting focus from that bit and DoDialog fails without it. The dialog keeps a pointer to
    // the control inside this same object, so the object must stay in place for as long as the
    // dialog is open.
    explicit OneButtonDialog(uint16_t flags = wiz_dialog::kSaveUnder, int width = 60) {
        button.init(10, 10, 30, 11, wiz_key::kTab | wiz_key::kEnter, 7);
        button.control.look |= wiz_look::kFocused;
        button.control.behaviour = wiz_behaviour::kEndsDialog;
        dialog = plainDialog(&button.control, width, 40);
        // The flags go in last, since the assignment above replaces the whole dialog, flags
        // included.
        dialog.flags = flags;
    }
};

using DialogTest = WizFixture;

TEST_F(DialogTest, NinthNestedDialogFailsAndLeavesTheEightUntouched) {
    run([] {
        paintBackground();
        // One dialog more than the stack holds, so the last one is a valid request that fails for
        // lack of room alone.
        OneButtonDialog dialogs[kWizStackDepth + 1];
        for (int i = 0; i < kWizStackDepth; ++i) {
            ASSERT_EQ(openWizDialog(&dialogs[i].dialog, 10 + 5 * i, 10 + 5 * i), 0);
        }
        const std::vector<uint8_t> before = planeCopy();
        EXPECT_EQ(openWizDialog(&dialogs[kWizStackDepth].dialog, 100, 100), -1);
        EXPECT_EQ(wizError, 1);
        EXPECT_EQ(planeCopy(), before);
        EXPECT_EQ(wizState.dialog, &dialogs[kWizStackDepth - 1].dialog);
        // The index counts down: it equals kWizStackDepth when no dialog is open and drops by one
        // for each open one, so 0 means full.
        EXPECT_EQ(wizStackIndex, 0);
        // Exactly kWizStackDepth closes succeed, which shows that the failed open took no entry.
        // One close more finds an empty stack and reports error 3.
        for (int i = 0; i < kWizStackDepth; ++i) EXPECT_EQ(closeWizDialog(), 0);
        EXPECT_EQ(closeWizDialog(), -1);
        EXPECT_EQ(wizError, 3);
    });
}

TEST_F(DialogTest, NoMemoryForTheSaveBufferPopsTheDialog) {
    session.setAllocationFails("WizDialog");
    run([] {
        // With no flags the parent has no save-under, so it opens although the allocation is set
        // to fail. The child below uses the default kSaveUnder and runs into the failure.
        OneButtonDialog parent(0);
        ASSERT_EQ(openWizDialog(&parent.dialog, 0, 0), 0);
        const std::vector<uint8_t> before = planeCopy();
        OneButtonDialog child;
        EXPECT_EQ(openWizDialog(&child.dialog, 50, 50), -1);
        EXPECT_EQ(wizError, 2);
        // One entry is still in use, the parent's. The child's had to be given back, or the next
        // close would act on a dialog that never appeared.
        EXPECT_EQ(wizStackIndex, kWizStackDepth - 1);
        EXPECT_EQ(wizState.dialog, &parent.dialog);
        EXPECT_EQ(planeCopy(), before);
    });
}

class RestoreTest : public WizFixture, public ::testing::WithParamInterface<uint8_t> {};

// The zoom is drawn in exclusive-or and the save-under gives back every pixel, whatever the
// byte-column alignment of the dialog.
TEST_P(RestoreTest, OpenAndCloseLeaveNoTrace) {
    run(
        [] {
            paintBackground();
            uint8_t* plane = plat::videoPlane();
            // The background pattern uses the values 1 to 7. Here only the two low bits are kept,
            // so that 4 becomes 0 and 7 becomes 3, before the reference copy is taken.
            if (tkCgaClass()) {
                for (int i = 0; i < plat::kPlaneWidth * plat::kPlaneHeight; ++i) plane[i] &= 3;
            }
            const std::vector<uint8_t> before = planeCopy();
            // 16 is a multiple of eight, while 13 and 21 lie five past one. With the width of 97
            // the right edges fall at 110, 113 and 118, none of them a multiple of eight.
            for (int x : {13, 16, 21}) {
                OneButtonDialog box(
                    wiz_dialog::kSaveUnder | wiz_dialog::kZoomOpen | wiz_dialog::kZoomClose, 97);
                ASSERT_EQ(openWizDialog(&box.dialog, x, 31), 0);
                // Without this check the comparison after closing would also pass if the dialog
                // had drawn nothing.
                EXPECT_NE(planeCopy(), before);
                ASSERT_EQ(closeWizDialog(), 0);
                EXPECT_EQ(planeCopy(), before) << "dialog at x " << x;
            }
        },
        GetParam());
}

// The values are display numbers handed to run(); 2 is also the display the colour test further
// down switches to for its cga column.
INSTANTIATE_TEST_SUITE_P(Displays, RestoreTest, ::testing::Values(4, 2));

TEST_F(DialogTest, CentringIsWhatTheTraceReports) {
    run([] {
        OneButtonDialog box(wiz_dialog::kCentreX | wiz_dialog::kCentreY, 100);
        box.dialog.id = 5;
        ASSERT_EQ(openWizDialog(&box.dialog, 3, 4), 0);
        // The position asked for, 3 and 4, is overridden and the result is written back into the
        // dialog. Integer division rounds down: 219 / 2 gives 109 and 159 / 2 gives 79, where 320
        // and 200 would have given 110 and 80.
        EXPECT_EQ(box.dialog.x, (319 - 100) / 2);
        EXPECT_EQ(box.dialog.y, (199 - 40) / 2);
        closeWizDialog();
    });
    const auto opens = session.traceEvents("dialog-open");
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(traceNumber(opens[0], "id"), 5);
    EXPECT_EQ(traceNumber(opens[0], "x"), 109);
    EXPECT_EQ(traceNumber(opens[0], "y"), 79);
    EXPECT_EQ(traceNumber(opens[0], "w"), 100);
    EXPECT_EQ(traceNumber(opens[0], "h"), 40);
    EXPECT_EQ(session.traceEvents("dialog-close").size(), 1u);
}

// Each control in screen coordinates with its label, null where it has none; a label text
// with a quote stays valid JSON.
TEST_F(DialogTest, OpenTraceListsTheControlsWithTheirLabels) {
    run([] {
        OneButtonDialog box(wiz_dialog::kCentreX | wiz_dialog::kCentreY, 100);
        TestControl plain;
        plain.init(50, 20, 20, 9, 0, 8);
        static WizLabel label{0, 0, kTkCopy, 0, 0, "Say \"Go\"", nullptr};
        box.button.control.label = &label;
        // The dialog was built with the button as its first control, so linking the second one
        // behind it is enough for the open to find both.
        chain({&box.button.control, &plain.control});
        ASSERT_EQ(openWizDialog(&box.dialog, 3, 4), 0);
        closeWizDialog();
    });
    const auto opens = session.traceEvents("dialog-open");
    ASSERT_EQ(opens.size(), 1u);
    // The centred dialog lies at 109, 79. The button at 10, 10 inside it is therefore reported at
    // 119, 89, and the plain control at 50, 20 at 159, 99.
    EXPECT_NE(opens[0].find("\"controls\":[{\"id\":7,\"x\":119,\"y\":89,\"w\":30,\"h\":11,"
                            "\"label\":\"Say \\\"Go\\\"\"},{\"id\":8,\"x\":159,\"y\":99,"
                            "\"w\":20,\"h\":9,\"label\":null}]}"),
              std::string::npos)
        << opens[0];
    EXPECT_EQ(session.traceEvents("dialog-close")[0].find("controls"), std::string::npos);
}

TEST_F(DialogTest, DoDialogFailures) {
    run([] {
        // With no dialog open DoDialog reports error 3, the same as closing on an empty stack.
        EXPECT_EQ(DoDialog(), kWizFailed);
        EXPECT_EQ(wizError, 3);
        OneButtonDialog box;
        box.button.control.look &= ~wiz_look::kFocused;
        ASSERT_EQ(openWizDialog(&box.dialog, 10, 10), 0);
        WizControl* result = DoDialog();
        EXPECT_EQ(result, kWizFailed);
        // kWizFailed points to a real control with id -1, so a caller may read the id of any
        // result without testing for failure first.
        EXPECT_EQ(result->id, -1);
        EXPECT_EQ(wizError, 4);
        // The failure for want of a focus leaves the dialog open, and the caller still has to
        // close it.
        EXPECT_EQ(closeWizDialog(), 0);
    });
}

void raiseError(WizEvent*) {
    wizError = 5;
}

TEST_F(DialogTest, AnErrorRaisedInTheCallbackEndsDoDialog) {
    run([] {
        OneButtonDialog box;
        ASSERT_EQ(openWizDialog(&box.dialog, 10, 10), 0);
        // The test scripts no input, so the error left by the callback is the only thing that can
        // end the loop.
        EXPECT_EQ(DoDialog(raiseError), kWizFailed);
        EXPECT_EQ(wizError, 5);
        closeWizDialog();
    });
}

TEST_F(DialogTest, DoDialogAnswersTheEndingControl) {
    session.script("wait 2\nkey Enter\nwait 5\n");
    run([] {
        OneButtonDialog box;
        ASSERT_EQ(openWizDialog(&box.dialog, 10, 10), 0);
        WizControl* result = DoDialog();
        // DoDialog answers with the control itself and does not close the dialog; that stays with
        // the caller.
        EXPECT_EQ(result, &box.button.control);
        EXPECT_EQ(calls.activations, 1);
        closeWizDialog();
    });
}

TEST_F(DialogTest, ClosingAChildGivesTheParentItsOwnFocusBack) {
    run([this] {
        TestControl a, b;
        a.init(10, 10, 30, 11, wiz_key::kTab, 1);
        b.init(50, 10, 30, 11, wiz_key::kTab, 2);
        a.control.look |= wiz_look::kFocused;
        chain({&a.control, &b.control});
        WizDialog parent = plainDialog(&a.control);
        ASSERT_EQ(openWizDialog(&parent, 0, 0), 0);
        // The focus is moved off its starting control first. Otherwise a close that merely went
        // back to the initially focused control would pass as well.
        press(session, "Tab");
        ASSERT_EQ(wizState.focus, &b.control);

        TestControl c, d;
        c.init(10, 10, 30, 11, wiz_key::kTab, 3);
        d.init(50, 10, 30, 11, wiz_key::kTab, 4);
        c.control.look |= wiz_look::kFocused;
        chain({&c.control, &d.control});
        WizDialog child = plainDialog(&c.control, 100, 40);
        ASSERT_EQ(openWizDialog(&child, 60, 60), 0);
        press(session, "Tab");
        EXPECT_EQ(wizState.focus, &d.control);

        ASSERT_EQ(closeWizDialog(), 0);
        EXPECT_EQ(wizState.dialog, &parent);
        EXPECT_EQ(wizState.first, &a.control);
        EXPECT_EQ(wizState.last, &b.control);
        EXPECT_EQ(wizState.focus, &b.control);
        // The Tab wraps from b to a, so the parent's list of controls is in use again and not just
        // its focus pointer.
        press(session, "Tab");
        EXPECT_EQ(wizState.focus, &a.control);
        closeWizDialog();
    });
}

TEST_F(DialogTest, ScreenDialogNeedsAFocusedControl) {
    run([] {
        TestControl a;
        a.init(10, 10, 30, 11, wiz_key::kTab, 1);
        EXPECT_EQ(openScreenDialog(&a.control, nullptr, nullptr, nullptr, 0xFF, 0x18), -1);
        EXPECT_EQ(wizError, 4);
        // The failed open leaves the stack empty.
        EXPECT_EQ(wizStackIndex, kWizStackDepth);

        // The pattern's value at 200, 150 is (66 + 75) % 7 + 1 = 2, which a filled dialog would
        // paint over.
        paintBackground();
        a.control.look |= wiz_look::kFocused;
        ASSERT_EQ(openScreenDialog(&a.control, nullptr, nullptr, nullptr, 0xFF, 0x18), 0);
        EXPECT_EQ(wizState.focus, &a.control);
        EXPECT_EQ(wizState.dialog->width, 319);
        EXPECT_EQ(wizState.dialog->height, 199);
        // No fill: the background stays around the control.
        EXPECT_EQ(pixel(200, 150), (200 / 3 + 150 / 2) % 7 + 1);
        EXPECT_EQ(closeWizDialog(), 0);
    });
}

struct ColourCase {
    WizColourCode code;
    uint8_t ega;
    uint8_t cga;
};

TEST_F(DialogTest, ColourCodesResolvePerDisplayClass) {
    const ColourCase cases[] = {
        {0x00, 0x00, 0x00}, {0x44, 0x44, 0xAA}, {0xFF, 0xFF, 0xFF}, {0x77, 0x77, 0x55},
        {0x11, 0x11, 0x55}, {0x22, 0x22, 0xAA}, {0x0F, 0x0F, 0xFF}, {0x8E, 0x8E, 0xAA},
    };
    run([&] {
        // The unary plus makes a code of character size print as a number when a check fails.
        for (const ColourCase& c : cases) EXPECT_EQ(resolveWizColour(c.code), c.ega) << +c.code;
        // The special codes follow the defaults when a screen changes them.
        wizColours.normal = 0x11;
        // Code 0 is not a colour of its own but stands for wizColours.normal, so it follows the
        // change at once.
        EXPECT_EQ(resolveWizColour(0), 0x11);
        // The defaults must be back before the second pass, since the 0x00 row would otherwise
        // still follow 0x11.
        wizColours = WizColours{};
        tkSetDisplay(2);
        for (const ColourCase& c : cases) EXPECT_EQ(resolveWizColour(c.code), c.cga) << +c.code;
    });
}

}  // namespace
