// SPDX-License-Identifier: GPL-3.0-or-later
// Saved menu defaults: loading short, damaged and missing files, the confirmation box, and a
// save that replaces the file whole.
#include "tests/shell_screens/shell_fixture.h"
#include "tests/support/host_faults.h"

namespace shell_test {
namespace {

// Turns the encoded record into a vector, the form the game folder's write takes, and one that a
// test can shorten to imitate a damaged file.
std::vector<uint8_t> record(const DefaultsRecord& r) {
    const DefaultsFileBytes bytes = encodeDefaults(r);
    return {bytes.begin(), bytes.end()};
}

// The state after initProgram and loadDefaults.
void loadOnly() {
    initGame();
    // Set before the load, because a file with no format or one out of range is expected to leave
    // 3 here.
    shellState.format = 3;
    // The load has to report success for short, out-of-range and absent files alike; a damaged
    // file costs only the fields it spoils.
    EXPECT_TRUE(loadDefaults());
}

using Defaults = ShellTest;

TEST_F(Defaults, AShortFileFillsOnlyTheLeadingFields) {
    // The five bytes are record keeping, a reserved byte, sound, a second reserved byte and the
    // subject. The file stops just before the level and the format.
    game_.write("defaults.lst", std::vector<uint8_t>{1, 0xAA, 0, 0xBB, 3});
    run("", loadOnly);
    EXPECT_EQ(shellState.recordKeeping, 1);
    EXPECT_EQ(shellState.soundOn, 0);
    EXPECT_EQ(shellState.subject, 3);
    EXPECT_EQ(shellState.level, 1);   // start-up value
    EXPECT_EQ(shellState.format, 3);  // start-up value
    EXPECT_EQ(defaultsRecord.reserved1, 0xAA);
    EXPECT_EQ(defaultsRecord.reserved3, 0xBB);
}

TEST_F(Defaults, AFileEndingInsideATextKeepsThatText) {
    DefaultsRecord r = startupDefaultsRecord();
    setDefaultsText(r.customDataDir, "C:\\TEACHER");
    setDefaultsText(r.customDataFile, "LONGNAME");
    std::vector<uint8_t> bytes = record(r);
    bytes.resize(defaults_layout::kCustomDataFile + 4);  // "LONG" and no end
    game_.write("defaults.lst", bytes);
    run("", loadOnly);
    EXPECT_STREQ(shellState.customDataDir, "C:\\TEACHER");
    // The folder's text lies wholly before the cut and is taken. The file name has no end, so it
    // is not shortened to "LONG" but stays empty.
    EXPECT_STREQ(shellState.customDataFile, "");
}

// The five bytes are what the file holds, and the five want values follow in the same order, so a
// row reads as saved settings and then loaded ones.
struct RangeCase {
    const char* name;
    uint8_t recordKeeping, sound, subject, level, format;
    int16_t wantRecordKeeping, wantSound, wantSubject, wantLevel, wantFormat;
};

// ShellTest is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second test base class.
class DefaultsOutOfRange : public ShellTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(DefaultsOutOfRange, FallBackToTheStartUpValueOfTheField) {
    const RangeCase& c = GetParam();
    DefaultsRecord r = startupDefaultsRecord();
    r.recordKeeping = c.recordKeeping;
    r.soundOn = c.sound;
    r.subject = c.subject;
    r.level = c.level;
    r.format = c.format;
    game_.write("defaults.lst", record(r));
    int loaded = -1;
    run("", [&] {
        loadOnly();
        // Loading the set after the settings shows that the corrected subject and level lead to a
        // problem file that can be loaded.
        loaded = loadProblemSet();
    });
    EXPECT_EQ(shellState.recordKeeping, c.wantRecordKeeping);
    EXPECT_EQ(shellState.soundOn, c.wantSound);
    EXPECT_EQ(shellState.subject, c.wantSubject);
    EXPECT_EQ(shellState.level, c.wantLevel);
    EXPECT_EQ(shellState.format, c.wantFormat);
    EXPECT_EQ(loaded, 1);
}

// Each bad field falls back alone: Subject7 saves 0, 1, 7, 2, 3 and loads 0, 1, 1, 2, 3, with its
// level kept. Subject 8 is a real choice but needs a file name, so without one it becomes 1. Flags
// allow only 0 and 1; a 2 gives each its own start-up value, 0 for record keeping and 1 for sound.
INSTANTIATE_TEST_SUITE_P(Cases, DefaultsOutOfRange,
                         ::testing::Values(RangeCase{"InRange", 1, 0, 4, 5, 2, 1, 0, 4, 5, 2},
                                           RangeCase{"Subject7", 0, 1, 7, 2, 3, 0, 1, 1, 2, 3},
                                           RangeCase{"Subject9", 0, 1, 9, 2, 3, 0, 1, 1, 2, 3},
                                           RangeCase{"Subject0", 0, 1, 0, 2, 3, 0, 1, 1, 2, 3},
                                           RangeCase{"YourDataWithoutAFile", 0, 1, 8, 2, 3, 0, 1, 1,
                                                     2, 3},
                                           RangeCase{"Level0", 0, 1, 2, 0, 3, 0, 1, 2, 1, 3},
                                           RangeCase{"Level7", 0, 1, 2, 7, 3, 0, 1, 2, 1, 3},
                                           RangeCase{"Format0", 0, 1, 2, 3, 0, 0, 1, 2, 3, 3},
                                           RangeCase{"Format5", 0, 1, 2, 3, 5, 0, 1, 2, 3, 3},
                                           RangeCase{"Flags2", 2, 2, 1, 1, 3, 0, 1, 1, 1, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Defaults, SavingWritesTheSettingsAndKeepsTheReservedBytes) {
    DefaultsRecord r = startupDefaultsRecord();
    // The reserved bytes and the spare text get values of their own, so a save that rebuilt the
    // record from the settings alone, and not from what was loaded, would be noticed.
    r.reserved1 = 0xAB;
    r.reserved3 = 0xCD;
    setDefaultsText(r.defaultsSpare, "xy");
    game_.write("defaults.lst", record(r));
    // Enter chooses "Save Defaults" in the confirmation box; without a key for it the save would
    // be left waiting.
    run("wait 2\nkey Enter\nwait 2\n", [] {
        loadOnly();
        shellState.subject = 4;
        shellState.level = 5;
        shellState.format = 2;
        shellState.soundOn = 0;
        std::strcpy(shellState.recordFile, "CLASS.REC");
        saveDefaults();
    });
    const std::vector<uint8_t> saved = game_.read("defaults.lst");
    // The checks below index into the bytes, so a wrong size must stop the test here.
    ASSERT_EQ(saved.size(), kDefaultsFileSize);
    EXPECT_EQ(saved[0], 0);
    EXPECT_EQ(saved[1], 0xAB);
    EXPECT_EQ(saved[2], 0);
    EXPECT_EQ(saved[3], 0xCD);
    EXPECT_EQ(saved[4], 4);
    EXPECT_EQ(saved[5], 5);
    EXPECT_EQ(saved[6], 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&saved[defaults_layout::kRecordFile])),
              "CLASS.REC");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&saved[defaults_layout::kDefaultsSpare])),
              "xy");
    // These are the names start-up looks for after a save was cut short, so a finished save must
    // leave neither.
    EXPECT_FALSE(game_.exists("defaults.new"));
    EXPECT_FALSE(game_.exists("defaults.old"));
    EXPECT_TRUE(traceHas("file-write", "\"bytes\":177"));
}

TEST_F(Defaults, TheConfirmationListsWhatWillBeSaved) {
    // Esc closes the box without saving, as the test needs only its text.
    run("wait 2\nkey Esc\nwait 2\n", [] {
        loadOnly();
        shellState.subject = 3;
        shellState.level = 4;
        shellState.format = 1;
        shellState.recordKeeping = 1;
        saveDefaults();
    });
    const auto boxes = events("msgbox");
    ASSERT_EQ(boxes.size(), 1u);
    const std::string& box = boxes[0];
    EXPECT_NE(box.find("\"x\":16,\"y\":3"), std::string::npos);
    // Neighbouring literals join, so one piece spans several lines of the box and fixes their
    // order within it. The numbers appear as names: subject 3 is Multiplication and format 1 is
    // Mixed.
    for (const char* line :
         {"\"Directions for Saving Defaults:\",\" \",\"The next time you start Quorbix,\"",
          "\"    Subject - Multiplication\",\"    Level - 4\",\"    Format - Mixed\","
          "\"    Record Keeping - On\",\"    Sound - On\",\" \"",
          "\"Turn Record Keeping and Sound off or on.\"],\"left\":\"Cancel\","
          "\"right\":\"Save Defaults\""}) {
        EXPECT_NE(box.find(line), std::string::npos) << line;
    }
}

TEST_F(Defaults, SavingYourDataNamesTheFileAndNoLevel) {
    run("wait 2\nkey Enter\nwait 2\n", [] {
        loadOnly();
        shellState.subject = 8;
        shellState.level = 3;
        std::strcpy(shellState.customDataFile, "MYSET.DAT");
        saveDefaults();
    });
    // A custom set has no level of its own, so the line stays but its value is blank even though
    // shellState.level is 3.
    EXPECT_TRUE(traceHas("msgbox", "\"    Subject - Custom Data: MYSET.DAT\",\"    Level - \","));
    const std::vector<uint8_t> saved = game_.read("defaults.lst");
    ASSERT_EQ(saved.size(), kDefaultsFileSize);
    EXPECT_EQ(saved[4], 8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&saved[defaults_layout::kCustomDataFile])),
              "MYSET.DAT");
}

TEST_F(Defaults, CancelWritesNothing) {
    const std::vector<uint8_t> before = game_.read("defaults.lst");
    run("wait 2\nkey Esc\nwait 2\n", [] {
        loadOnly();
        shellState.subject = 2;
        saveDefaults();
    });
    EXPECT_EQ(game_.read("defaults.lst"), before);
    // Equal bytes alone would not show a rewrite with the same content, so the trace must have no
    // write either.
    EXPECT_TRUE(events("file-write").empty());
}

// On a hard-disk installation a missing file is no reason to stop: the start-up values are
// used without a box, and a save makes the file, whole.
TEST_F(Defaults, AMissingFileOnAHardDiskMeansStartUpValuesAndASaveMakesIt) {
    // The game copy comes with a defaults file, so the test has to remove it first.
    game_.remove("defaults.lst");
    run("wait 2\nkey Enter\nwait 3\n", [&] {
        loadOnly();
        EXPECT_EQ(shellState.subject, 1);
        EXPECT_EQ(shellState.level, 1);
        shellState.subject = 3;
        saveDefaults();
    });
    EXPECT_FALSE(traceHas("msgbox", "reinstall"));
    ASSERT_TRUE(game_.exists("defaults.lst"));
    // The new file is decoded and not just measured, to show that it holds the changed subject and
    // not the start-up value 1.
    DefaultsRecord saved{};
    const std::vector<uint8_t> bytes = game_.read("defaults.lst");
    ASSERT_EQ(bytes.size(), kDefaultsFileSize);
    decodeDefaults(bytes, saved);
    EXPECT_EQ(saved.subject, 3);
    // This is the working copy a save writes first; it must be gone once its content has taken the
    // real name.
    EXPECT_FALSE(game_.exists("defaults.$$$"));
    EXPECT_TRUE(traceHas("file-write", "\"bytes\":177"));
}

TEST_F(Defaults, AFailedWriteLeavesTheFileAsItWas) {
    const std::vector<uint8_t> before = game_.read("defaults.lst");
    // The write-protected folder brings the critical-error box; Esc gives up.
    run("wait 2\nkey Enter\nwait 3\nkey Esc\nwait 3\nkey Esc\nwait 3\nkey Esc\nwait 3\nkey Enter\n"
        "wait 3\n",
        [&] {
            loadOnly();
            shellState.subject = 2;
            // Write permission is taken away only after the load and only around the save. Without
            // it no file can be created or renamed in the folder, but the existing one can still
            // be read.
            fs::permissions(
                game_.root,
                fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                fs::perm_options::remove);
            saveDefaults();
            // Given back inside the run, straight after the save, so that whatever follows can
            // write to or clear the folder again.
            fs::permissions(game_.root, fs::perms::owner_write, fs::perm_options::add);
        });
    EXPECT_EQ(game_.read("defaults.lst"), before);
    EXPECT_FALSE(game_.exists("defaults.new"));
    EXPECT_TRUE(events("file-write").empty());
    // This box shows that the failure went through the retry question first; the next check is for
    // the report that follows once Esc has given up.
    EXPECT_TRUE(traceHas("msgbox", "\"left\":\"Esc\",\"right\":\"Retry\""));
    EXPECT_TRUE(traceHas("msgbox", "Could not save menu defaults."));
}

// A save that cannot be finished says so; the file stays as it was and no copy is left.
struct SaveFault {
    const char* name;
    // Written as call=error@name: "fsync=EIO@defaults.$$$" makes fsync fail with EIO for the
    // working copy.
    const char* hostFaults;  // for host_faults.c
    bool folderInPlace;      // "defaults.lst" is a folder
};

// The test framework finds this by the argument's namespace and prints the case's name where it
// would otherwise dump the struct's raw bytes.
void PrintTo(const SaveFault& fault, std::ostream* out) {
    *out << fault.name;
}

class DefaultsSaveFaults : public ShellTest, public ::testing::WithParamInterface<SaveFault> {};

TEST_P(DefaultsSaveFaults, AFailedSaveIsReportedAndLeavesTheFile) {
    const SaveFault& fault = GetParam();
    // A folder under the file's name leaves nothing to load and cannot be replaced by the finished
    // copy. The load must still succeed, since loadOnly expects it.
    if (fault.folderInPlace) {
        game_.remove("defaults.lst");
        fs::create_directory(game_.root / "defaults.lst");
    }
    // A folder has no bytes to read, so this case gets an empty placeholder; the end of the test
    // checks that the folder is still there instead.
    const std::vector<uint8_t> before =
        fault.folderInPlace ? std::vector<uint8_t>{} : game_.read("defaults.lst");
    {
        // The faults last only for this block, so the file checks after it meet the host's normal
        // calls.
        const test_support::HostFaults faults(fault.hostFaults);
        run("wait 2\nkey Enter\nwait 3\nkey Enter\nwait 3\n", [] {
            loadOnly();
            shellState.level = 4;
            saveDefaults();
        });
    }
    EXPECT_TRUE(traceHas("msgbox", R"("lines":["Could not save menu defaults."],"left":null,)"
                                   R"("right":"OK")"));
    EXPECT_EQ(events("msgbox-result").size(), 2u);  // the confirmation and the report, answered
    EXPECT_TRUE(events("file-write").empty());
    EXPECT_FALSE(game_.exists("defaults.$$$"));
    if (fault.folderInPlace)
        EXPECT_TRUE(fs::is_directory(game_.root / "defaults.lst"));
    else
        EXPECT_EQ(game_.read("defaults.lst"), before);
}

// The cases stop the save at different points: when the copy is flushed, when files are renamed,
// and when a folder holds the final name.
INSTANTIATE_TEST_SUITE_P(
    Faults, DefaultsSaveFaults,
    ::testing::Values(SaveFault{"CopyNotCommitted", "fsync=EIO@defaults.$$$", false},
                      SaveFault{"SwapRefused", "rename=EACCES@defaults", false},
                      SaveFault{"AFolderInItsPlace", "", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Defaults, StartUpFinishesASaveCutShort) {
    DefaultsRecord fresh = startupDefaultsRecord();
    fresh.subject = 2;
    DefaultsRecord old = startupDefaultsRecord();
    old.subject = 4;
    // This is the state a save leaves when it stops in the middle of the swap: no file under the
    // real name, but both the new copy and the previous one. The new copy is whole, so it wins,
    // and subject 2 rather than 4 proves it.
    game_.remove("defaults.lst");
    game_.write("defaults.new", record(fresh));
    game_.write("defaults.old", record(old));
    run("", loadOnly);
    EXPECT_EQ(shellState.subject, 2);
    EXPECT_TRUE(game_.exists("defaults.lst"));
    EXPECT_FALSE(game_.exists("defaults.new"));
    EXPECT_FALSE(game_.exists("defaults.old"));
}

TEST_F(Defaults, StartUpPutsThePreviousFileBackWhenTheNewCopyIsIncomplete) {
    DefaultsRecord old = startupDefaultsRecord();
    old.subject = 4;
    game_.remove("defaults.lst");
    // Three bytes are far short of a full record, so this copy must not be used although it is the
    // newer one. Subject 4 shows that the previous file came back.
    game_.write("defaults.new", std::vector<uint8_t>{1, 0, 1});
    game_.write("defaults.old", record(old));
    run("", loadOnly);
    EXPECT_EQ(shellState.subject, 4);
    EXPECT_TRUE(game_.exists("defaults.lst"));
}

TEST_F(Defaults, TheSavedSubjectDecidesTheFirstSet) {
    DefaultsRecord r = startupDefaultsRecord();
    r.subject = 4;
    r.level = 3;
    game_.write("defaults.lst", record(r));
    // Nothing is set by hand here: startGame itself has to read the file and then load the set.
    // Subject 4 at level 3 leads to Div3.dat.
    run("", [] { startGame(); });
    EXPECT_STREQ(activeProblems.fileName, "Div3.dat");
}

// Signing in, the intro skipped, a box closed when one comes, the state on the main screen,
// then Quit.
std::string startToMainScreen(bool box) {
    // box must match what the run will show. A box without its Enter would take the keys meant for
    // the main screen, and an Enter without a box would reach the main screen itself. The `state`
    // line comes before Esc and the final Enter, which open and answer the quit question.
    return std::string("wait 3\ntype \"Ada\"\nkey Enter\nwait 3\nkey Enter\nwait 3\nkey Space\n") +
           "wait 5\n" + (box ? "key Enter\nwait 5\n" : "") + "state\nkey Esc\nwait 3\nkey Enter\n";
}

// A start with saved "Your Data" whose file is gone or refused goes on with Addition at the
// saved level after one box naming the file; the saved defaults stay as they were.
struct CustomFileCase {
    const char* name;
    // 0 is a file that exists but is empty, a different case from -1.
    int bytes;  // -1: no file
};

// Saved defaults with "Your Data" C:\MINE\MYSET.DAT at level 4, and the folder, still empty.
void saveYourData(const test_support::GameCopy& game) {
    DefaultsRecord r = startupDefaultsRecord();
    r.subject = 8;
    r.level = 4;
    setDefaultsText(r.customDataDir, "C:\\MINE");
    setDefaultsText(r.customDataFile, "MYSET.DAT");
    game.write("defaults.lst", record(r));
    // Drive C is the root of the game copy, so C:\MINE is this folder.
    fs::create_directories(game.root / "MINE");
}

class SavedCustomFile : public ShellTest, public ::testing::WithParamInterface<CustomFileCase> {};

TEST_P(SavedCustomFile, ThatCannotBeLoadedMeansAdditionAtTheSavedLevel) {
    saveYourData(game_);
    if (GetParam().bytes >= 0) {
        // The parentheses matter: they make that many bytes of value 1, where braces would make a
        // list of two values.
        game_.write("MINE/MYSET.DAT", std::vector<uint8_t>(size_t(GetParam().bytes), 1));
    }
    const std::vector<uint8_t> before = game_.read("defaults.lst");
    // Status 0 shows that a custom file that fails to load is no fatal error: the program goes on
    // and is left through Quit.
    EXPECT_EQ(run(startToMainScreen(true), runProgram), 0);
    const std::vector<std::string> boxes = events("msgbox");
    ASSERT_FALSE(boxes.empty());
    // The second line says why (missing, too short, ...).
    EXPECT_NE(boxes[0].find(R"("lines":["The file \"MYSET.DAT\"",)"), std::string::npos)
        << boxes[0];
    EXPECT_NE(boxes[0].find(R"(,"Addition is used instead."])"), std::string::npos) << boxes[0];
    EXPECT_FALSE(traceHas("msgbox", "reinstall"));
    // Only the subject changes, from 8 to 1; the saved level 4 is kept for Addition.
    EXPECT_TRUE(traceHas("state", R"("subject":1,"level":4,)"));
    EXPECT_TRUE(traceHas("picture", "Main.pak"));
    // The replacement holds for this run only and is not written back, so the custom file is tried
    // again at the next start.
    EXPECT_EQ(game_.read("defaults.lst"), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, SavedCustomFile,
                         ::testing::Values(CustomFileCase{"Missing", -1},
                                           CustomFileCase{"TooShort", 100},
                                           CustomFileCase{"Empty", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same file present and whole: "Your Data" is drilled, without a box.
TEST_F(Defaults, ASavedCustomFileThatLoadsIsDrilled) {
    saveYourData(game_);
    // A copy of one of the game's own sets serves as the custom file, so its format is sure to be
    // accepted.
    game_.write("MINE/MYSET.DAT", game_.read("data/Add2.dat"));
    EXPECT_EQ(run(startToMainScreen(false), runProgram), 0);
    EXPECT_TRUE(traceHas("state", R"("subject":8,)"));
    EXPECT_TRUE(traceHas("msgbox", "Do you really want to quit?"));
    // The one box is the quit question, which leaves no room for a report about the file.
    EXPECT_EQ(events("msgbox").size(), 1u);
}

// A hard-disk installation without "defaults.lst" starts with the start-up values and reaches
// the main screen, without a box.
TEST_F(Defaults, AStartWithoutTheFileOnAHardDiskReachesTheMainScreen) {
    game_.remove("defaults.lst");
    EXPECT_EQ(run(startToMainScreen(false), runProgram), 0);
    EXPECT_TRUE(traceHas("state", R"("subject":1,"level":1,)"));
    EXPECT_TRUE(traceHas("picture", "Main.pak"));
    EXPECT_EQ(events("msgbox").size(), 1u);  // the quit question only
    // Starting and quitting must not create the file; only a save does.
    EXPECT_FALSE(game_.exists("defaults.lst"));
}

}  // namespace
}  // namespace shell_test

namespace shell_test {
namespace {

// A saved "Your Data" file that no longer loads keeps nobody out: a box names it and says
// Addition is used instead, at the saved level; the saved defaults stay as they were.
TEST_F(Defaults, ASavedYourDataFileThatIsGoneGivesAdditionAtStartUp) {
    // The record starts from zeros, not from the start-up values, so the fields whose zero would
    // be out of range or mean off are filled in by hand.
    DefaultsRecord r{};
    r.subject = kCustomSubject;
    r.level = 3;
    r.format = 3;
    r.soundOn = 1;
    setDefaultsText(r.customDataDir, "C:\\MINE");
    setDefaultsText(r.customDataFile, "GONE.DAT");
    setDefaultsText(r.defaultsSpare, "*");
    game_.write("defaults.lst", record(r));
    const std::vector<uint8_t> saved = game_.read("defaults.lst");
    // This script waits instead of skipping with Space, and it ends at the `state` line without
    // quitting, so the status of the run is not checked.
    run("wait 3\ntype \"Ada\"\nkey Enter\nwait 3\nkey Enter\nwait 200\nkey Enter\nwait 30\nstate\n",
        runProgram);
    // The three lines are matched as one piece, which fixes their order: the name, the reason,
    // then what is used instead.
    EXPECT_TRUE(traceHas("msgbox", R"(["The file \"GONE.DAT\"","can't be located.",)"
                                   R"("Addition is used instead."])"));
    EXPECT_TRUE(traceHas("state", R"("subject":1,"level":3)"));
    EXPECT_TRUE(traceHas("picture", "Main.pak"));
    EXPECT_EQ(game_.read("defaults.lst"), saved);
}

// A set that cannot be loaded at start-up (the program's own file gone) ends the program
// after the box that names it as a failure: status 1, standard error, the `fatal` line.
TEST_F(Defaults, AStartThatCannotLoadItsSetEndsWithStatusOne) {
    // Add1.dat is the set for the start-up settings, subject 1 at level 1. Addition is itself the
    // fallback for a custom file, so nothing is left to replace it and the start has to end.
    game_.remove("data/Add1.dat");
    ::testing::internal::CaptureStderr();
    const int status =
        run("wait 3\ntype \"Ada\"\nkey Enter\nwait 3\nkey Enter\nwait 200\nkey Enter\nwait 20\n",
            runProgram);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    // The trace escapes backslashes, so the single one after "C:data" appears doubled in this raw
    // string.
    EXPECT_TRUE(traceHas("msgbox", R"(["A file is missing.","path = C:data\\","file = Add1.dat")"));
    EXPECT_TRUE(traceHas("fatal", "Start-up ended: a file the program needs could not be loaded."));
    EXPECT_NE(err.find("quorbix: Start-up ended"), std::string::npos) << err;
    // The main screen's picture must not appear, which shows that the program ended before
    // reaching it.
    EXPECT_FALSE(traceHas("picture", "Main.pak"));
}

}  // namespace
}  // namespace shell_test
