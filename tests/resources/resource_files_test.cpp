// SPDX-License-Identifier: GPL-3.0-or-later
// Resource lookup: the art variant by display, the drive table and floppy list, every path case
// of locateFile, the disk prompts and their way out, and loading into named blocks.
#include <cstring>

#include "tests/resources/resource_fixture.h"

namespace resource_test {
namespace {

using ResourceFiles = ResourceTest;

// The two flags choose which folders get a copy of Pic.pak. Each copy's text names its own folder,
// so the bytes read back show which one was opened.
struct VariantCase {
    const char* name;
    int16_t display;
    bool forceEga;
    bool inEga, inCga;
    const char* expect;  // the file content read, or "" for not found
};

class ArtVariant : public ResourceTest, public ::testing::WithParamInterface<VariantCase> {};

// A file that exists only in the other display's folder counts as missing: with display 4 and a
// copy only under cga, the block comes back null. forceEga overrides the display, so display 2
// then reads the ega copy.
TEST_P(ArtVariant, ReadsTheDisplaysFolderOnly) {
    const VariantCase& c = GetParam();
    if (c.inEga) write("c", "ega/Pic.pak", "EGA art");
    if (c.inCga) write("c", "cga/Pic.pak", "CGA art");
    // No floppies and a hard-disk installation, so a miss ends after a single box and one scripted
    // key is enough.
    start(Install::hardDisk, 0, c.display);
    answerBoxes({"Enter"});  // the missing-file box, when the file is missing
    BlockHolder block;
    // Runs inside the session because a miss opens a box that waits for the scripted key. The
    // holder is declared outside the lambda so that the block outlives the run and can be checked
    // below.
    run([&] { block = loadProgramResource("Pic.pak", 100, c.forceEga); });
    if (*c.expect) {
        ASSERT_NE(block, nullptr);
        // The size is the 100 bytes asked for, not the 7 bytes of the file.
        EXPECT_EQ(block->size(), 100u);
        EXPECT_EQ(blockText(block.get(), 7), c.expect);
        EXPECT_EQ(block->name, "Pic.pak");
    } else {
        EXPECT_EQ(block, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArtVariant,
    ::testing::Values(VariantCase{"EgaReadsEga", 4, false, true, true, "EGA art"},
                      VariantCase{"EgaIgnoresCgaOnlyFile", 4, false, false, true, ""},
                      VariantCase{"VgaReadsEga", 3, false, true, false, "EGA art"},
                      VariantCase{"CgaReadsCga", 2, false, true, true, "CGA art"},
                      VariantCase{"CgaForcedToEga", 2, true, true, true, "EGA art"},
                      VariantCase{"MonoCgaReadsCga", 0, false, true, true, "CGA art"}),
    [](const auto& info) { return std::string(info.param.name); });

struct LanguageCase {
    const char* name;
    int16_t display;
    const char* language;
    bool inLanguageFolder;
    const char* expect;  // the folder the art is read from
};

class ArtLanguage : public ResourceTest, public ::testing::WithParamInterface<LanguageCase> {};

// The plain ega and cga copies are written in every case, so there is a file to fall back on
// whether or not the language folder has one.
TEST_P(ArtLanguage, TakesTheLanguagesFolderWhenItHoldsTheFile) {
    const LanguageCase& c = GetParam();
    for (const char* dir : {"ega", "cga"}) {
        write("c", std::string(dir) + "/Pic.pak", "art");
        if (c.inLanguageFolder) write("c", std::string(dir) + "/fr/Pic.pak", "French art");
    }
    start(Install::hardDisk, 0, c.display);
    char dir[kMaxPathText];
    // The result is the folder alone, with its closing backslash and without the file name, ready
    // for the name to be appended.
    run([&] { artFilePath(dir, kProgramDisk, c.display, "Pic.pak", c.language); });
    EXPECT_STREQ(dir, c.expect);
    EXPECT_TRUE(boxes().empty());  // a language without the file is no missing file
}

// inLanguageFolder writes only to fr. In the German and English cases the French copy is therefore
// on the disk too, and the expected plain folder shows that it is not taken for another language.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArtLanguage,
    ::testing::Values(LanguageCase{"EgaFrench", 4, "fr", true, "C:ega\\fr\\"},
                      LanguageCase{"CgaFrench", 2, "fr", true, "C:cga\\fr\\"},
                      LanguageCase{"EgaFrenchWithoutTheFile", 4, "fr", false, "C:ega\\"},
                      LanguageCase{"CgaFrenchWithoutTheFile", 2, "fr", false, "C:cga\\"},
                      LanguageCase{"EgaGermanHasNoFolder", 4, "de", true, "C:ega\\"},
                      LanguageCase{"EnglishLooksNowhereElse", 4, "", true, "C:ega\\"}),
    [](const auto& info) { return std::string(info.param.name); });

// A 10-byte file is asked for as 8000 bytes. Only the first 10 bytes are compared; nothing here
// fixes what the rest of the block holds.
TEST_F(ResourceFiles, AShortFileLoadsIntoAFullSizedBlock) {
    write("c", "ega/tiny.cmb", "0123456789");
    start();
    const BlockHolder block = loadDataResource("tiny.cmb", 8000, false);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->size(), 8000u);
    EXPECT_EQ(blockText(block.get(), 10), "0123456789");
}

// The other direction: of 300 bytes in the file, a block of 200 takes the first part and the load
// still succeeds.
TEST_F(ResourceFiles, ALongFileIsCutToTheBlock) {
    write("c", "ega/long.pak", std::string(300, 'x'));
    start();
    const BlockHolder block = loadProgramResource("long.pak", 200, false);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->size(), 200u);
}

TEST_F(ResourceFiles, NoMemoryIsReportedAndCountsAsNotFound) {
    write("c", "ega/Main.pak", "picture");
    start();
    // The picture exists under ega, so a null result can come only from the refused allocation,
    // not from the lookup.
    session_->setAllocationFails("Main.pak");
    answerBoxes({"Enter"});
    // Starts as true so that a run that never reached the load would fail the check below.
    bool loaded = true;
    run([&] { loaded = loadDataResource("Main.pak", kPictureBlockSize, false) != nullptr; });
    EXPECT_FALSE(loaded);
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    // mentions() looks for the text with quotes around it, so it must be a whole string in the
    // trace. The message, with its trailing blank, and the file name are thus two separate
    // strings.
    EXPECT_TRUE(mentions(shown[0], "Memory cannot be allocated for "));
    EXPECT_TRUE(mentions(shown[0], "Main.pak"));
    EXPECT_NE(shown[0].find("\"x\":60,\"y\":40"), std::string::npos) << shown[0];
}

// Two floppy drives are present, yet the entries all read C: because only initDriveTable has run
// and no search has moved them.
TEST_F(ResourceFiles, DriveTableStartsOnTheCurrentDrive) {
    start(Install::floppy, 2);
    for (const auto& entry : DriveTable) EXPECT_STREQ(entry, "C:");
    EXPECT_STREQ(floppyList, "AB");
}

struct FloppyListCase {
    const char* name;
    Install install;
    int floppies;
    const char* list;
};

// No disk is inserted in these cases, so the list counts the drives fitted, not the disks that can
// be read.
class FloppyList : public ResourceTest, public ::testing::WithParamInterface<FloppyListCase> {};

TEST_P(FloppyList, ComesFromTheInstallationAndTheEquipmentWord) {
    start(GetParam().install, GetParam().floppies);
    EXPECT_STREQ(floppyList, GetParam().list);
}

// The last two cases have floppy drives but expect an empty list: a hard-disk or network
// installation outweighs the drive count.
INSTANTIATE_TEST_SUITE_P(Cases, FloppyList,
                         ::testing::Values(FloppyListCase{"OneFloppy", Install::floppy, 1, "A"},
                                           FloppyListCase{"TwoFloppies", Install::floppy, 2, "AB"},
                                           FloppyListCase{"ThreeInch", Install::threeInch, 2, "AB"},
                                           FloppyListCase{"HardDisk", Install::hardDisk, 2, ""},
                                           FloppyListCase{"Network", Install::network, 1, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResourceFiles, HardDiskInstallationAsksOnceThenGivesUp) {
    start(Install::hardDisk, 0);
    // One key more than needed. If the lookup asked again, the spare Enter would answer that box
    // and the count below would show two.
    answerBoxes({"Enter", "Enter"});
    // Neither 0 nor 1, so a result that was never assigned cannot pass for "not found".
    int found = -1;
    run([&] { found = locateFile(nullptr, "nothere.dat", kDataDisk); });
    EXPECT_EQ(found, 0);
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    // Matches the whole array of lines, so their order and number are checked as well as their
    // text. With a null path, the path line shows just the drive.
    EXPECT_NE(shown[0].find(R"("lines":["A file is missing.","path = C:","file = nothere.dat",)"
                            R"("Please reinstall the program."])"),
              std::string::npos)
        << shown[0];
    // With no left button the box offers no way to cancel, unlike the disk prompts of a floppy
    // installation.
    EXPECT_NE(shown[0].find(R"("left":null,"right":"OK")"), std::string::npos);
}

TEST_F(ResourceFiles, EscAtTheFirstPromptEndsTheLookup) {
    insertDisk("a");
    start(Install::floppy, 1);
    // The second Esc is a spare: it would answer a further prompt, which the box count would then
    // reveal.
    answerBoxes({"Esc", "Esc"});
    int found = -1;
    run([&] { found = locateFile(nullptr, "Add1.dat", kDataDisk); });
    EXPECT_EQ(found, 0);
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(mentions(shown[0], "Please insert the data disk."));
    EXPECT_NE(shown[0].find(R"("left":"Esc","right":"OK")"), std::string::npos);
    EXPECT_STREQ(DriveTable[kDataDisk], "C:");  // a failed search leaves the drive
}

// Enter leads to another search, which fails again because the disk in A: is still empty, so the
// same prompt returns. Esc at the second one is the way out.
TEST_F(ResourceFiles, OkAtThePromptSearchesAgain) {
    insertDisk("a");
    start(Install::floppy, 1);
    answerBoxes({"Enter", "Esc"});
    int found = -1;
    run([&] { found = locateFile(nullptr, "Add1.dat", kRecordsDisk); });
    EXPECT_EQ(found, 0);
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(mentions(shown[1], "Please insert the records disk."));
}

struct PromptCase {
    const char* name;
    Install install;
    int disk;
    const char* prompt;
};

class DiskPrompt : public ResourceTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(DiskPrompt, NamesTheDisk) {
    // An empty but readable disk, so the search misses the file and goes on to the prompt.
    insertDisk("a");
    start(GetParam().install, 1);
    answerBoxes({"Esc"});
    run([&] { locateFile(nullptr, "x.dat", GetParam().disk); });
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(mentions(shown[0], GetParam().prompt)) << shown[0];
}

// Disk 1 is worded by installation: the data disk on floppy, the program disk on threeInch. Disk 2
// keeps the name of the records disk there.
INSTANTIATE_TEST_SUITE_P(
    Cases, DiskPrompt,
    ::testing::Values(
        PromptCase{"Program", Install::floppy, 0, "Please insert the program disk."},
        PromptCase{"Data", Install::floppy, 1, "Please insert the data disk."},
        PromptCase{"DataOnThreeInch", Install::threeInch, 1, "Please insert the program disk."},
        PromptCase{"RecordsOnThreeInch", Install::threeInch, 2, "Please insert the records disk."},
        PromptCase{"CustomData", Install::floppy, 3, "Please insert the custom data disk."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResourceFiles, AnEmptyFloppyDriveIsSearchedSilently) {
    // Drive A: exists but holds no disk: the attempt is a critical error nobody sees.
    start(Install::floppy, 1);
    answerBoxes({"Esc"});
    run([&] { locateFile(nullptr, "Add1.dat", kDataDisk); });
    const auto shown = boxes();
    // Just the prompt: the failed access to A: must not add a box of its own.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(mentions(shown[0], "Please insert the data disk."));
    EXPECT_EQ(searchOk, 0);
}

TEST_F(ResourceFiles, FindingDiskOneOnBMakesTheNextLookupStartOnB) {
    insertDisk("a");
    write("b", "Add1.dat", "on B");
    start(Install::floppy, 2);
    // Called without run() because the file turns up on B: and no box has to be answered.
    EXPECT_EQ(locateFile(nullptr, "Add1.dat", kDataDisk), 1);
    EXPECT_STREQ(DriveTable[kDataDisk], "B:");
    // Only the entry of the disk that was looked up moves; the program disk still starts on C:.
    EXPECT_STREQ(DriveTable[kProgramDisk], "C:");

    // The next lookup of disk 1 finds B's copy although C: now has one too.
    write("c", "ega/Sub1.pak", "on C");
    write("b", "ega/Sub1.pak", "on B");
    const BlockHolder block = loadDataResource("Sub1.pak", 10, false);
    EXPECT_EQ(blockText(block.get(), 4), "on B");
}

TEST_F(ResourceFiles, SearchFloppiesTriesEachDriveInOrder) {
    // A: holds a disk without the file, so the search has to pass it before it reaches B:.
    insertDisk("a");
    write("b", "f.dat", "b");
    start(Install::floppy, 2);
    // A writable array, since searchFloppies changes the drive letter in place. After a failed
    // search the text is C: again, though A: and B: were tried.
    char path[] = "C:";
    EXPECT_EQ(searchFloppies(path, "f.dat"), 1);
    EXPECT_STREQ(path, "B:");
    char other[] = "C:";
    EXPECT_EQ(searchFloppies(other, "none.dat"), 0);
    EXPECT_STREQ(other, "C:");
}

TEST_F(ResourceFiles, TryOpenJoinsShortAndLongDirectories) {
    write("c", "f.dat", "x");
    write("c", "data/g.dat", "y");
    start();
    EXPECT_EQ(tryOpen("C:", "f.dat"), 1);
    EXPECT_EQ(tryOpen("", "f.dat"), 1);
    EXPECT_EQ(tryOpen("C:data", "g.dat"), 1);
    EXPECT_EQ(tryOpen("C:data\\", "g.dat"), 1);
    EXPECT_EQ(tryOpen("data", "g.dat"), 1);
    // g.dat lies only in data, so this miss shows that the folder given is the only one searched.
    EXPECT_EQ(tryOpen("C:", "g.dat"), 0);
}

// locateFile with a path: found where given, a drive rewritten by the floppy search, the drive
// put in front of a path without one, and paths left alone when nothing is found.
struct PathCase {
    const char* name;
    const char* where;  // drive folder holding the file, or "" for nowhere
    const char* file;   // path of the file inside that folder
    const char* path;   // the caller's path
    int found;
    const char* pathAfter;
    const char* driveAfter;  // DriveTable entry of the custom data disk
};

class LocatePath : public ResourceTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(LocatePath, RewritesThePathAsTheSearchFoundIt) {
    const PathCase& c = GetParam();
    // Both drives hold readable disks, so an unsuccessful case fails for want of the file, not
    // because a drive is empty.
    insertDisk("a");
    insertDisk("b");
    if (*c.where) write(c.where, c.file, "data");
    start(Install::floppy, 2);
    answerBoxes({"Esc"});
    // Sized for a full path because the lookup may lengthen the text, as when work becomes A:work.
    char path[kMaxPathText];
    std::strcpy(path, c.path);
    int found = -1;
    run([&] { found = locateFile(path, "my.dat", kCustomDataDisk); });
    EXPECT_EQ(found, c.found);
    EXPECT_STREQ(path, c.pathAfter);
    EXPECT_STREQ(DriveTable[kCustomDataDisk], c.driveAfter);
}

// Where the drive is remembered depends on the path. C:\work carries its own, so finding the file
// on B: rewrites the path and leaves the table at C:. A path without a drive, such as work, gets
// A: in front and the table entry moves to A: too.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocatePath,
    ::testing::Values(PathCase{"FoundAsGiven", "c", "work/my.dat", "C:\\work", 1, "C:\\work", "C:"},
                      PathCase{"EmptyPathIsTheCurrentDirectory", "c", "my.dat", "", 1, "", "C:"},
                      PathCase{"DriveRewrittenToTheFloppy", "b", "work/my.dat", "C:\\work", 1,
                               "B:\\work", "C:"},
                      PathCase{"DrivePutInFront", "a", "work/my.dat", "work", 1, "A:work", "A:"},
                      PathCase{"EmptyPathFoundOnAFloppy", "b", "my.dat", "", 1, "B:", "B:"},
                      PathCase{"NotFoundLeavesTheDrive", "", "", "C:\\work", 0, "C:\\work", "C:"},
                      PathCase{"NotFoundLeavesARelativePath", "", "", "work", 0, "work", "C:"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResourceFiles, APathBufferTooSmallForTheDriveIsNotFound) {
    insertDisk("a");
    write("a", "work/my.dat", "data");
    start(Install::floppy, 1);
    // Five bytes hold work and its terminator, while A:work would need seven. The file on A: is
    // then reported as not found and the path stays whole instead of being cut.
    char path[5] = "work";
    EXPECT_EQ(locateFile(path, "my.dat", kCustomDataDisk), 0);
    EXPECT_STREQ(path, "work");
}

TEST_F(ResourceFiles, LookupRestoresTheStandardCriticalHandler) {
    write("c", "f.dat", "x");
    write("c", "ro.dat", "x");
    // Makes the host refuse the write further down, which is what raises the critical error.
    fs::permissions(hostPath("c", "ro.dat"), fs::perms::owner_read);
    start();
    // A silent handler of the caller's own. If it were still in place after the lookup, the failed
    // write below would show no box.
    setCriticalErrorHandler([](int, bool) { return false; });
    EXPECT_EQ(locateFile(nullptr, "f.dat", kProgramDisk), 1);
    // With the standard handler back, a write to a read-only file asks the user.
    answerBoxes({"Esc"});
    run([] { plat::dosOpen("ro.dat", plat::OpenMode::write); });
    ASSERT_EQ(boxes().size(), 1u);
    // The trace escapes backslashes, so the four in this literal stand for two in the trace and
    // one in the message.
    EXPECT_TRUE(mentions(boxes()[0], "Access denied: C:\\\\RO.DAT"));
}

}  // namespace
}  // namespace resource_test
