// SPDX-License-Identifier: GPL-3.0-or-later
// The intro and sign-in: the name prompt, skipping the space intro, missing art, and the
// greeting.
#include "shell/intro.h"

#include "tests/shell_screens/shell_fixture.h"

namespace shell_test {
namespace {

// The plane holds one byte per pixel, row after row, so the index is y * kPlaneWidth + x. Nothing
// checks the range: x and y must lie inside the plane.
uint8_t pixel(int x, int y) {
    return plat::videoPlane()[y * plat::kPlaneWidth + x];
}

// The first Enter accepts the name, the second answers the date dialog that follows. The string
// ends in a newline, so a test can append its own steps directly.
constexpr const char* kSignIn = "wait 2\ntype \"Ada\"\nkey Enter\nwait 3\nkey Enter\n";

// Runs the intro without the main screen after it. initGame has to come first; the result is
// runIntro's own, which is true even when a key cuts the flight short.
bool introOnly() {
    initGame();
    return runIntro();
}

using Intro = ShellTest;

// Exactly one dialog was opened, so Esc at the name also skips the date, and the program still
// ends with status 0.
TEST_F(Intro, EscAtTheNamePromptEndsTheProgramBeforeTheMainScreen) {
    EXPECT_EQ(run("wait 2\nkey Esc\nwait 5\n", runProgram), 0);
    EXPECT_FALSE(traceHas("picture", "Main.pak"));
    EXPECT_FALSE(traceHas("picture", "Space.pak"));
    EXPECT_TRUE(events("dialog-open").size() == 1);
}

// Three input boxes are expected: two empty answers are refused, and the third box takes "Bo".
TEST_F(Intro, OkWithAnEmptyNameAsksAgain) {
    bool answer = false;
    run("wait 2\nkey Enter\nwait 3\nkey Enter\nwait 3\ntype \"Bo\"\nkey Enter\n", [&] {
        initGame();
        answer = askStudentName();
    });
    EXPECT_TRUE(answer);
    EXPECT_STREQ(shellState.studentName, "Bo");
    const auto boxes = events("inputbox");
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_NE(boxes[0].find("\"x\":80,\"y\":70,\"lines\":[\"Please enter your name.\"],"
                            "\"left\":\"Esc\",\"right\":\"OK\""),
              std::string::npos);
}

// All 26 letters are typed, but the name stops at "t", the 20th; the surplus is dropped and the
// Enter after it still accepts the name.
TEST_F(Intro, TheNameTakesAtMostTwentyCharacters) {
    run("wait 2\ntype \"abcdefghijklmnopqrstuvwxyz\"\nkey Enter\n", [] {
        initGame();
        askStudentName();
    });
    EXPECT_STREQ(shellState.studentName, "abcdefghijklmnopqrst");
}

TEST_F(Intro, AKeyDuringTheFlightEndsTheIntroWithTheCursorShown) {
    bool answer = false;
    uint32_t endedAt = 0;
    run(std::string(kSignIn) + "wait 15\nkey a\nwait 100\n", [&] {
        answer = introOnly();
        // Read as soon as runIntro returns, so the long wait at the end of the script does not
        // count towards the bound below.
        endedAt = getTicks();
    });
    EXPECT_TRUE(answer);
    EXPECT_EQ(introSkipped, 1);
    EXPECT_TRUE(plat::mouseCursorVisible());
    EXPECT_TRUE(traceHas("picture", "Space.pak"));
    EXPECT_LT(endedAt, 40u);
    EXPECT_NE(pixel(143, 47), 15);  // no greeting bubble
}

TEST_F(Intro, TheWholeIntroEndsWithTheGreeting) {
    bool answer = false;
    run(std::string(kSignIn) + "wait 400\n", [&] {
        answer = introOnly();
        // The screen is checked inside the callback, while it is still as runIntro left it.
        EXPECT_EQ(pixel(143, 30), 15);  // inside the bubble
        bool text = false;
        // Looks for one black pixel anywhere along row 36 of the bubble, so the test does not
        // depend on the shape or exact place of a letter.
        for (int x = 90; x < 150; ++x) text = text || pixel(x, 36) == 0;
        EXPECT_TRUE(text);
    });
    EXPECT_TRUE(answer);
    EXPECT_EQ(introSkipped, 0);
    EXPECT_TRUE(plat::mouseCursorVisible());
    EXPECT_STREQ(shellState.studentName, "Ada");
    EXPECT_STREQ(shellState.dateText, "September 3, 1990");  // the headless calendar
}

TEST_F(Intro, TheDateIsAskedAt80And60) {
    run(kSignIn, introOnly);
    EXPECT_TRUE(traceHas("dialog-open", "\"id\":2,\"x\":80,\"y\":60"));
}

// The extra Enter closes the message box. A missing picture still gives true, so a caller takes it
// as a finished intro and not as a cancelled sign-in.
TEST_F(Intro, AMissingSpacePictureEndsTheIntroAtOnce) {
    game_.remove("ega/Space.pak");
    bool answer = false;
    run(std::string(kSignIn) + "wait 3\nkey Enter\nwait 3\n", [&] {
        answer = introOnly();
        EXPECT_TRUE(plat::mouseCursorVisible());
    });
    EXPECT_TRUE(answer);
    EXPECT_TRUE(traceHas("msgbox", "A file is missing."));
}

TEST_F(Intro, AMissingCollectionSkipsOnlyItsStage) {
    // One missing collection costs a message, closed by the extra Enter; the long wait then lets
    // the remaining stages run up to the greeting.
    game_.remove("ega/ship12.cmb");
    bool answer = false;
    run(std::string(kSignIn) + "wait 3\nkey Enter\nwait 300\n", [&] {
        answer = introOnly();
        EXPECT_EQ(pixel(143, 30), 15);  // the greeting still comes
    });
    EXPECT_TRUE(answer);
    EXPECT_TRUE(traceHas("msgbox", "file = ship12.cmb"));
}

// A start-up picture that is missing or damaged is a fatal end naming the file.
struct PictureCase {
    // Becomes the last part of the test's name through the generator below, so it must be unique
    // and may hold no spaces.
    const char* name;
    const char* file;
    // True overwrites the file with 300 bytes of 0xFF, so it exists but cannot be shown; false
    // removes it.
    bool damaged;
};

class StartUpPicture : public ShellTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(StartUpPicture, ThatCannotBeShownIsFatal) {
    const PictureCase& c = GetParam();
    const std::string path = std::string("ega/") + c.file;
    if (c.damaged) {
        game_.write(path, std::vector<uint8_t>(300, 0xFF));
    } else {
        game_.remove(path);
    }
    // Entry.pak fails before the sign-in, so its script types no name and no input box may appear.
    // Main.pak is needed after the intro, so that script signs in and skips the flight with Space
    // first.
    const bool title = std::string(c.file) == "Entry.pak";
    const std::string script =
        title ? "wait 3\nkey Enter\nwait 5\n"
              : std::string(kSignIn) + "wait 3\nkey Space\nwait 5\n" + "key Enter\nwait 5\n";
    EXPECT_EQ(run(script, runProgram), 1);
    const auto fatal = events("fatal");
    ASSERT_EQ(fatal.size(), 1u);
    EXPECT_NE(fatal[0].find(std::string("Can't show ") + c.file), std::string::npos);
    EXPECT_TRUE(events("activity").empty());
    if (title) {
        EXPECT_TRUE(events("inputbox").empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StartUpPicture,
                         ::testing::Values(PictureCase{"MissingTitle", "Entry.pak", false},
                                           PictureCase{"DamagedTitle", "Entry.pak", true},
                                           PictureCase{"MissingMain", "Main.pak", false},
                                           PictureCase{"DamagedMain", "Main.pak", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace shell_test
