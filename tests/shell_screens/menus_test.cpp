// SPDX-License-Identifier: GPL-3.0-or-later
// The Toolkit's menus: the built-in bars, the bar and its titles, mouse and keyboard tracking,
// item states, and what a pull-down leaves behind.
#include "toolkit/menus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/runner.h"
#include "toolkit/toolkit.h"

namespace {

// Checks the menus by running them headlessly and reading back the display plane, results and
// flags. The fixture chooses a display, opens the Toolkit, paints a patterned background and draws
// bar 2 over it; most tests then feed a script of mouse or key events through select, which runs
// tkMenuSelect inside the session. Snapshots of the plane taken before and after show whether a
// closed pull-down or a title highlight left pixels behind. Menu ids and item numbers count from
// 1, while title ranges, pull-down boxes and tkMenuKey take indexes from 0, so menu 4 is index 3.
std::vector<uint8_t> planeCopy() {
    const uint8_t* plane = plat::videoPlane();
    return {plane, plane + plat::kPlaneWidth * plat::kPlaneHeight};
}

// Reads one byte per pixel, row after row, so x must stay below kPlaneWidth and y below
// kPlaneHeight.
uint8_t pixel(int x, int y) {
    return plat::videoPlane()[y * plat::kPlaneWidth + x];
}

// A busy background (in the display's own pixel values) so that anything left behind shows.
void paintBackground() {
    uint8_t* plane = plat::videoPlane();
    // A CGA class display holds two-bit pixel values, the others four-bit ones, so the pattern
    // must not exceed 3 or 15.
    const uint8_t mask = tkCgaClass() ? 3 : 15;
    for (int i = 0; i < plat::kPlaneWidth * plat::kPlaneHeight; ++i) {
        // Before masking the values run from 1 to 7, in runs of three pixels, so on EGA the
        // background never holds the bar's value 8. Pixel (319, 10) is i = 3519: (1173 + 5) % 7 +
        // 1 = 3.
        plane[i] = static_cast<uint8_t>(((i / 3 + i / 640) % 7 + 1) & mask);
    }
}

// Packs a choice as tkMenuSelect answers it: menu id in the low byte, item number in the high
// byte. Menu 1, item 12 gives 0x0C01; 0 means nothing was chosen.
uint16_t choice(int menu, int item) {
    return static_cast<uint16_t>(menu | (item << 8));
}

// A session on an EGA display with bar 2 drawn over a busy background.
class Menus : public ::testing::Test {
protected:
    // Derived fixtures pass another display value here, since SetUp reads display_ before any test
    // body can run.
    explicit Menus(uint8_t display = 4) : display_(display) {}
    void SetUp() override {
        tkSetDisplay(display_);
        initPort(&port_);
        tkSetPort(&port_);
        tkOpen();
        tkSelectMenuBar(2);
        // The background goes in before the bar, because it fills the whole plane and would wipe
        // out a bar already drawn.
        paintBackground();
        tkDrawMenuBar();
    }
    // Runs one tkMenuSelect against the script; answers its result.
    uint16_t select(const std::string& script, int keyboardMenu = -1) {
        EXPECT_TRUE(session_.script(script));
        // A value that stands for neither a choice nor 0, so a run that stops before the
        // assignment below cannot pass for one where nothing was chosen.
        uint16_t result = 0xFFFF;
        session_.run([&] {
            // Arming comes just before tkMenuSelect and inside the session. The default of -1
            // skips it and leaves the menu to the mouse.
            if (keyboardMenu >= 0) tkMenuKey(static_cast<uint16_t>(keyboardMenu));
            result = tkMenuSelect();
        });
        return result;
    }
    // Aims four pixels inside the title, so the point belongs to this title and not to its left
    // neighbour: index 0 starts at 1 and gives 5.
    int16_t titleX(int index) { return tkMenuTitleRange(index).left + 4; }

    plat::HeadlessSession session_;
    uint8_t display_;
    // A member rather than a local of SetUp, so that the address handed to tkSetPort stays valid
    // through the test body.
    TkPort port_{};
};

// Fixes the type at int, as std::max needs both of its arguments to have one type.
int textWidth(const char* text) {
    return tkTextWidth(text);
}

TEST_F(Menus, BuiltInBarsHoldTheirItems) {
    struct Expected {
        int bar;
        std::vector<int> counts;
    };
    for (const Expected& e : {Expected{1, {12, 3}}, Expected{2, {12, 9, 8, 10}}}) {
        tkSelectMenuBar(static_cast<uint16_t>(e.bar));
        const MenuBar& bar = tkCurrentMenuBar();
        // An assertion that stops the test, because the loop below indexes bar.menus by the
        // expected count.
        ASSERT_EQ(bar.count, static_cast<int16_t>(e.counts.size())) << e.bar;
        for (size_t m = 0; m < e.counts.size(); ++m) {
            // Ids are the index plus 1; the low byte of a choice relies on this.
            EXPECT_EQ(bar.menus[m].id, static_cast<int16_t>(m + 1));
            EXPECT_EQ(bar.menus[m].items->count, e.counts[m]) << "bar " << e.bar << " menu " << m;
        }
    }
    // Numbers without a built-in bar select an empty one, and tkMenuSelect then has to return 0 by
    // itself, as no script is running to end it.
    for (int empty : {0, 3, 9, 10, 200}) {
        tkSelectMenuBar(static_cast<uint16_t>(empty));
        EXPECT_EQ(tkCurrentMenuBar().count, 0) << empty;
        EXPECT_EQ(tkMenuSelect(), 0);
    }
}

// The shown texts are made from the labels at run time; in English they are the bars' texts
// as they always were, with the same padding before each shortcut and the same dashes.
TEST_F(Menus, ShownTextsKeepTheirEnglishPadding) {
    // The dashes belong to the expected texts: 15 in bar 1, 16 in the first two menus of bar 2,
    // with other lengths written out where they occur.
    const std::string dashes15(15, '-'), dashes16(16, '-');
    const std::vector<std::vector<std::vector<std::string>>> bars = {
        {{" File \x07", "New               ^N", "Open              ^O", "Save              ^S",
          "Save as...        ^A", dashes15, "View File", "Print File         ^P", "Print Test",
          "Print Random Test", dashes15, "QRBX", "Quit                ^Q"},
         {" Edit \x08", "Insert   ^I", "Delete   ^D", "Undo    ^U"}},
        {{" File \x07", "New Student", dashes16, "Record Keeping", dashes16, "View Record File",
          "Delete Record File", dashes16, "Save Menu Defaults", dashes16, "About...",
          "Editor              ^E", "Quit                 ^Q"},
         {" Activity \x08", "Start", "Stop              Esc", dashes16, "View Problems   ^V",
          dashes16, "Options            ^O", "Sound              ^S", "Check              ^C",
          "Undo               ^U"},
         {" Subject \x09", "Addition", "Subtraction", "Multiplication", "Division",
          "Fractions, Decimals, Percents", "Review", std::string(25, '-'), "Your Data"},
         {" Level \x0A", "Level 1", "Level 2", "Level 3", "Level 4", "Level 5", "Level 6",
          std::string(8, '-'), "Mixed", "Vertical", "Horizontal"}}};
    for (int number : {1, 2}) {
        tkSelectMenuBar(static_cast<uint16_t>(number));
        const MenuBar& bar = tkCurrentMenuBar();
        const auto& menus = bars[static_cast<size_t>(number - 1)];
        ASSERT_EQ(bar.count, static_cast<int16_t>(menus.size()));
        for (size_t m = 0; m < menus.size(); ++m) {
            EXPECT_EQ(bar.menus[m].title, menus[m][0]);
            // Entry 0 of each expected list is the title, so the items number one less than the
            // list and item k sits at items[k - 1].
            ASSERT_EQ(bar.menus[m].items->count, menus[m].size() - 1);
            for (size_t k = 1; k < menus[m].size(); ++k)
                EXPECT_EQ(bar.menus[m].items->items[k - 1].text, menus[m][k]) << number << m << k;
        }
    }
}

TEST_F(Menus, SeparatorsAreNeverSelectableAndShortcutsEndAtTheRightEdge) {
    // Item numbers, from 1, of the dashed lines in the four menus of bar 2. The File menu has them
    // at 2, 4, 7 and 9.
    const std::vector<std::vector<int>> separators = {{2, 4, 7, 9}, {3, 5}, {7}, {7}};
    const MenuBar& bar = tkCurrentMenuBar();
    for (int m = 0; m < bar.count; ++m) {
        const MenuItems& items = *bar.menus[m].items;
        int widest = 0;
        for (int k = 0; k < items.count; ++k)
            widest = std::max(widest, textWidth(items.items[k].text));
        for (int k = 1; k <= items.count; ++k) {
            const MenuItem& item = items.items[k - 1];
            const bool isSeparator =
                std::find(separators[m].begin(), separators[m].end(), k) != separators[m].end();
            EXPECT_EQ((item.flags & menu_flag::kNeverSelectable) != 0, isSeparator) << item.text;
            EXPECT_LE(textWidth(item.text), widest);
            const std::string text = item.text;
            if (text.find("^") != std::string::npos || text.find("Esc") != std::string::npos) {
                // Padding is made of whole characters, so a shortcut may miss the edge by up to
                // three pixels: with a widest text of 100, widths 97 to 100 pass.
                EXPECT_GE(textWidth(item.text), widest - 3) << text;
            }
        }
    }
}

TEST_F(Menus, BarStripAndTitleRanges) {
    for (int x = 0; x < 320; ++x) EXPECT_EQ(pixel(x, 0), 8) << x;
    // Row 9 is the bar's last; the row below must still show the background, whose values stop at
    // 7.
    EXPECT_EQ(pixel(319, 9), 8);
    EXPECT_NE(pixel(319, 10), 8);  // the bar ends at row 9
    EXPECT_EQ(tkMenuTitleRange(0).left, 1);
    const MenuBar& bar = tkCurrentMenuBar();
    for (int i = 0; i < bar.count; ++i) {
        const TkTitleRange range = tkMenuTitleRange(i);
        // A title's range is its text plus 12 pixels of margin.
        EXPECT_EQ(range.right - range.left, textWidth(bar.menus[i].title) + 12);
        if (i > 0) {
            // Ranges touch without gap or overlap, so a point along the titles belongs to one menu
            // at most.
            EXPECT_EQ(range.left, tkMenuTitleRange(i - 1).right);
        }
    }
}

TEST_F(Menus, PullDownGeometry) {
    const TkRect file = tkPullDownRect(0);
    EXPECT_EQ(file.left, 1);
    EXPECT_EQ(file.top, 10);
    // Items are 8 rows high and start at row 12, two rows below the top of the box, so item k
    // covers rows 8k + 4 to 8k + 11. Twelve items end at 12 + 96 = 108.
    EXPECT_EQ(file.bottom, 12 + 8 * 12);
    const MenuItems& items = *tkCurrentMenuBar().menus[0].items;
    int widest = 0;
    for (int k = 0; k < items.count; ++k) widest = std::max(widest, textWidth(items.items[k].text));
    // The box is as wide as its widest text plus 10 pixels, which hold the margins and the check
    // mark's column.
    EXPECT_EQ(file.right - file.left, widest + 10);
    const TkRect level = tkPullDownRect(3);
    EXPECT_EQ(level.left, tkMenuTitleRange(3).left);
    EXPECT_EQ(level.right, level.left + textWidth("Horizontal") + 10);
}

TEST_F(Menus, DraggingToAnItemChoosesIt) {
    const std::vector<uint8_t> before = planeCopy();
    const int x = titleX(0);
    // Item 12 (Quit) covers rows 100..107.
    const uint16_t result = select("press " + std::to_string(x) + " 4\nmove " + std::to_string(x) +
                                   " 104\nrelease " + std::to_string(x) + " 104\n");
    EXPECT_EQ(result, choice(1, 12));
    // The pull-down is gone, the title stays highlighted until the caller removes it.
    const std::vector<uint8_t> after = planeCopy();
    // Compares from row 10 down, leaving out the bar's rows 0 to 9, where the chosen title is
    // still highlighted.
    EXPECT_TRUE(std::equal(before.begin() + 320 * 10, before.end(), after.begin() + 320 * 10));
    EXPECT_NE(before, after);
    // tkHiliteMenu toggles, and it takes the menu id, not the index. One call undoes the highlight
    // left by the choice.
    tkHiliteMenu(1);
    EXPECT_EQ(planeCopy(), before);
}

TEST_F(Menus, DraggingAcrossTitlesSwitchesMenus) {
    const int file = titleX(0), subject = titleX(2);
    // The first move stays on the bar at row 5, over the Subject title, to switch menus; the
    // second goes down into the new pull-down.
    const uint16_t result = select("press " + std::to_string(file) + " 4\nmove " +
                                   std::to_string(subject) + " 5\nmove " + std::to_string(subject) +
                                   " 54\nrelease " + std::to_string(subject) + " 54\n");
    EXPECT_EQ(result, choice(3, 6));  // Review: rows 52..59
}

struct ReleaseCase {
    const char* name;
    // Row of the release, in plane coordinates; the x stays on the File title.
    int y;
    bool dimItem;
};

class ReleaseGivesNothing : public Menus, public ::testing::WithParamInterface<ReleaseCase> {};

// After a real choice the caller removes the highlight, but when the result is 0 tkMenuSelect has
// to do so itself. The plane is therefore compared whole, with no tkHiliteMenu call in between.
TEST_P(ReleaseGivesNothing, AndRemovesTheTitleHighlight) {
    const ReleaseCase& c = GetParam();
    if (c.dimItem) tkDisableItem(1, 3, true);
    tkDrawMenuBar();
    const std::vector<uint8_t> before = planeCopy();
    const int x = titleX(0);
    const uint16_t result = select("press " + std::to_string(x) + " 4\nmove " + std::to_string(x) +
                                   " " + std::to_string(c.y) + "\nrelease " + std::to_string(x) +
                                   " " + std::to_string(c.y) + "\n");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(planeCopy(), before);
}

// Row 22 lies in item 2 (rows 20 to 27), a separator. Row 30 lies in item 3 (28 to 35), which that
// case dims first. Row 4 is the bar, and row 150 is below the box, which ends at 108.
INSTANTIATE_TEST_SUITE_P(Cases, ReleaseGivesNothing,
                         ::testing::Values(ReleaseCase{"OnASeparator", 22, false},
                                           ReleaseCase{"OnADimmedItem", 30, true},
                                           ReleaseCase{"OnTheBar", 4, false},
                                           ReleaseCase{"BelowTheLastItem", 150, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Menus, ReleasedBeforeAnyMenuOpenedGivesNothing) {
    EXPECT_EQ(select("press 300 4\nrelease 300 4\n"), 0);
}

TEST_F(Menus, MenusKeepTheCallersPortAndBuffers) {
    TkPort port;
    initPort(&port);
    // Origin, clip, pen mode, text colour and pattern are the settings drawing a menu could
    // disturb, so each gets a value to recognise afterwards.
    port.originX = 30;
    port.clipTop = 50;
    port.penMode = kTkXor;
    port.textColor = 0x3C;
    port.pattern = tkSolidPattern(5);
    tkSetPort(&port);
    const int x = titleX(1);
    // Opens the menu and chooses item 1, at rows 12 to 19. The result is ignored, as only the port
    // matters here.
    select("press " + std::to_string(x) + " 4\nmove " + std::to_string(x) + " 14\nrelease " +
           std::to_string(x) + " 14\n");
    TkPort now;
    tkGetPort(&now);
    EXPECT_EQ(now.originX, 30);
    EXPECT_EQ(now.clipTop, 50);
    EXPECT_EQ(now.penMode, kTkXor);
    EXPECT_EQ(now.textColor, 0x3C);
    EXPECT_EQ(now.pattern, tkSolidPattern(5));
}

// The check mark sits in the item's margin: the item's text and the column before it look the
// same checked or not, on every kind of display.
class CheckMark : public Menus, public ::testing::WithParamInterface<int> {
protected:
    // GetParam is static, so it can be read here although the Menus base is constructed before the
    // parameter interface.
    CheckMark() : Menus(static_cast<uint8_t>(GetParam())) {}
};

TEST_P(CheckMark, LeavesTheFirstLetterAlone) {
    const TkRect box = tkPullDownRect(3);
    constexpr int kItemTop = 12, kItemRows = 8;  // Level 1
    std::vector<std::vector<uint8_t>> rows;
    // Runs at each state line of the script, while the pull-down is open, and keeps the pixels of
    // item 1 across the width of the box.
    plat::setStateReporter([&](plat::TraceEvent&) {
        std::vector<uint8_t> item;
        for (int y = kItemTop; y < kItemTop + kItemRows; ++y) {
            for (int x = box.left; x < box.right; ++x) item.push_back(pixel(x, y));
        }
        rows.push_back(item);
    });
    const std::string x = std::to_string(titleX(3));
    // The release is on the title, so the menu closes without a choice. The script holds this
    // sequence twice, once for each tkMenuSelect below.
    const std::string open = "press " + x + " 4\nwait 2\nstate\nrelease " + x + " 4\nwait 2\n";
    ASSERT_TRUE(session_.script(open + open));
    session_.run([] {
        tkCheckItem(4, 1, false);
        tkMenuSelect();
        tkCheckItem(4, 1, true);
        while (!(plat::mouseStatus().buttons & 1)) plat::idle();
        // The loop above idles until the second press is down, so this call starts with the button
        // held and opens the menu again.
        tkMenuSelect();
    });
    // The reporter refers to locals of this test, so it must be removed before they go out of
    // scope.
    plat::setStateReporter(nullptr);
    ASSERT_EQ(rows.size(), 2u);
    const int width = box.right - box.left;
    bool inked = false;
    for (int i = 0; i < kItemRows * width; ++i) {
        const int column = i % width;
        // Columns 0 to 6 are the margin where the mark may differ; from column 7 on both pictures
        // must agree. With a width of 90, i = 187 is column 7 of row 2.
        if (column >= 7) {
            EXPECT_EQ(rows[0][i], rows[1][i]) << "column " << column << " row " << i / width;
        } else if (rows[0][i] != rows[1][i]) {
            inked = true;
        }
    }
    // Without this the test would also pass if no check mark were drawn at all.
    EXPECT_TRUE(inked);
}

INSTANTIATE_TEST_SUITE_P(Displays, CheckMark, ::testing::Values(4, 3, 2, 1, 0));

TEST_F(Menus, HiliteTwiceLeavesTheTitleAsItWas) {
    const std::vector<uint8_t> before = planeCopy();
    tkHiliteMenu(2);
    EXPECT_NE(planeCopy(), before);
    tkHiliteMenu(2);
    EXPECT_EQ(planeCopy(), before);
}

struct KeyCase {
    const char* name;
    int menu;  // 0-based index armed with tkMenuKey
    const char* keys;
    uint16_t result;
};

class KeyboardMode : public Menus, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyboardMode, ChoosesByKeys) {
    const KeyCase& c = GetParam();
    // The dimmed items are set for all cases, so each expected result has to count them as
    // skipped.
    tkDisableItem(4, 1, true);  // Level 1 dimmed
    tkDisableItem(2, 2, true);  // Stop dimmed
    EXPECT_EQ(select(std::string("key ") + c.keys + "\n", c.menu), c.result);
    EXPECT_FALSE(tkKeyboardMenuActive);
}

// In menu 2, Down Down goes from 1 past the dimmed 2 and the separator 3 to 4. In menu 4, Up lands
// on 10, and Down then wraps past the dimmed 1 to 2. Left from menu 1 reaches menu 4, where two
// Downs give 2 and 3. F4 opens the third menu, while F6 would be a fifth and leaves the first one
// open.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyboardMode,
    ::testing::Values(KeyCase{"DownChoosesTheFirst", 1, "Down Enter", choice(2, 1)},
                      KeyCase{"DownSkipsDimmedAndSeparators", 1, "Down Down Enter", choice(2, 4)},
                      KeyCase{"UpFromNothingIsTheLast", 1, "Up Enter", choice(2, 9)},
                      KeyCase{"DownWrapsSkippingADimmedFirstItem", 3, "Up Down Enter",
                              choice(4, 2)},
                      KeyCase{"UpWrapsToTheLast", 3, "Down Up Enter", choice(4, 10)},
                      KeyCase{"EnterWithNothingHighlighted", 1, "Enter", 0},
                      KeyCase{"Esc", 0, "Down Esc", 0},
                      KeyCase{"RightFromTheLastIsTheFirst", 3, "Right Down Enter", choice(1, 1)},
                      KeyCase{"LeftFromTheFirstIsTheLast", 0, "Left Down Down Enter", choice(4, 3)},
                      KeyCase{"FunctionKeysOpenMenus", 0, "F4 Up Enter", choice(3, 8)},
                      KeyCase{"F6BeyondTheMenusIsIgnored", 0, "F6 Down Enter", choice(1, 1)},
                      KeyCase{"OtherKeysAreIgnored", 2, "a Tab Down Enter", choice(3, 1)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Menus, EnterRightAfterF3LeavesNoHighlightedTitle) {
    const std::vector<uint8_t> before = planeCopy();
    // Enter with no item highlighted ends the menu with 0, and the armed title must lose its
    // highlight as well.
    EXPECT_EQ(select("key Enter\n", 1), 0);
    EXPECT_EQ(planeCopy(), before);
}

TEST_F(Menus, KeyboardModeGivesTheCursorBack) {
    tkShowCursor();
    ASSERT_TRUE(plat::mouseCursorVisible());
    EXPECT_EQ(select("key Down Enter\n", 0), choice(1, 1));
    EXPECT_TRUE(plat::mouseCursorVisible());
    // One hide must be enough to undo the one show above; an extra show left behind by the menu
    // would keep the cursor visible.
    tkHideCursor();
    EXPECT_FALSE(plat::mouseCursorVisible());
}

TEST_F(Menus, ItemFlags) {
    tkCheckItem(2, 7, true);
    EXPECT_EQ(tkMenuItemFlags(2, 7), menu_flag::kChecked);
    tkDisableItem(2, 7, true);
    // Checked, dimmed and marked are separate bits, so setting or clearing one must leave the
    // others as they are.
    EXPECT_EQ(tkMenuItemFlags(2, 7), menu_flag::kChecked | menu_flag::kDimmed);
    tkCheckItem(2, 7, false);
    EXPECT_EQ(tkMenuItemFlags(2, 7), menu_flag::kDimmed);
    tkMarkItem(2, 7, true, '*');
    EXPECT_EQ(tkMenuItemFlags(2, 7), menu_flag::kDimmed | menu_flag::kMarked);
    tkDisableItem(2, 7, false);
    tkMarkItem(2, 7, false, 0);
    EXPECT_EQ(tkMenuItemFlags(2, 7), 0);
    // Items and menus that do not exist are left alone.
    tkCheckItem(2, 0, true);
    // Menu 2 has nine items, so 10 is the first number past its end, and its flags read as 0.
    tkCheckItem(2, 10, true);
    tkCheckItem(9, 1, true);
    EXPECT_EQ(tkMenuItemFlags(2, 10), 0);
}

TEST_F(Menus, DisableMenuRemembersTheFlags) {
    tkCheckItem(4, 2, true);
    tkDisableItem(4, 5, true);
    tkDisableMenu(4, true);
    // Disabling the menu dims all ten items, the separator at 7 included.
    for (int k = 1; k <= 10; ++k) EXPECT_TRUE(tkMenuItemFlags(4, k) & menu_flag::kDimmed) << k;
    tkDisableMenu(4, false);
    EXPECT_EQ(tkMenuItemFlags(4, 2), menu_flag::kChecked);
    // Item 5 was dimmed on its own beforehand, so enabling the menu must bring back its earlier
    // flags instead of clearing kDimmed throughout.
    EXPECT_EQ(tkMenuItemFlags(4, 5), menu_flag::kDimmed);
    EXPECT_EQ(tkMenuItemFlags(4, 7), menu_flag::kNeverSelectable);
    EXPECT_EQ(tkMenuItemFlags(4, 1), 0);
}

TEST_F(Menus, ArmingAMenuTheBarLacksChoosesNothing) {
    tkSelectMenuBar(1);
    // Bar 1 has two menus, so index 3 names none. The script sends no key, so the call has to
    // return 0 and drop keyboard mode without input.
    EXPECT_EQ(select("wait 2\n", 3), 0);
    EXPECT_FALSE(tkKeyboardMenuActive);
}

class CgaMenus : public Menus {
protected:
    CgaMenus() : Menus(2) {}
};

TEST_F(CgaMenus, WhiteBarAndBlackPullDown) {
    // White is 3, the highest two-bit value, where the EGA bar shows 8.
    EXPECT_EQ(pixel(319, 5), 3);
    const std::vector<uint8_t> before = planeCopy();
    EXPECT_EQ(select("key Down Enter\n", 0), choice(1, 1));
    // As with the mouse, a choice made by key leaves the title highlighted for the caller to
    // toggle off.
    tkHiliteMenu(1);
    EXPECT_EQ(planeCopy(), before);
}

}  // namespace
