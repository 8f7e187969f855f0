// SPDX-License-Identifier: GPL-3.0-or-later
// The answer field's keys, reading an answer from the event queue, and the layout rule.
#include <gtest/gtest.h>

#include "shell/main_screen.h"
#include "tests/problems_runtime/runtime_fixture.h"

using namespace runtime_test;

namespace {

WizEvent charKey(char c) {
    WizEvent event{};
    event.kind = kEventKey;
    event.ascii = static_cast<uint8_t>(c);
    return event;
}

WizEvent extendedKey(uint8_t scan) {
    WizEvent event{};
    event.kind = kEventExtKey;
    event.scan = scan;
    return event;
}

constexpr char kLeftArrow = '<';  // stands for the left-arrow extended key in the key strings

// Feeds the keys to a fresh entry of length L; answers the effect of the last key.
AnswerKeyEffect typeKeys(AnswerEntry& entry, int length, std::string_view keys) {
    startAnswerEntry(entry, length);
    AnswerKeyEffect effect = AnswerKeyEffect::kNone;
    for (char c : keys) {
        effect =
            applyAnswerEvent(entry, c == kLeftArrow ? extendedKey(plat::scan::kLeft) : charKey(c));
    }
    return effect;
}

TEST(AnswerKeys, MapLimitAndDeletion) {
    struct Case {
        int length;
        const char* keys;
        const char* typed;  // the cells as typedCells builds them from keys
    };
    const Case cases[] = {
        {2, "42", "42"},    {2, "421", "42"},       // keys beyond the L-th are ignored
        {3, "1/2", "1/2"},  {5, "3 1/2", "3 1/2"},  // the space bar types the blank
        {1, "X", "x"},                              // 'X' and '*' are the times sign too
        {1, "*", "x"},      {4, "=.%-", "=.%-"},   {2, "4\b2", "2"},  // Backspace
        {2, "47<2", "42"},   // the left arrow deletes like Backspace
        {2, "\b\b<5", "5"},  // deleting from an empty field does nothing
        {3, "a?9", "9"},     // other characters are ignored
        {0, "12", ""},       // no answer: nothing can be typed
        {11, "12", ""},      // a length the cells cannot hold is held as 0
    };
    for (const Case& c : cases) {
        AnswerEntry entry;
        typeKeys(entry, c.length, c.keys);
        EXPECT_EQ(entry.typed, typedCells(c.typed)) << c.keys;
        EXPECT_EQ(entry.count, static_cast<int>(std::string_view(c.typed).size())) << c.keys;
    }
}

TEST(AnswerKeys, EnterEndsAndAShortAnswerIsWrong) {
    AnswerCells answer;
    ASSERT_EQ(extractAnswer(lineOf("27 + [15] = {42}"), AnswerActivity::kRezariRodururu, answer),
              2);
    AnswerEntry entry;
    EXPECT_EQ(typeKeys(entry, 2, "7\r"), AnswerKeyEffect::kEnter);
    EXPECT_EQ(answerMatches(entry.typed, answer, 2), 0);
    EXPECT_EQ(typeKeys(entry, 2, "42\r"), AnswerKeyEffect::kEnter);
    EXPECT_EQ(answerMatches(entry.typed, answer, 2), 1);

    EXPECT_EQ(typeKeys(entry, 2, "a"), AnswerKeyEffect::kChanged);  // redrawn all the same
    EXPECT_EQ(typeKeys(entry, 2, "<"), AnswerKeyEffect::kChanged);
    EXPECT_EQ(applyAnswerEvent(entry, extendedKey(plat::scan::kRight)), AnswerKeyEffect::kNone);
    WizEvent press{};
    press.kind = kEventButtonDown;
    EXPECT_EQ(applyAnswerEvent(entry, press), AnswerKeyEffect::kNone);
}

// ---------------------------------------------------------------------------------------------
// readAnswer on the event queue

constexpr uint8_t kRocketBackground = 0xBB;  // colour 11
constexpr uint8_t kRocketCursor = 0x00;

AnswerField rocketField(bool vertical) {
    AnswerField field;
    field.x = 100;
    field.y = 60;
    field.length = 2;
    field.vertical = vertical;
    field.style = kGlyphStyleRocket;
    field.background = kRocketBackground;
    field.cursor = kRocketCursor;
    return field;
}

// The shell's event handler, which turns Esc into stopRequested, as the drills' source.
const AnswerInput kShellEvents{GetWizEvent};

// A drill's own check: Control-O (its options dialog) changes the option.
bool optionChanged = false;
void fetchSeeingOptions(WizEvent* event) {
    GetWizEvent(event);
    if (event->kind == kEventKey && event->ascii == 15) optionChanged = true;
}
bool stopOrOptionChanged() {
    return shellState.stopRequested || optionChanged;
}

using ReadAnswerTest = RuntimeTest;

TEST_F(ReadAnswerTest, TypedGlyphsGoIntoTheFieldAndEnterEnds) {
    session.script("wait 2\ntype \"427\"\nkey Enter\n");
    AnswerEntry entry;
    const AnswerField field = rocketField(false);
    run([&] {
        fillPlane(5);
        entry = readAnswer(field, kShellEvents);
    });
    EXPECT_TRUE(entry.entered);
    EXPECT_EQ(entry.typed, typedCells("42"));
    // Groups of blank, glyph, blank from x: each glyph 9 pixels right of its group's start.
    EXPECT_EQ(glyphsAt(field.y, kInk),
              (std::vector<FoundGlyph>{{field.x + 9, 4}, {field.x + 18, 2}}));
    // The box was painted; the cursor stays after a full answer, 8 pixels right of the groups.
    EXPECT_EQ(pixel(field.x + 6, field.y), 11);
    EXPECT_EQ(pixel(field.x + 5, field.y), 5);
    EXPECT_EQ(pixel(field.x + 18 + 8, field.y + 12), 0);
    EXPECT_EQ(pixel(field.x + 18 + 8 + 9, field.y + 12), 0);
    EXPECT_EQ(pixel(field.x + 18 + 8 + 10, field.y + 12), 5);
}

TEST_F(ReadAnswerTest, VerticalFieldAdvancesTenAndAShortAnswerErasesTheCursor) {
    session.script("wait 2\nkey 7\nkey Enter\n");
    AnswerEntry entry;
    const AnswerField field = rocketField(true);
    run([&] {
        fillPlane(11);
        entry = readAnswer(field, kShellEvents);
    });
    EXPECT_TRUE(entry.entered);
    EXPECT_EQ(entry.count, 1);
    EXPECT_EQ(glyphsAt(field.y, kInk), (std::vector<FoundGlyph>{{field.x + 9, 7}}));
    // Right of the typed glyph's inked column, the cursor row is background again.
    for (int x = 10; x < 60; ++x) EXPECT_EQ(pixel(field.x + x, field.y + 12), 11) << x;
}

// A font whose glyphs are ink over their whole bitmap (the blank stays paper), so that every
// pixel a glyph drew shows.
std::vector<uint8_t> solidFontBytes() {
    std::vector<PixelImage> glyphs;
    for (int g = 0; g < kFontGlyphCount; ++g) {
        glyphs.push_back(testGlyph(g));
        if (g != kGlyphBlank)
            std::fill(glyphs.back().pixels.begin(), glyphs.back().pixels.end(), kInk);
    }
    return encodeNumberFont(glyphs).bytes;
}

TEST_F(ReadAnswerTest, DeletingAWideGlyphLeavesNoInkBeyondTheBox) {
    drive.write("ega/playnum.pak", solidFontBytes());
    struct Case {
        int length;
        const char* keys;  // ends with a redraw that shows what `alone` shows
        const char* alone;
    };
    // '%' is 12 pixels wide: from 9 pixels right of the field's x it reaches past a box of one
    // cell, and past a box of two when it is the second glyph.
    const Case cases[] = {{1, "key %\nkey Backspace\nkey 4\n", "key 4\n"},
                          {2, "key 4\nkey %\nkey Backspace\n", "key 4\n"},
                          {2, "type \"%%\"\nkey Backspace\nkey Backspace\nkey 7\n", "key 7\n"}};
    for (const Case& c : cases) {
        AnswerField field = rocketField(false);
        field.length = c.length;
        std::vector<uint8_t> planes[2];
        for (int run = 0; run < 2; ++run) {
            session.script(std::string("wait 2\n") + (run == 0 ? c.keys : c.alone) + "key Enter\n");
            this->run([&] {
                fillPlane(11);  // the activity's background, as around the field in a drill
                readAnswer(field, kShellEvents);
            });
            planes[run].assign(plat::videoPlane(),
                               plat::videoPlane() + plat::kPlaneWidth * plat::kPlaneHeight);
        }
        EXPECT_EQ(planes[0], planes[1]) << c.keys;
    }
}

TEST_F(ReadAnswerTest, EscAndAChangedOptionEndTheEntryAtOnce) {
    for (const char* stopKey : {"Esc", "Ctrl+O"}) {
        session.script(std::string("wait 2\nkey 4\nkey ") + stopKey + "\nkey 2\nkey Enter\n");
        AnswerEntry entry;
        run([&] {
            shellState.mainScreenActive = 0;
            shellState.activity = kActivityLaser;  // Control-O is no command here
            shellState.stopRequested = 0;
            optionChanged = false;
            const bool esc = stopKey[0] == 'E';
            entry = esc ? readAnswer(rocketField(false), kShellEvents)
                        : readAnswer(rocketField(false),
                                     AnswerInput{fetchSeeingOptions, stopOrOptionChanged});
            EXPECT_EQ(shellState.stopRequested, esc ? 1 : 0);
            // What was typed after the stop is still to come; let it pass.
            WizEvent rest;
            const uint32_t start = getTicks();
            while (getTicks() - start < 10) getEvent(&rest);
        });
        EXPECT_FALSE(entry.entered) << stopKey;
        EXPECT_EQ(entry.typed, typedCells("4")) << stopKey;
    }
}

TEST(ProblemLayoutRule, MixedAlternatesAndARetakeKeepsTheLastLayout) {
    ProblemLayout layout;
    layout.startActivity(kFormatMixed);
    std::string seen;
    for (int p = 0; p < 5; ++p) {
        layout.atRoundPosition(kFormatMixed, p);
        seen += layout.vertical ? 'v' : 'h';
    }
    EXPECT_EQ(seen, "hvhvh");
    EXPECT_FALSE(layout.vertical);  // a retake after this round stays horizontal

    for (int format : {int{kFormatVertical}, int{kFormatHorizontal}, 0, 9}) {
        layout.startActivity(format);
        const bool fixed = layout.vertical;
        EXPECT_EQ(fixed, format == kFormatVertical);
        for (int p = 0; p < 3; ++p) {
            layout.atRoundPosition(format, p);
            EXPECT_EQ(layout.vertical, fixed) << format;
        }
    }
}

}  // namespace
