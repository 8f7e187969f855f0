// SPDX-License-Identifier: GPL-3.0-or-later
// Screenshots of a message box, an input box with its caret and a dialog with every kind of
// control, on the EGA display and a CGA-class one, written to the build tree for a person to
// look at; the tests check the few pixels that must be right.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>

#include "tests/wiz/wiz_test_support.h"

using namespace wiz_test;

namespace {

// The directory is created on demand, and an existing one is left as it is. Used for writePng,
// which gets a full path, while the script's "shot" command gets a bare file name.
std::string shotPath(const std::string& name) {
    std::filesystem::create_directories(WIZ_SHOTS_DIR);
    return std::string(WIZ_SHOTS_DIR) + "/" + name;
}

// The parameter is the display number passed to tkSetDisplay. Values above 2 count as EGA and the
// rest as CGA-class, a split that suffix(), white() and the test names share, so a new display
// number has to suit all of them.
class ScreensTest : public ::testing::TestWithParam<uint8_t> {
protected:
    ScreensTest() : session(options()) {}

    // Static, because it runs in the constructor's initializer list before `session` exists. It
    // also creates the directory, so that it is there before a script takes its first shot.
    static plat::Options options() {
        plat::Options o;
        o.shotsDir = WIZ_SHOTS_DIR;
        std::filesystem::create_directories(WIZ_SHOTS_DIR);
        return o;
    }

    // Keeps the two displays' pictures apart; with one shared name the second run would overwrite
    // the first.
    std::string suffix() const { return GetParam() > 2 ? "_ega.png" : "_cga.png"; }
    // The plane value expected for white: 15 where pixels have four bits, 3 where they have two.
    uint8_t white() const { return GetParam() > 2 ? 15 : 3; }

    // A backdrop like a game screen: bands of colour.
    void backdrop() {
        for (int y = 0; y < 200; ++y) {
            // Bands are 25 rows high and six codes repeat: rows 0 to 24 get 0x11, rows 125 to 149
            // get 0x66, and row 150 starts again at 0x11. Multiplying by 0x11 puts the same digit
            // in both halves of the code.
            const WizColourCode band = static_cast<WizColourCode>(0x11 * (1 + (y / 25) % 6));
            setWizColour(band);
            tkPenMode(kTkCopy);
            const TkRect row{0, int16_t(y), 319, int16_t(y + 1)};
            tkPaintRect(&row);
        }
    }

    plat::HeadlessSession session;
};

TEST_P(ScreensTest, MessageBox) {
    const std::string name = "message_box" + suffix();
    // Queued before the run because showMessageBox does not return until the box is answered: the
    // script has to take the picture while the box is up and then press Enter to end it.
    session.script("wait 4\nshot " + name + "\nkey Enter\nwait 5\n");
    const int status = session.run([&] {
        tkSetDisplay(GetParam());
        backdrop();
        const char* lines[] = {"Do you want to save", "the changes to your file?", "Quorbix"};
        const uint16_t aligns[] = {wiz_align::kLeft, wiz_align::kLeft, wiz_align::kRight};
        EXPECT_EQ(showMessageBox(60, 50, lines, aligns, 3, "Cancel", "Save", 0, nullptr), 1);
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(std::filesystem::exists(std::string(WIZ_SHOTS_DIR) + "/" + name));
}

TEST_P(ScreensTest, InputBoxWithCaret) {
    const int status = session.run([&] {
        tkSetDisplay(GetParam());
        backdrop();
        setMessageBoxFlags(wiz_dialog::kSaveUnder | wiz_dialog::kCentreX | wiz_dialog::kCentreY);
        const char* lines[] = {"Please type your name:"};
        const uint16_t aligns[] = {wiz_align::kCentre};
        // Twelve characters, the limit passed to showInputBox, plus the terminating zero. The box
        // edits this array in place.
        char name[13] = "Ada";
        // The typed letters land after "Ada", so the caret starts at the end of the text. Left
        // then moves it between "L" and "o" without changing the text, which puts the caret inside
        // the name in the picture.
        session.script("wait 3\ntype \"Lo\"\nkey Left\nwait 3\nshot input_box" + suffix() +
                       "\nkey Enter\nwait 5\n");
        EXPECT_EQ(showInputBox(0, 0, lines, aligns, 1, name, 12, "Cancel", "OK", nullptr), 1);
        EXPECT_STREQ(name, "AdaLo");
    });
    EXPECT_EQ(status, 0);
}

// Every kind of control in one dialog.
struct Showcase {
    // The records below point at one another (dialog to shapes, shapes to points, controls to
    // labels), so a Showcase must stay where it was built: a copy would still point into the
    // original. It must also outlive the open dialog.
    static constexpr int kW = 240, kH = 160;
    WizPoint outer[5], inner[5];
    WizShape innerShape{}, outerShape{};
    WizLabel title{0, 0x0F, kTkCopy, 0, 0, "Every control", nullptr};

    TestControl ok, cancel, checks[2], radios[3], aligned[3];
    WizLabel okLabel{}, cancelLabel{}, checkLabels[2]{}, radioLabels[3]{}, alignedLabels[3]{};
    WizPoint okFocus[5];
    WizShape okFocusShape{};
    // `cross` is indexed by check box, then stroke, then end point of the stroke.
    WizPoint box[2][5], cross[2][2][2];
    WizShape boxShape[2]{}, crossShapes[2][2]{};

    char text[16] = "Quorbix";
    WizTextField field{};
    WizKeys fieldKeys{wiz_key::kTab, 0, 0, 0, 0, nullptr, nullptr};
    WizControl fieldControl{};
    WizPoint fieldFrame[5];
    WizShape fieldShape{};

    WizScrollBar bar{};
    WizControl barControl{};
    WizPoint barFrame[5];
    WizShape barShape{};
    WizKeys barKeys{0, 0, 0, 0, 0, nullptr, nullptr};

    // Must start as zeros, since buildPicture ORs pixels in. The EGA arrow takes 32 of these bytes
    // and the CGA one 16.
    std::array<uint8_t, 64> arrowPixels{};
    TkBitmap arrowBitmap{};
    WizPicture arrow{};

    WizDialog dialog{};

    // Five points for four corners: the last repeats the first to close the outline. Here w and h
    // are the far corner's coordinates, not pixel counts, so a 12-pixel-wide control whose outline
    // ends on its last column passes 11.
    static void frame(WizPoint (&p)[5], int w, int h) {
        p[0] = {0, 0};
        p[1] = {int16_t(w), 0};
        p[2] = {int16_t(w), int16_t(h)};
        p[3] = {0, int16_t(h)};
        p[4] = p[0];
    }
    // The shape refers to `points` without copying them, so they have to live as long as the
    // shape. `next` links a further shape behind this one.
    static WizShape shapeOf(const WizPoint* points, int count, WizShape* next = nullptr,
                            WizColourCode colour = kWizNormalColour) {
        return WizShape{0, 0, colour, 0, kTkCopy, uint8_t(count), points, next, 1, 1};
    }
    // Call after init(), which resets the whole control and would drop the label. Just the
    // alignment bits of `look` are replaced; the label's position goes back to 0, 0, so an own
    // position has to be set afterwards.
    static void labelled(TestControl& c, WizLabel& label, const char* text, uint16_t align) {
        label = WizLabel{0, 0x0F, kTkCopy, 0, 0, text, nullptr};
        c.control.label = &label;
        c.control.look = uint16_t((c.control.look & ~wiz_look::kAlignMask) | align);
    }

    void buildButtons() {
        ok.init(20, 135, 50, 11, wiz_key::kTab, 1);
        cancel.init(90, 135, 50, 11, wiz_key::kTab, 2);
        labelled(ok, okLabel, "OK", wiz_look::kAlignCentre);
        labelled(cancel, cancelLabel, "Cancel", wiz_look::kAlignCentre);
        // The focus outline lies one pixel outside the button: from -1 to 51 around a width of 50,
        // and from -1 to 11 around a height of 11. Points are relative to the control, so both
        // buttons, being the same size, can share one shape.
        WizPoint(&f)[5] = okFocus;
        f[0] = {-1, -1};
        f[1] = {51, -1};
        f[2] = {51, 11};
        f[3] = {-1, 11};
        f[4] = f[0];
        okFocusShape = shapeOf(okFocus, 5);
        for (TestControl* b : {&ok, &cancel}) {
            b->control.look |= wiz_look::kFocusShapes;
            b->control.focusLook.shapes = &okFocusShape;
        }
        ok.control.look |= wiz_look::kFocused;
    }

    void buildChecks() {
        const char* names[2] = {"Sound", "Records"};
        for (int i = 0; i < 2; ++i) {
            TestControl& c = checks[i];
            c.init(10, 22 + 13 * i, 70, 11, wiz_key::kTab, int16_t(10 + i));
            frame(box[i], 8, 8);
            boxShape[i] = shapeOf(box[i], 5);
            // Replaces the full-size frame that init() installed, leaving an 8-pixel box at the
            // left of the control as its normal look. The two strokes below cross inside that box
            // and form the pressed look.
            c.control.normalLook.shapes = &boxShape[i];
            cross[i][0][0] = {2, 2};
            cross[i][0][1] = {6, 6};
            cross[i][1][0] = {6, 2};
            cross[i][1][1] = {2, 6};
            crossShapes[i][1] = shapeOf(cross[i][1], 2);
            crossShapes[i][0] = shapeOf(cross[i][0], 2, &crossShapes[i][1]);
            c.control.pressedLook.shapes = &crossShapes[i][0];
            c.control.toggle = 1;
            labelled(c, checkLabels[i], names[i], wiz_look::kAlignAllOwn);
            // Starts the text four pixels beyond the box's right edge at 8. This has to follow
            // labelled(), which sets x to 0.
            checkLabels[i].x = 12;
            c.control.look |= wiz_look::kPressedShapes | wiz_look::kNoFocus;
        }
        checks[0].control.look |= wiz_look::kPressed;
    }

    void buildRadios() {
        const char* names[3] = {"Horizontal", "Vertical", "Mixed"};
        for (int i = 0; i < 3; ++i) {
            TestControl& c = radios[i];
            c.init(10, 52 + 13 * i, 70, 11, wiz_key::kTab, int16_t(20 + i));
            labelled(c, radioLabels[i], names[i], wiz_look::kAlignLeft);
            // Bits 4, 5 and 6 stand for the radio items because two buttons and two check boxes
            // precede them in the constructor's chain() call. Reordering or inserting controls
            // there means changing this mask too.
            c.control.group = 0b111u << 4;  // their places in the list
            c.control.behaviour = wiz_behaviour::kActOnPress;
        }
        radios[1].control.look |= wiz_look::kPressed;
    }

    void buildAligned() {
        const char* names[3] = {"Left", "Centre", "Right"};
        const uint16_t aligns[3] = {wiz_look::kAlignLeft, wiz_look::kAlignCentre,
                                    wiz_look::kAlignRight};
        for (int i = 0; i < 3; ++i) {
            aligned[i].init(90, 22 + 13 * i, 80, 11, 0, int16_t(30 + i));
            labelled(aligned[i], alignedLabels[i], names[i], aligns[i]);
            aligned[i].control.look |= wiz_look::kNoFocus | wiz_look::kPressedNone;
        }
    }

    void buildField() {
        field.flags = wiz_field::kFitWidth | wiz_field::kCaretToEnd;
        field.text = text;
        field.colour = 0x0F;
        // One less than the size of `text`, which leaves room for the terminating zero.
        field.maxChars = 15;
        frame(fieldFrame, 80, 10);
        fieldShape = shapeOf(fieldFrame, 5);
        fieldControl.x = 90;
        fieldControl.y = 65;
        fieldControl.width = 80;
        fieldControl.height = 11;
        fieldControl.look = wiz_look::kPressedNone;
        fieldControl.kind = wiz_kind::kTextField;
        fieldControl.normalLook.shapes = &fieldShape;
        fieldControl.kindData.textField = &field;
        fieldControl.keys = &fieldKeys;
    }

    void buildScrollBar() {
        bar.flags = wiz_scroll::kVertical;
        bar.totalY = 40;
        bar.visibleY = 6;
        // With 6 of 40 rows visible, the first row can range from 0 to 34, so 10 shows the bar
        // partly scrolled, at neither end.
        bar.firstY = 10;
        bar.colour = 0x88;
        frame(barFrame, 11, 89);
        barShape = shapeOf(barFrame, 5);
        barControl.x = 215;
        barControl.y = 22;
        barControl.width = 12;
        barControl.height = 90;
        barControl.look = wiz_look::kPressedNone | wiz_look::kNoFocus;
        barControl.kind = wiz_kind::kScrollBar;
        barControl.normalLook.shapes = &barShape;
        barControl.kindData.scrollBar = &bar;
        barControl.keys = &barKeys;
    }

    // An 8 x 8 arrow in the display's own pixel format.
    void buildPicture(bool cga) {
        const int rowBytes = cga ? 2 : 4;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                // A downward arrow: columns 3 and 4 form the shaft in all eight rows, and from row
                // 4 the head narrows from columns 1 to 6, through 2 to 5, to 3 and 4.
                const bool set = (x >= 3 && x <= 4) || (y >= 4 && std::abs(x - 3.5) <= 7 - y);
                const int colour = set ? (cga ? 1 : 9) : (cga ? 3 : 15);
                const int at = y * rowBytes + (cga ? x / 4 : x / 2);
                // The leftmost pixel sits in the highest bits. For x 5, y 2, CGA uses byte 5 with
                // shift 4, and EGA uses byte 10 with shift 0.
                const int shift = cga ? 6 - 2 * (x % 4) : (x % 2 ? 0 : 4);
                arrowPixels[at] = uint8_t(arrowPixels[at] | colour << shift);
            }
        }
        arrowBitmap = TkBitmap{0, 0, 0, uint8_t(rowBytes), 0, 0, 8, 8};
        arrow = WizPicture{&arrowBitmap, arrowPixels, kTkCopy, 190, 135, nullptr};
    }

    explicit Showcase(bool cga) {
        frame(outer, kW, kH - 1);
        inner[0] = {2, 2};
        inner[1] = {kW - 2, 2};
        inner[2] = {kW - 2, kH - 3};
        inner[3] = {2, kH - 3};
        inner[4] = inner[0];
        innerShape = shapeOf(inner, 5);
        outerShape = shapeOf(outer, 5, &innerShape);
        // Centres the title by taking its text as 66 pixels wide, giving x 87; a different title
        // needs a different number.
        title.x = (kW - 66) / 2;
        title.y = 15;
        buildButtons();
        buildChecks();
        buildRadios();
        buildAligned();
        buildField();
        buildScrollBar();
        buildPicture(cga);
        // Linking comes after the build steps because init() clears a control's links. The first
        // control here is also the list head given to plainDialog.
        chain({&ok.control, &cancel.control, &checks[0].control, &checks[1].control,
               &radios[0].control, &radios[1].control, &radios[2].control, &aligned[0].control,
               &aligned[1].control, &aligned[2].control, &fieldControl, &barControl});
        dialog = plainDialog(&ok.control, kW, kH);
        dialog.flags = wiz_dialog::kSaveUnder | wiz_dialog::kCentreX | wiz_dialog::kCentreY;
        dialog.shapes = &outerShape;
        dialog.labels = &title;
        dialog.pictures = &arrow;
    }
};

TEST_P(ScreensTest, EveryControl) {
    const int status = session.run([&] {
        tkSetDisplay(GetParam());
        backdrop();
        Showcase show(GetParam() <= 2);
        ASSERT_EQ(openWizDialog(&show.dialog, 0, 0), 0);
        // Select the third radio item and give the field the focus, so its caret shows.
        click(session, show.dialog.x + 30, show.dialog.y + 52 + 26 + 5);
        // The click was at y 83 in the dialog, inside the third item's rows from 78 on. Pressing
        // it must also release the second item, which started pressed, and that exercises the
        // group mask.
        EXPECT_TRUE(show.radios[2].control.look & wiz_look::kPressed);
        EXPECT_FALSE(show.radios[1].control.look & wiz_look::kPressed);
        // buildField leaves the behaviour at zero, so this is set before the click at (120, 70),
        // which falls within the field.
        show.fieldControl.behaviour = wiz_behaviour::kTakesFocus;
        click(session, show.dialog.x + 120, show.dialog.y + 70);
        pump(6);
        EXPECT_EQ(wizState.focus, &show.fieldControl);
        EXPECT_TRUE(show.field.flags & wiz_field::kCaretVisible);
        // No ticks pass between the caret check and this picture, so the caret is in the state
        // just checked.
        session.writePng(shotPath("every_control" + suffix()));
        // The frame is black, the inside white.
        EXPECT_EQ(pixel(show.dialog.x, show.dialog.y), 0);
        // One pixel in from the corner lies between the outer frame at 0 and the inner one at 2,
        // so it shows the dialog's own fill.
        EXPECT_EQ(pixel(show.dialog.x + 1, show.dialog.y + 1), white());
        // Closes while `show` still exists, since the open dialog uses its records.
        closeWizDialog();
    });
    EXPECT_EQ(status, 0);
}

// The generator turns 4 into "Ega" and 2 into "Cga". Test names must be unique, so a second value
// on the same side of 2 would need a name of its own.
INSTANTIATE_TEST_SUITE_P(Displays, ScreensTest, ::testing::Values(4, 2),
                         [](const auto& info) { return info.param > 2 ? "Ega" : "Cga"; });

}  // namespace
