// SPDX-License-Identifier: GPL-3.0-or-later
// The settings files: the machine's (XDG_CONFIG_DIRS) under the user's under the command line;
// saving drive mappings into the user's file only, keeping its other lines; the system's paper
// as libpaper finds it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/printer/paper.h"
#include "platform/runner.h"
#include "tests/support/game_copy.h"
#include "tests/support/scoped_env.h"

namespace fs = std::filesystem;

namespace {

using Drives = std::vector<std::pair<char, std::string>>;

// Gives each test its own home, machine folders and working directory inside one scratch folder,
// so the settings of the account running the tests are neither read nor changed. A test writes the
// files it needs, calls start() and checks the options and the files afterwards.
struct SettingsTest : ::testing::Test {
    test_support::ScratchFolder root{"quorbix-platform-settings"};
    test_support::ScopedEnv env;
    fs::path oldCwd = fs::current_path();
    std::string classFolder, otherFolder;

    void SetUp() override {
        env.set("HOME", (root.root / "home").string());
        // With XDG_CONFIG_HOME unset the user's file is looked for under $HOME/.config, which is
        // where user() and userText() expect it.
        env.set("XDG_CONFIG_HOME", std::nullopt);
        // The first folder is the more important one.
        env.set("XDG_CONFIG_DIRS",
                (root.root / "site").string() + ":relative:" + (root.root / "vendor").string());
        env.set("PAPERSIZE", std::nullopt);
        // Names a file that does not exist until a test writes "papersize", so the paper of the
        // machine running the tests cannot leak in.
        env.set("PAPERCONF", (root.root / "papersize").string());
        // The file x serves only to make its folder exist. The mappings in the tests need real
        // absolute folders, and both strings are that.
        classFolder = root.write("class/x", "").parent_path().string();
        otherFolder = root.write("other/x", "").parent_path().string();
        fs::create_directories(root.root / "home");
        fs::current_path(root.root);  // no game folder here: drive C: is the working directory
    }
    // Leaves the scratch folder before the members are destroyed, so it is no longer the working
    // directory when its own turn comes.
    void TearDown() override { fs::current_path(oldCwd); }

    void site(const std::string& text) const { root.write("site/quorbix/quorbix.conf", text); }
    void vendor(const std::string& text) const { root.write("vendor/quorbix/quorbix.conf", text); }
    void user(const std::string& text) const {
        root.write("home/.config/quorbix/quorbix.conf", text);
    }
    std::string userText() const { return root.readText("home/.config/quorbix/quorbix.conf"); }
    bool userFileExists() const {
        return fs::exists(root.root / "home/.config/quorbix/quorbix.conf");
    }

    // The command line parsed and the installation prepared, as the program starts.
    plat::Options start(std::vector<std::string> args) {
        args.insert(args.begin(), "quorbix");
        std::vector<char*> argv;
        // The pointers lead into the strings of `args`, so that vector must not grow or change
        // once this loop has begun. The program name therefore goes in first.
        for (std::string& a : args) argv.push_back(a.data());
        plat::Options o;
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(plat::parseOptions(static_cast<int>(argv.size()), argv.data(), o));
        plat::prepareInstallation(o);
        said = ::testing::internal::GetCapturedStderr();
        return o;
    }
    // What the last start() wrote to standard error. A further call replaces it, so check it
    // before starting again.
    std::string said;
};

TEST_F(SettingsTest, TheMachinesFilesReachANewAccount) {
    // The files are merged setting by setting, not file by file. "site" wins for drive N and for
    // the paper, while "vendor" still supplies M, lp-dest and lang, which "site" does not mention.
    // The paper name is lower-cased, and the mappings come out in order of letter.
    site("# set by the technician\ndrive N = " + classFolder + "\nprint = pdf\npaper = Legal\n");
    vendor("drive N = /elsewhere\ndrive M = " + classFolder +
           "\nlp-dest = Hall\npaper = a5\nlang = de\n");
    const plat::Options o = start({});
    EXPECT_EQ(o.driveMappings, (Drives{{'M', classFolder}, {'N', classFolder}}));
    EXPECT_EQ(o.printMode, "pdf");
    EXPECT_FALSE(o.hostPrinter);  // "print = pdf" keeps PDFs although a printer is named
    EXPECT_EQ(o.lpDestination, "Hall");
    EXPECT_EQ(o.paper, "legal");
    EXPECT_EQ(o.language, "de");
    EXPECT_TRUE(o.startupNotices.empty()) << said;
    EXPECT_FALSE(userFileExists());  // reading writes nothing
    // An installed game (per-user mode) prints as a desktop program does.
    EXPECT_FALSE(o.desktopPrinting);
    EXPECT_TRUE(start({"--data-dir", "data"}).desktopPrinting);
}

TEST_F(SettingsTest, TheUsersFileOverridesTheMachinesAndTheCommandLineBoth) {
    site("print = lp\nlp-dest = Hall\npaper = a5\nlang = de\ndrive N = " + classFolder +
         "\ndrive P = " + classFolder + "\n");
    // A key with nothing after the "=" is a setting of its own: it cancels the machine's value.
    // Leaving the line out would let that value through, as happens with drive N and print here.
    user("lp-dest =\npaper = letter\nlang = fr\ndrive P =\n");
    const plat::Options mine = start({});
    EXPECT_TRUE(mine.hostPrinter);
    EXPECT_EQ(mine.lpDestination, "");  // back to the default printer
    EXPECT_EQ(mine.paper, "letter");
    EXPECT_EQ(mine.language, "fr");
    EXPECT_EQ(mine.driveMappings, (Drives{{'N', classFolder}}));  // P: unmapped for this user

    // An option replaces the setting it names, whichever file that came from: "pdf" also turns off
    // the host printer that the machine's "print = lp" had chosen. The paper name is lower-cased
    // like one from a file, but the language keeps its capitals.
    const plat::Options given = start({"--print", "pdf", "--paper", "A4", "--lang", "pt_BR"});
    EXPECT_EQ(given.printMode, "pdf");
    EXPECT_FALSE(given.hostPrinter);
    EXPECT_EQ(given.paper, "a4");
    EXPECT_EQ(given.language, "pt_BR");
    const plat::Options printer = start({"--lp-dest", "Room5"});
    EXPECT_TRUE(printer.hostPrinter);
    EXPECT_EQ(printer.lpDestination, "Room5");
    const plat::Options drive = start({"--drive", "N=" + otherFolder});
    EXPECT_EQ(drive.driveMappings, (Drives{{'N', otherFolder}}));
}

TEST_F(SettingsTest, SavingChangesOnlyTheUsersDriveLinesAndNeverTheMachinesFile) {
    const std::string machine = "# the school's\ndrive S = " + classFolder + "\n";
    site(machine);
    user(
        "# my settings\npaper = letter\n\ndrive N = /old\n# keep me\ndrive n: = /older\n"
        "drive R = " +
        classFolder + "\nlang = fr\n");
    // An empty path forgets a drive. R is mapped in the user's file only, so its line just goes. S
    // comes from the machine's file, so an empty "drive S =" has to be written, or it would be
    // back at the next start. Q is new and goes to the end.
    const plat::Options o = start({"--drive", "N=" + classFolder, "--drive", "Q=" + otherFolder,
                                   "--drive", "R=", "--drive", "S="});
    EXPECT_TRUE(o.startupNotices.empty()) << said;
    // The letter's first line takes the mapping in place; a forgotten machine's drive stays
    // forgotten for this user only.
    EXPECT_EQ(userText(), "# my settings\npaper = letter\n\ndrive N = " + classFolder +
                              "\n# keep me\nlang = fr\ndrive Q = " + otherFolder + "\ndrive S =\n");
    EXPECT_EQ(root.readText("site/quorbix/quorbix.conf"), machine);
    EXPECT_EQ(o.driveMappings, (Drives{{'N', classFolder}, {'Q', otherFolder}}));
    // Started without options, the same mappings must come from the files alone, which shows that
    // what was saved can be read back.
    EXPECT_EQ(start({}).driveMappings, (Drives{{'N', classFolder}, {'Q', otherFolder}}));
    EXPECT_EQ(root.readText("site/quorbix/quorbix.conf"), machine);

    // A new user's file: a heading that says what the file holds, then the mapping.
    fs::remove(root.root / "home/.config/quorbix/quorbix.conf");
    start({"--drive", "R="});  // nothing to forget: no file is made for it
    EXPECT_FALSE(userFileExists());
    start({"--drive", "N=" + classFolder});
    EXPECT_EQ(userText().rfind("# Quorbix settings", 0), 0u) << userText();
    EXPECT_NE(userText().find("\ndrive N = " + classFolder + "\n"), std::string::npos);
}

TEST_F(SettingsTest, AHeadlessRunReadsTheMachinesSettingsAndPaperOnlyWithConfig) {
    site("drive N = " + classFolder + "\nlang = fr\n");
    root.write("papersize", "letter\n");
    const plat::Options headless = start({"--headless"});
    EXPECT_TRUE(headless.driveMappings.empty());
    EXPECT_EQ(headless.paper, "");  // the locale's, whatever the machine says
    EXPECT_EQ(headless.language, "");
    // The test never writes mine.conf. Naming a settings file is enough to make a headless run
    // read the machine's settings and paper; without it the results would depend on the computer
    // it runs on.
    const plat::Options opted =
        start({"--headless", "--config", (root.root / "mine.conf").string()});
    EXPECT_EQ(opted.driveMappings, (Drives{{'N', classFolder}}));
    EXPECT_EQ(opted.paper, "letter");
    EXPECT_EQ(opted.language, "fr");
}

// Takes the sources one by one: the system's a5, then legal from the machine's file over it, then
// a5 again once the user's empty line cancels legal. With the system's file gone too, the empty
// name is left, which stands for the locale's paper.
TEST_F(SettingsTest, ThePaperIsTheSettingsElseTheSystemsElseTheLocales) {
    root.write("papersize", "a5\n");
    EXPECT_EQ(start({}).paper, "a5");
    site("paper = legal\n");
    EXPECT_EQ(start({}).paper, "legal");
    user("paper =\n");  // the user takes the machine's paper back to the system's
    EXPECT_EQ(start({}).paper, "a5");
    fs::remove(root.root / "papersize");
    EXPECT_EQ(start({}).paper, "");
}

TEST_F(SettingsTest, ALineNotUnderstoodIsReportedAndNotTaken) {
    // "drive N = class" is refused although that folder exists below the working directory, so a
    // mapping has to be absolute. "drive C = /x" shows that C cannot be mapped this way.
    const char* bad[] = {"print = fax",   "paper = a11",      "lang = 1x",       "lang = french",
                         "lp-dest = -o",  "lp-dest = Room 5", "drive N = class", "drive C = /x",
                         "colour = blue", "drive = /x",       "print lp"};
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        user(std::string("# mine\n") + line + "\n");
        // A mapping is given so that there is something to save. A file with a line not understood
        // must not be rewritten, as that could lose what the user meant, so a second notice says
        // so and the text stays byte for byte the same.
        const plat::Options o = start({"--drive", "N=" + classFolder});
        // Stops the test here on a wrong count, because the lines below index into both notices.
        ASSERT_EQ(o.startupNotices.size(), 2u) << said;
        EXPECT_EQ(o.startupNotices[0][0], "The configuration file is damaged:");
        EXPECT_EQ(o.startupNotices[0][2], "Line 2 is ignored.");
        EXPECT_EQ(o.startupNotices[1][0], "The drive mappings are not saved:");
        EXPECT_EQ(userText(), std::string("# mine\n") + line + "\n");
        EXPECT_EQ(o.printMode, "");
        EXPECT_EQ(o.paper, "");
        EXPECT_EQ(o.language, "");
        EXPECT_EQ(o.lpDestination, "");
    }
    // A damaged machine's file is reported; the user's mappings are still saved.
    fs::remove(root.root / "home/.config/quorbix/quorbix.conf");
    site("frobnicate\n");
    const plat::Options o = start({"--drive", "N=" + classFolder});
    ASSERT_EQ(o.startupNotices.size(), 1u) << said;
    EXPECT_NE(said.find("site/quorbix/quorbix.conf:1: not understood"), std::string::npos) << said;
    EXPECT_NE(userText().find("drive N = " + classFolder), std::string::npos);
}

TEST_F(SettingsTest, TheSystemsPaperComesAsLibpaperFindsIt) {
    struct Case {
        std::optional<std::string> papersize;  // the variable
        std::optional<std::string> file;       // what the PAPERCONF file holds
        std::string expected;                  // empty: no system paper
    };
    // The variable goes before the file, and an empty one counts as unset. In the file, comments
    // and blank lines are skipped and the first word of the next line is taken, so "   A5  (the
    // office's)" gives a5. An unknown name in the variable ends the search: "bogus" does not fall
    // back to the file's a5.
    const Case cases[] = {
        {"letter", "a5", "letter"},
        {"", "# the paper\n\n   A5  (the office's)\na4\n", "a5"},
        {std::nullopt, "legal", "legal"},
        {std::nullopt, std::nullopt, ""},
        {std::nullopt, "# nothing but a comment\n", ""},
        {"bogus", "a5", ""},
        {std::nullopt, "tabloid\n", "tabloid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.papersize.value_or("(unset)") + " / " + c.file.value_or("(no file)"));
        env.set("PAPERSIZE", c.papersize);
        // Each case starts without the file of the one before, so a case with no file really has
        // none.
        fs::remove(root.root / "papersize");
        if (c.file) root.write("papersize", *c.file);
        plat::detail::Paper paper;
        const bool found = plat::detail::systemPaper(paper);
        // The name is read only after a successful search, since a failed one need not have filled
        // in `paper`.
        EXPECT_EQ(found ? std::string(paper.name) : "", c.expected);
    }
    plat::detail::Paper tabloid;
    ASSERT_TRUE(plat::detail::paperFromName("tabloid", tabloid));
    // Sizes are in points, 72 to the inch, so 11 by 17 inches is 792 by 1224.
    EXPECT_EQ(tabloid.size.width, 11 * 72);
    EXPECT_EQ(tabloid.size.height, 17 * 72);
}

}  // namespace
