// SPDX-License-Identifier: GPL-3.0-or-later
// Per-user mode: drive C: as the user's folder laid over the read-only installed data; the
// choice of drive C:, drive mappings and the configuration file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dos_helpers.h"
#include "platform/platform.h"
#include "platform/runner.h"
#include "tests/support/game_copy.h"
#include "tests/support/host_faults.h"
#include "tests/support/scoped_env.h"

namespace fs = std::filesystem;
using namespace plat::dos_error;

namespace {

using platform_test::readAll;

// Exercises the DOS file calls over real folders and then checks both what the program sees and
// what lies on disk. The layered tests seed an installed folder and a user folder, run a session
// over the pair, and often open a second session to prove that the outcome was stored and not just
// remembered. The installation tests turn arguments into options, let `prepareInstallation`
// complete them, and look at the mappings and startup notices. Small helpers reduce results to
// short strings, so that one comparison covers name, size and error.
bool writeAt(plat::DosResult file, const std::string& text) {
    if (!file.ok()) return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    // A short write counts as failure too. The result is kept until after the close, so the handle
    // is released either way.
    const bool ok = plat::dosWrite(file.value, std::span(bytes, text.size())).value ==
                    static_cast<int>(text.size());
    return plat::dosClose(file.value).ok() && ok;
}

bool create(std::string_view path, const std::string& text) {
    return writeAt(plat::dosCreate(path), text);
}

std::vector<std::string> find(std::string_view pattern, uint8_t mask = 0) {
    std::vector<std::string> names;
    // Carries the search from the first call to the next ones, so both must be given the same
    // object.
    plat::DosFindState state;
    plat::DosFindData d;
    for (plat::DosResult r = plat::dosFindFirst(pattern, mask, state, d); r.ok();
         r = plat::dosFindNext(state, d)) {
        // One entry becomes "NAME size", with " ro" between them for a read-only file: the three
        // bytes of "sum" in Add1.dat give "ADD1.DAT 3".
        names.push_back(d.name + (d.attributes & plat::attr::kReadOnly ? " ro" : "") + " " +
                        std::to_string(d.size));
    }
    return names;
}

// Every file under a folder with its contents: the installed data must never change.
std::string snapshot(const fs::path& root) {
    std::string all;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        // Folders are listed by name as well, so even an empty folder added to the installed data
        // changes the result.
        all += e.path().lexically_relative(root).string();
        if (e.is_regular_file()) {
            std::ifstream in(e.path(), std::ios::binary);
            all.push_back('=');
            all.append(std::istreambuf_iterator<char>(in), {});
        }
        all += "\n";
    }
    return all;
}

struct LayeredTest : ::testing::Test {
    test_support::ScratchFolder user{"quorbix-platform-user"};
    test_support::ScratchFolder installed{"quorbix-platform-installed"};
    std::string before;
    void SetUp() override {
        installed.write("grafinfo", "\x04");
        installed.write("defaults.lst", "shipped defaults");
        installed.write("data/Add1.dat", "sum");
        installed.write("data/Sub1.dat", "difference");
        installed.write("ega/Main.pak", "picture");
        // Taken after the last seeding write; a file added to the installed folder later would
        // make `TearDown` fail.
        before = snapshot(installed.root);
    }
    void TearDown() override { EXPECT_EQ(snapshot(installed.root), before); }
    // Takes the user's folder as a parameter so that a test can name one that cannot be created.
    plat::Options options(const fs::path& userFolder) const {
        plat::Options o;
        o.driveC = userFolder.string();
        o.installedData = installed.root.string();
        return o;
    }
    plat::Options options() const { return options(user.root); }
};

TEST_F(LayeredTest, ReadsFallBackToTheInstalledDataAndTheUsersCopyWins) {
    // Differs in case from the installed data/Add1.dat, yet it has to hide that file: names match
    // without regard to case across the two folders.
    user.write("data/add1.dat", "mine");
    plat::HeadlessSession session(options());
    EXPECT_EQ(readAll("GRAFINFO"), "\x04");
    EXPECT_EQ(readAll("C:\\DATA\\ADD1.DAT"), "mine");
    EXPECT_EQ(readAll("data\\sub1.dat"), "difference");
    EXPECT_EQ(readAll("ega\\main.pak"), "picture");
    // `readAll` reports a failed open as "error" and the DOS code, so a missing file cannot be
    // mistaken for an empty one.
    EXPECT_EQ(readAll("data\\mul1.dat"), "error " + std::to_string(kFileNotFound));
    EXPECT_TRUE(plat::dosChangeDirectory("\\EGA").ok());  // a folder the user lacks
    // A bare name is looked up in the current directory, which here exists only in the installed
    // data.
    EXPECT_EQ(readAll("MAIN.PAK"), "picture");
}

TEST_F(LayeredTest, AFirstWriteCopiesTheInstalledFileIntoTheUsersFolder) {
    plat::HeadlessSession session(options());
    ASSERT_TRUE(writeAt(plat::dosOpen("DEFAULTS.LST", plat::OpenMode::readWrite), "SHIPPED"));
    EXPECT_EQ(user.readText("defaults.lst"), "SHIPPED defaults");
    EXPECT_EQ(readAll("defaults.lst"), "SHIPPED defaults");
    // A new file in a folder only the installed data has: the folder is made as it is spelt.
    ASSERT_TRUE(create("EGA\\NEW.PAK", "new"));
    EXPECT_EQ(user.readText("ega/NEW.PAK"), "new");
}

// The defaults save: write a new file, rename the old one away, the new one into its place,
// delete the old one. The installed file renamed away must not come back.
TEST_F(LayeredTest, TheDefaultsSaveSequenceLeavesOneFileOfTheUsers) {
    {
        plat::HeadlessSession session(options());
        ASSERT_TRUE(create("DEFAULTS.NEW", "saved choices"));
        // The old file exists only in the installed data, so the rename has to produce the user's
        // DEFAULTS.OLD and also hide the installed name.
        ASSERT_TRUE(plat::dosRename("DEFAULTS.LST", "DEFAULTS.OLD").ok());
        EXPECT_EQ(readAll("DEFAULTS.LST"), "error " + std::to_string(kFileNotFound));
        ASSERT_TRUE(plat::dosRename("DEFAULTS.NEW", "DEFAULTS.LST").ok());
        ASSERT_TRUE(plat::dosDelete("DEFAULTS.OLD").ok());
        // The 13 is the length of "saved choices"; an installed file showing through would give
        // 16, and a leftover DEFAULTS.NEW or DEFAULTS.OLD would add an entry.
        EXPECT_EQ(find("DEFAULTS.*"), std::vector<std::string>{"DEFAULTS.LST 13"});
    }
    // A new session on the same user folder: whatever hides the installed file must have been kept
    // on disk, as the first session is already gone.
    plat::HeadlessSession again(options());
    EXPECT_EQ(readAll("DEFAULTS.LST"), "saved choices");
}

// A safe save over an installed file: the copy written beside it replaces it in the user's
// folder only, and the installed file stays as shipped.
TEST_F(LayeredTest, ReplacingAnInstalledFileMakesTheUsersCopy) {
    {
        plat::HeadlessSession session(options());
        ASSERT_TRUE(create("DATA\\ADD1.$$$", "new sums"));
        ASSERT_TRUE(plat::dosReplace("DATA\\ADD1.$$$", "DATA\\ADD1.DAT").ok());
        EXPECT_EQ(find("DATA\\ADD1.*"), std::vector<std::string>{"ADD1.DAT 8"});
        ASSERT_TRUE(create("MAIN.$$$", "brand new"));  // a target nobody has yet
        ASSERT_TRUE(plat::dosReplace("MAIN.$$$", "EGA\\MAIN.NEW").ok());
    }
    EXPECT_EQ(user.readText("data/Add1.dat"), "new sums");
    plat::HeadlessSession again(options());
    EXPECT_EQ(readAll("DATA\\ADD1.DAT"), "new sums");
    EXPECT_EQ(readAll("EGA\\MAIN.NEW"), "brand new");
}

TEST_F(LayeredTest, ADeletedInstalledFileStaysDeletedUntilMadeAgain) {
    {
        plat::HeadlessSession session(options());
        ASSERT_TRUE(plat::dosDelete("DATA\\SUB1.DAT").ok());
        // The second delete must fail like that of any missing file, although the installed copy
        // is still on disk.
        EXPECT_EQ(plat::dosDelete("DATA\\SUB1.DAT").error, kFileNotFound);
    }
    plat::HeadlessSession again(options());
    EXPECT_EQ(readAll("DATA\\SUB1.DAT"), "error " + std::to_string(kFileNotFound));
    // A search has to leave out the deleted name just as an open does; only the installed ADD1.DAT
    // with its 3 bytes remains.
    EXPECT_EQ(find("DATA\\*.DAT"), std::vector<std::string>{"ADD1.DAT 3"});
    ASSERT_TRUE(create("DATA\\SUB1.DAT", "again"));
    EXPECT_EQ(readAll("DATA\\SUB1.DAT"), "again");
    // Now a user's file is deleted while an installed one lies beneath it. Removing just the
    // user's copy would bring "difference" back, so the name has to be hidden again.
    ASSERT_TRUE(plat::dosDelete("DATA\\SUB1.DAT").ok());
    EXPECT_EQ(readAll("DATA\\SUB1.DAT"), "error " + std::to_string(kFileNotFound));
}

TEST_F(LayeredTest, FindListsBothFoldersAsOne) {
    user.write("CLASS.REC", "records");
    user.write("data/Add1.dat", "my sum");
    user.write("data/Mine.dat", "m");
    plat::HeadlessSession session(options());
    // The user's copy of a name wins; installed files are not read-only to the program.
    EXPECT_EQ(find("DATA\\*.DAT"),
              (std::vector<std::string>{"ADD1.DAT 6", "MINE.DAT 1", "SUB1.DAT 10"}));
    // The directory bit adds folders to the files and does not replace them. Folders report size
    // 0, DATA appears once although both sides have it, and the root has no "." entry.
    EXPECT_EQ(find("*.*", plat::attr::kDirectory),
              (std::vector<std::string>{"CLASS.REC 7", "DATA 0", "DEFAULTS.LST 16", "EGA 0",
                                        "GRAFINFO 1"}));
    // Below the root the listing begins with the "." entry, as DOS does.
    EXPECT_EQ(find("DATA\\*.*", plat::attr::kDirectory).front(), ". 0");
}

TEST_F(LayeredTest, AUserFolderThatCannotBeMadeKeepsReadsAndRefusesWrites) {
    user.write("file", "not a folder");
    plat::HeadlessSession session(options(user.root / "file" / "quorbix"));
    int asked = 0;
    plat::setCriticalErrorHandler([&](int code, bool) {
        EXPECT_EQ(code, kAccessDenied);
        ++asked;
        return false;
    });
    EXPECT_EQ(readAll("DEFAULTS.LST"), "shipped defaults");
    EXPECT_FALSE(plat::dosOpen("DEFAULTS.LST", plat::OpenMode::readWrite).ok());
    EXPECT_FALSE(plat::dosCreate("CLASS.REC").ok());
    EXPECT_FALSE(plat::dosDelete("DEFAULTS.LST").ok());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(readAll("DEFAULTS.LST"), "shipped defaults");
}

// The per-user copy of an installed file and the hidden-files list are committed before they
// count: when the disk refuses (EIO at the commit, the rename refused), the write is refused
// (the critical error "Access denied") and nothing of the attempt is left in the user's folder.
TEST_F(LayeredTest, CopiesAndTheHiddenListThatCannotBeCommittedAreRefusedAndLeaveNothing) {
    for (const char* rules : {"fsync=EIO@.copy", "rename=EACCES@.copy"}) {
        SCOPED_TRACE(rules);
        plat::HeadlessSession session(options());
        plat::setCriticalErrorHandler([](int code, bool) {
            EXPECT_EQ(code, kAccessDenied);
            return false;
        });
        const test_support::HostFaults faults(rules);
        EXPECT_FALSE(plat::dosOpen("DEFAULTS.LST", plat::OpenMode::readWrite).ok());
        EXPECT_FALSE(fs::exists(user.root / "defaults.lst"));
        EXPECT_FALSE(fs::exists(user.root / "defaults.lst.copy"));
    }
    for (const char* rules : {"fsync=EIO@.hidden-installed-files", "rename=EACCES@.hidden"}) {
        SCOPED_TRACE(rules);
        {
            plat::HeadlessSession session(options());
            const test_support::HostFaults faults(rules);
            EXPECT_EQ(plat::dosDelete("DATA\\SUB1.DAT").error, kAccessDenied);
            EXPECT_FALSE(fs::exists(user.root / ".hidden-installed-files"));
            EXPECT_FALSE(fs::exists(user.root / ".hidden-installed-files.new"));
        }
        plat::HeadlessSession again(options());
        EXPECT_EQ(readAll("DATA\\SUB1.DAT"), "difference");
    }
}

// ---- drive mappings, the choice of drive C: and the configuration file

struct InstallationTest : ::testing::Test {
    test_support::ScratchFolder home{"quorbix-platform-home"};
    fs::path oldCwd = fs::current_path();
    test_support::ScopedEnv env;
    // The machine's settings and paper stay out of these tests.
    void SetUp() override {
        env.set("XDG_CONFIG_DIRS", (home.root / "machine").string());
        env.set("PAPERCONF", (home.root / "papersize").string());
        env.set("XDG_CONFIG_HOME", std::nullopt);
        env.set("HOME", home.root.string());
    }
    void TearDown() override { fs::current_path(oldCwd); }
    plat::Options parse(std::vector<std::string> args) {
        args.insert(args.begin(), "quorbix");
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        plat::Options o;
        ok = plat::parseOptions(static_cast<int>(argv.size()), argv.data(), o);
        return o;
    }
    bool ok = false;
};

TEST_F(InstallationTest, DriveOptionsTakeALetterAndAnExistingFolder) {
    // Writing a file inside it is just a way to make the folder exist.
    const std::string folder = home.write("class/x", "").parent_path().string();
    plat::Options o = parse({"--drive", "n=" + folder, "--drive", "Q:=" + folder, "--drive", "N="});
    ASSERT_TRUE(ok);
    // Letters are raised to capitals and the colon is optional. The list keeps the order given,
    // with the later empty entry for N still beside the first one.
    EXPECT_EQ(o.driveMappings,
              (std::vector<std::pair<char, std::string>>{{'N', folder}, {'Q', folder}, {'N', ""}}));
    // In turn: the reserved drive C, no folder part, two letters, a digit for a letter, and a
    // folder that does not exist.
    for (const std::string& bad : std::vector<std::string>{
             "C=" + folder, "N", "NN=" + folder, "1=" + folder, "N=" + folder + "/missing"}) {
        parse({"--drive", bad});
        EXPECT_FALSE(ok) << bad;
    }
}

TEST_F(InstallationTest, AMappedDriveIsItsFolderAndAMissingOneIsNotReady) {
    const fs::path folder = home.root / "class";
    fs::create_directories(folder);
    plat::Options o;
    o.driveC = home.root.string();
    o.driveMappings = {{'N', folder.string()}, {'P', (home.root / "gone").string()}};
    plat::HeadlessSession session(o);
    EXPECT_TRUE(plat::dosDriveExists('N' - 'A'));
    EXPECT_FALSE(plat::dosDriveExists('M' - 'A'));
    ASSERT_TRUE(create("N:\\CLASS.REC", "records"));
    EXPECT_EQ(home.readText("class/CLASS.REC"), "records");
    int asked = 0;
    plat::setCriticalErrorHandler([&](int code, bool) {
        EXPECT_EQ(code, kNotReady);
        return ++asked < 2;
    });
    EXPECT_EQ(plat::dosOpen("P:\\CLASS.REC", plat::OpenMode::read).error, kNotReady);
    EXPECT_EQ(asked, 2);
}

TEST_F(InstallationTest, DataDirChoosesTheUsersFolderAndAGameFolderStaysPortable) {
    // With this file in the working directory, the folder counts as a game folder and is used as
    // it stands.
    home.write("game/grafinfo", "\x04");
    fs::current_path(home.root / "game");
    plat::Options portable;
    plat::prepareInstallation(portable);
    EXPECT_EQ(portable.driveC, "");  // the working directory
    EXPECT_TRUE(portable.startupNotices.empty());

    plat::Options chosen = parse({"--data-dir", "../mine"});
    ASSERT_TRUE(ok);
    plat::prepareInstallation(chosen);
    // The relative argument is resolved against the working directory, "game", and stored as a
    // full path, so a later change of directory cannot move drive C:.
    EXPECT_EQ(fs::path(chosen.driveC), home.root / "mine");
    EXPECT_TRUE(fs::is_directory(home.root / "mine"));

    // A file in the way, so the folder below it cannot be made. That is reported as a notice, and
    // startup goes on.
    home.write("blocked", "");
    plat::Options blocked = parse({"--data-dir", (home.root / "blocked" / "q").string()});
    plat::prepareInstallation(blocked);
    ASSERT_EQ(blocked.startupNotices.size(), 1u);
    EXPECT_EQ(blocked.startupNotices[0][0], "The data folder cannot be created:");
}

TEST_F(InstallationTest, TheConfigurationKeepsMappingsAndSurvivesDamage) {
    const fs::path conf = home.root / "config" / "quorbix.conf";
    const std::string classFolder = home.write("class/x", "").parent_path().string();
    const std::string gone = (home.root / "gone").string();
    fs::current_path(home.root);
    {
        plat::Options o =
            parse({"--headless", "--config", conf.string(), "--drive", "N=" + classFolder});
        plat::prepareInstallation(o);
        EXPECT_EQ(o.driveMappings, (std::vector<std::pair<char, std::string>>{{'N', classFolder}}));
        EXPECT_TRUE(o.startupNotices.empty());
    }
    {
        // Saved: the next start has it without the option; a missing folder is reported.
        home.write("config/quorbix.conf",
                   home.readText("config/quorbix.conf") + "drive P = " + gone + "\n");
        plat::Options o = parse({"--headless", "--config", conf.string()});
        plat::prepareInstallation(o);
        EXPECT_EQ(o.driveMappings,
                  (std::vector<std::pair<char, std::string>>{{'N', classFolder}, {'P', gone}}));
        ASSERT_EQ(o.startupNotices.size(), 1u);
        EXPECT_EQ(o.startupNotices[0][0], "Drive P: is not there:");
    }
    {
        // A damaged line is reported and skipped; the file is not rewritten.
        const std::string damaged = "drive N = " + classFolder + "\nfrobnicate\ndrive C = /x\n";
        home.write("config/quorbix.conf", damaged);
        plat::Options o =
            parse({"--headless", "--config", conf.string(), "--drive", "Q=" + classFolder});
        plat::prepareInstallation(o);
        EXPECT_EQ(o.driveMappings, (std::vector<std::pair<char, std::string>>{{'N', classFolder},
                                                                              {'Q', classFolder}}));
        EXPECT_EQ(o.startupNotices.size(), 3u);  // two lines, and the mapping not saved
        EXPECT_EQ(home.readText("config/quorbix.conf"), damaged);
    }
    {
        home.write("config/quorbix.conf", std::string("\0\1binary", 8));
        plat::Options o = parse({"--headless", "--config", conf.string()});
        plat::prepareInstallation(o);
        EXPECT_TRUE(o.driveMappings.empty());
        ASSERT_EQ(o.startupNotices.size(), 1u);
        EXPECT_EQ(o.startupNotices[0][0], "The configuration file is damaged:");
    }
}

// A configuration that cannot be saved (the rename or the commit refused) is reported and
// leaves the old file and no "quorbix.conf.new"; a saved one is committed.
TEST_F(InstallationTest, AConfigurationThatCannotBeSavedIsReportedAndLeavesNoCopy) {
    const fs::path conf = home.root / "config" / "quorbix.conf";
    const std::string classFolder = home.write("class/x", "").parent_path().string();
    const std::string before = "drive P = /somewhere\n";
    for (const char* rules : {"rename=EACCES@quorbix.conf", "fsync=EIO@quorbix.conf.new"}) {
        SCOPED_TRACE(rules);
        home.write("config/quorbix.conf", before);
        plat::Options o =
            parse({"--headless", "--config", conf.string(), "--drive", "N=" + classFolder});
        {
            const test_support::HostFaults faults(rules);
            plat::prepareInstallation(o);
        }
        ASSERT_FALSE(o.startupNotices.empty());
        EXPECT_EQ(o.startupNotices[0][0], "The drive mappings cannot be saved:");
        EXPECT_EQ(home.readText("config/quorbix.conf"), before);
        EXPECT_FALSE(fs::exists(home.root / "config" / "quorbix.conf.new"));
    }
}

// A link in the configuration's place (a shared or managed file) stays a link: the file it
// points to takes the mappings.
TEST_F(InstallationTest, AConfigurationThatIsALinkStaysALink) {
    const std::string classFolder = home.write("class/x", "").parent_path().string();
    home.write("managed/real.conf", "drive P = /somewhere\n");
    fs::create_directories(home.root / "config");
    const fs::path conf = home.root / "config" / "quorbix.conf";
    fs::create_symlink("../managed/real.conf", conf);
    plat::Options o =
        parse({"--headless", "--config", conf.string(), "--drive", "N=" + classFolder});
    plat::prepareInstallation(o);
    EXPECT_TRUE(fs::is_symlink(conf));
    EXPECT_NE(home.readText("managed/real.conf").find("drive N = " + classFolder),
              std::string::npos);
    EXPECT_NE(home.readText("managed/real.conf").find("drive P = /somewhere"), std::string::npos);
    EXPECT_FALSE(fs::exists(home.root / "managed" / "real.conf.new"));
}

TEST_F(InstallationTest, AHeadlessRunReadsNoConfigurationOfItsOwn) {
    home.write("config/quorbix/quorbix.conf", "drive N = /\n");
    env.set("XDG_CONFIG_HOME", (home.root / "config").string());
    fs::current_path(home.root);
    plat::Options headless = parse({"--headless"});
    plat::prepareInstallation(headless);
    EXPECT_TRUE(headless.driveMappings.empty());
    plat::Options window = parse({});
    plat::prepareInstallation(window);
    EXPECT_EQ(window.driveMappings, (std::vector<std::pair<char, std::string>>{{'N', "/"}}));
}

}  // namespace

namespace {

// A class folder on a web server: its address is kept in the configuration as given; one
// carrying a password is never used.
TEST_F(InstallationTest, AClassFolderAddressIsMappedButNeverWithAPassword) {
    const fs::path conf = home.root / "config" / "quorbix.conf";
    fs::current_path(home.root);
    {
        plat::Options o = parse({"--headless", "--config", conf.string(), "--drive",
                                 "N=https://school.example/class/"});
        plat::prepareInstallation(o);
        EXPECT_EQ(
            o.driveMappings,
            (std::vector<std::pair<char, std::string>>{{'N', "https://school.example/class/"}}));
        EXPECT_TRUE(o.startupNotices.empty());
        EXPECT_NE(
            home.readText("config/quorbix.conf").find("drive N = https://school.example/class/"),
            std::string::npos);
    }
    {
        home.write("config/quorbix.conf", "drive P = https://teacher:secret@school.example/c/\n");
        plat::Options o = parse({"--headless", "--config", conf.string()});
        plat::prepareInstallation(o);
        EXPECT_TRUE(o.driveMappings.empty());
        EXPECT_FALSE(o.startupNotices.empty());  // the line is reported, not used
    }
    plat::Options refused;
    EXPECT_FALSE(plat::parseOptions(
        3,
        std::array<char*, 3>{const_cast<char*>("quorbix"), const_cast<char*>("--drive"),
                             const_cast<char*>("N=http://a:b@host/class/")}
            .data(),
        refused));
}

}  // namespace
