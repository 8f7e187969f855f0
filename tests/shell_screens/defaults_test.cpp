// Saved menu defaults: loading short, damaged and missing files, the confirmation box, and a
// save that replaces the file whole.
#include "tests/shell_screens/shell_fixture.h"

namespace shell_test {
namespace {

// The encoded record as a vector, which the tests can cut short before they write it.
std::vector<uint8_t> record(const DefaultsRecord& r) {
    const DefaultsFileBytes bytes = encodeDefaults(r);
    return {bytes.begin(), bytes.end()};
}

// The state after initProgram and loadDefaults.
void loadOnly() {
    // The state is global, so it is reset before start-up. Format is put at 3 by hand, and the
    // tests below count on 3 as the value that a missing or bad format leaves.
    shellState = ShellState{};
    shellState.format = 3;
    initProgram();
    // Must succeed for short, damaged and missing files too, since the tests for those go through
    // here.
    EXPECT_TRUE(loadDefaults());
}

using Defaults = ShellTest;

TEST_F(Defaults, AShortFileFillsOnlyTheLeadingFields) {
    // The five bytes are record keeping, a reserved byte, sound, a second reserved byte and the
    // subject. The file ends before level and format, at offsets 5 and 6, so those two keep their
    // start-up values.
    game_.write("defaults.lst", std::vector<uint8_t>{1, 0xAA, 0, 0xBB, 3});
    run("", loadOnly);
    EXPECT_EQ(shellState.recordKeeping, 1);
    EXPECT_EQ(shellState.soundOn, 0);
    EXPECT_EQ(shellState.subject, 3);
    EXPECT_EQ(shellState.level, 1);   // start-up value
    EXPECT_EQ(shellState.format, 3);  // start-up value
    // The reserved bytes have no place in shellState. They stay in defaultsRecord, from which a
    // later save can write them back.
    EXPECT_EQ(defaultsRecord.reserved1, 0xAA);
    EXPECT_EQ(defaultsRecord.reserved3, 0xBB);
}

TEST_F(Defaults, AFileEndingInsideATextKeepsThatText) {
    DefaultsRecord r = startupDefaultsRecord();
    setDefaultsText(r.customDataDir, "C:\\TEACHER");
    setDefaultsText(r.customDataFile, "LONGNAME");
    std::vector<uint8_t> bytes = record(r);
    // Cuts the file after four characters of the name, so its closing zero is gone. The directory
    // lies before the cut and is still whole.
    bytes.resize(defaults_layout::kCustomDataFile + 4);  // "LONG" and no end
    game_.write("defaults.lst", bytes);
    run("", loadOnly);
    EXPECT_STREQ(shellState.customDataDir, "C:\\TEACHER");
    // A text without its end is dropped altogether, so the result is the start-up value and not
    // "LONG".
    EXPECT_STREQ(shellState.customDataFile, "");
}

// The five bytes put in the file, then the five values expected in shellState, in the same order.
struct RangeCase {
    const char* name;
    uint8_t recordKeeping, sound, subject, level, format;
    int16_t wantRecordKeeping, wantSound, wantSubject, wantLevel, wantFormat;
};

// ShellTest is already a test fixture, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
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
    // Starts at a value that cannot pass for the 1 expected from loadProblemSet.
    int loaded = -1;
    run("", [&] {
        loadOnly();
        // Whatever the file held, the repaired settings must still lead to a problem set that
        // loads.
        loaded = loadProblemSet();
    });
    EXPECT_EQ(shellState.recordKeeping, c.wantRecordKeeping);
    EXPECT_EQ(shellState.soundOn, c.wantSound);
    EXPECT_EQ(shellState.subject, c.wantSubject);
    EXPECT_EQ(shellState.level, c.wantLevel);
    EXPECT_EQ(shellState.format, c.wantFormat);
    EXPECT_EQ(loaded, 1);
}

// One bad field does not disturb the others: Subject7 falls back to subject 1 but keeps level 2.
// Subject 8 stands for the user's own data and needs a file name, so without one it becomes 1 as
// well. Level 0 or 7 gives 1, and format 0 or 5 gives 3. In Flags2 both flags hold 2, which is
// neither off nor on, and they part ways because record keeping starts at 0 and sound at 1.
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
    // Marks the bytes the program has no setting for, so the test can see whether a save carries
    // them over or clears them.
    DefaultsRecord r = startupDefaultsRecord();
    r.reserved1 = 0xAB;
    r.reserved3 = 0xCD;
    setDefaultsText(r.defaultsSpare, "xy");
    game_.write("defaults.lst", record(r));
    // Enter answers the confirmation box with its right button, "Save Defaults". Esc would cancel.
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
    // An ASSERT, because the checks below index into the bytes.
    ASSERT_EQ(saved.size(), kDefaultsFileSize);
    EXPECT_EQ(saved[0], 0);
    EXPECT_EQ(saved[1], 0xAB);
    EXPECT_EQ(saved[2], 0);
    EXPECT_EQ(saved[3], 0xCD);
    EXPECT_EQ(saved[4], 4);
    EXPECT_EQ(saved[5], 5);
    EXPECT_EQ(saved[6], 2);
    // Reads up to the first zero byte, so this also needs the text to be closed in the file.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&saved[defaults_layout::kRecordFile])),
              "CLASS.REC");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&saved[defaults_layout::kDefaultsSpare])),
              "xy");
    // A save goes through these two names, and neither may be left once it has succeeded.
    EXPECT_FALSE(game_.exists("defaults.new"));
    EXPECT_FALSE(game_.exists("defaults.old"));
    EXPECT_TRUE(traceHas("file-write", "\"bytes\":177"));
}

TEST_F(Defaults, TheConfirmationListsWhatWillBeSaved) {
    // The box is built before it is answered, so Esc is enough to test its text and nothing is
    // saved.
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
    // Three separate pieces of the traced box, each of which must appear. Subject 3 shows as
    // Multiplication and format 1 as Mixed. Sound is not set above, so its "On" comes from what
    // loadOnly left.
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
        // Subject 8 is the user's own data, for which the box names the file. Its level line stays
        // empty although level holds 3.
        shellState.subject = 8;
        shellState.level = 3;
        std::strcpy(shellState.customDataFile, "MYSET.DAT");
        saveDefaults();
    });
    EXPECT_TRUE(traceHas("msgbox", "\"    Subject - Custom Data: MYSET.DAT\",\"    Level - \","));
    const std::vector<uint8_t> saved = game_.read("defaults.lst");
    ASSERT_EQ(saved.size(), kDefaultsFileSize);
    EXPECT_EQ(saved[4], 8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&saved[defaults_layout::kCustomDataFile])),
              "MYSET.DAT");
}

TEST_F(Defaults, CancelWritesNothing) {
    // The fixture provides a defaults.lst, and its bytes are kept for the comparison after the
    // run.
    const std::vector<uint8_t> before = game_.read("defaults.lst");
    run("wait 2\nkey Esc\nwait 2\n", [] {
        loadOnly();
        shellState.subject = 2;
        saveDefaults();
    });
    EXPECT_EQ(game_.read("defaults.lst"), before);
    // Equal bytes alone would also pass if the same content were written again, so the trace must
    // show no write.
    EXPECT_TRUE(events("file-write").empty());
}

// On a hard-disk installation a missing file is no reason to stop: the start-up values are
// used without a box, and a save makes the file, whole.
TEST_F(Defaults, AMissingFileOnAHardDiskMeansStartUpValuesAndASaveMakesIt) {
    // Takes away the file the fixture made, so loadOnly has nothing to read.
    game_.remove("defaults.lst");
    run("wait 2\nkey Enter\nwait 3\n", [&] {
        loadOnly();
        EXPECT_EQ(shellState.subject, 1);
        EXPECT_EQ(shellState.level, 1);
        shellState.subject = 3;
        saveDefaults();
    });
    // The confirmation box of the save is expected here. Only a box that asks to reinstall would
    // be wrong.
    EXPECT_FALSE(traceHas("msgbox", "reinstall"));
    ASSERT_TRUE(game_.exists("defaults.lst"));
    DefaultsRecord saved{};
    const std::vector<uint8_t> bytes = game_.read("defaults.lst");
    ASSERT_EQ(bytes.size(), kDefaultsFileSize);
    // Decoding the new file checks it by the same layout that loading uses, without a look at
    // single offsets.
    decodeDefaults(bytes, saved);
    EXPECT_EQ(saved.subject, 3);
    EXPECT_FALSE(game_.exists("defaults.$$$"));
    EXPECT_TRUE(traceHas("file-write", "\"bytes\":177"));
}

TEST_F(Defaults, AFailedWriteLeavesTheFileAsItWas) {
    const std::vector<uint8_t> before = game_.read("defaults.lst");
    // The write-protected folder brings the critical-error box; Esc gives up.
    run("wait 2\nkey Enter\nwait 3\nkey Esc\nwait 3\nkey Esc\nwait 3\nkey Esc\nwait 3\n", [&] {
        // Loading comes first, while the folder can still be written to, so that only the save
        // meets the error.
        loadOnly();
        shellState.subject = 2;
        // Write permission is taken from the folder and not from the file, because the folder's
        // permission decides whether files can be created or renamed in it.
        fs::permissions(game_.root,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        saveDefaults();
        // Given back inside the run, right after the save, so that the folder can be changed and
        // cleared again later.
        fs::permissions(game_.root, fs::perms::owner_write, fs::perm_options::add);
    });
    EXPECT_EQ(game_.read("defaults.lst"), before);
    EXPECT_FALSE(game_.exists("defaults.new"));
    EXPECT_TRUE(events("file-write").empty());
    EXPECT_TRUE(traceHas("msgbox", "\"left\":\"Esc\",\"right\":\"Retry\""));
}

// The state between two steps of a save: the old file has been moved aside and the complete new
// one does not have its final name yet. Subject 2 marks the new copy and 4 the old one, so the
// loaded value tells which was used.
TEST_F(Defaults, StartUpFinishesASaveCutShort) {
    DefaultsRecord fresh = startupDefaultsRecord();
    fresh.subject = 2;
    DefaultsRecord old = startupDefaultsRecord();
    old.subject = 4;
    game_.remove("defaults.lst");
    game_.write("defaults.new", record(fresh));
    game_.write("defaults.old", record(old));
    run("", loadOnly);
    EXPECT_EQ(shellState.subject, 2);
    EXPECT_TRUE(game_.exists("defaults.lst"));
    // Both helper files must be gone, or the next start would find an unfinished save again.
    EXPECT_FALSE(game_.exists("defaults.new"));
    EXPECT_FALSE(game_.exists("defaults.old"));
}

TEST_F(Defaults, StartUpPutsThePreviousFileBackWhenTheNewCopyIsIncomplete) {
    DefaultsRecord old = startupDefaultsRecord();
    old.subject = 4;
    game_.remove("defaults.lst");
    // Three bytes are too few for a new copy to count as complete. A defaults.lst that is short
    // still loads its leading fields, but here an older whole file is at hand and is preferred.
    game_.write("defaults.new", std::vector<uint8_t>{1, 0, 1});
    game_.write("defaults.old", record(old));
    run("", loadOnly);
    EXPECT_EQ(shellState.subject, 4);
    EXPECT_TRUE(game_.exists("defaults.lst"));
}

TEST_F(Defaults, TheSavedSubjectDecidesTheFirstSet) {
    // Subject 4 and level 3 both differ from the start-up value 1, so the file name Div3.dat can
    // only come from the saved record. The 3 in it is the level.
    DefaultsRecord r = startupDefaultsRecord();
    r.subject = 4;
    r.level = 3;
    game_.write("defaults.lst", record(r));
    run("", [] { startWithoutIntro(); });
    EXPECT_STREQ(activeProblems.fileName, "Div3.dat");
}

}  // namespace
}  // namespace shell_test
