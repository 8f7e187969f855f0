// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs' overflow lines: a push button's label wider than the button's inside, a label
// beyond its dialog's frame; nothing for labels that fit.
#include <gtest/gtest.h>

#include <string>

#include "tests/wiz/wiz_test_support.h"
#include "wiz/wiz_parts.h"

using namespace wiz_test;

namespace {

plat::Options withOverflowLines() {
    plat::Options o;
    o.traceOverflow = true;
    return o;
}

struct DialogOverflow : ::testing::Test {
    plat::HeadlessSession session{withOverflowLines()};

    // Opens a 100 x 60 dialog at (20, 20) with a 40-pixel button labelled `buttonText` and a
    // dialog label `labelText` at x 10, then closes it; answers the overflow lines.
    std::vector<std::string> overflowsOf(const char* buttonText, const char* labelText,
                                         uint16_t look = kWizButtonLook) {
        session.run([&] {
            tkSetDisplay(4);
            WizButton button;
            button.build(1, 10, 40, 40, kWizButtonHeight, buttonText, kWizButtonKeys);
            button.control.look = look;
            button.setFocus(true);
            WizLabel label{0, 0, kTkCopy, 10, 20, labelText, nullptr};
            WizDialog dialog = makeWizDialog(1, 100, 60, 0);
            dialog.controls = &button.control;
            dialog.labels = &label;
            ASSERT_EQ(openWizDialog(&dialog, 20, 20), 0);
            closeWizDialog();
        });
        return session.traceEvents("overflow");
    }
};

TEST_F(DialogOverflow, LabelsThatFitAreNotReported) {
    // "Enter it" is 38 pixels, the button's inside less a clear column each side.
    EXPECT_TRUE(overflowsOf("Enter it", "A label in a dialog.").empty());
}

TEST_F(DialogOverflow, AButtonLabelWiderThanTheButton) {
    const auto lines = overflowsOf("Abbrechen", "Fits");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(R"("place":"button","text":"Abbrechen","width":)" +
                            std::to_string(tkTextWidth("Abbrechen")) + R"(,"room":38)"),
              std::string::npos)
        << lines[0];
}

// The date picker's fields are framed labels that are not pressed.
TEST_F(DialogOverflow, ALabelWiderThanTheFieldItIsCentredIn) {
    const auto lines =
        overflowsOf("Septiembre", "Fits", wiz_look::kFocusShapes | wiz_look::kAlignCentre);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(R"("place":"button","text":"Septiembre")"), std::string::npos)
        << lines[0];
}

TEST_F(DialogOverflow, ADialogLabelBeyondTheFrame) {
    // 92 pixels from x 30 in a dialog whose frame ends at x 120.
    const auto lines = overflowsOf("OK", "A label in its dialog");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(R"("place":"dialog","text":"A label in its dialog","width":92)"),
              std::string::npos);
    EXPECT_NE(lines[0].find(R"("room":91)"), std::string::npos) << lines[0];
}

}  // namespace
