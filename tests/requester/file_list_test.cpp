// SPDX-License-Identifier: GPL-3.0-or-later
// The entry list: files of the extension, then subdirectories, sorted by bytes; the parent
// unless in a drive root; the drives that exist; the limits; and listings that fail.
#include "tests/requester/requester_fixture.h"

namespace requester_test {
namespace {

class FileList : public RequesterTest {
protected:
    bool build(const char* directory, const char* extension = "DAT") {
        bool ok = false;
        run([&] { ok = buildFileList(directory, extension); });
        return ok;
    }
};

TEST_F(FileList, ADriveRootHasNoParentEntry) {
    file("c", "B.DAT");
    file("c", "a.dat");
    file("c", "notes.txt");
    file("c", "longfilename.dat");  // no DOS name: not listed
    folder("c", "DATA");
    folder("c", "zed");
    start();
    EXPECT_TRUE(build("C:\\"));
    EXPECT_EQ(list(), (Entries{"A.DAT", "B.DAT", "[DATA]", "[ZED]", "[C:]"}));
}

TEST_F(FileList, ASubdirectoryListsTheParentAfterTheSortedEntries) {
    file("c", "DATA/TWO.DAT");
    file("c", "DATA/ONE.DAT");
    file("c", "DATA/_LAST.DAT");  // '_' sorts after '['
    folder("c", "DATA/SUB");
    start();
    EXPECT_TRUE(build("C:\\DATA"));
    EXPECT_EQ(list(), (Entries{"ONE.DAT", "TWO.DAT", "[SUB]", "_LAST.DAT", "[..]", "[C:]"}));
    EXPECT_TRUE(build("C:\\DATA\\", "*"));  // a trailing backslash is ignored
    EXPECT_EQ(list().size(), 6u);
}

TEST_F(FileList, OneFloppyListsAButNotB) {
    start(1);
    EXPECT_TRUE(build("C:\\"));
    EXPECT_EQ(list(), (Entries{"[A:]", "[C:]"}));
}

TEST_F(FileList, TwoFloppiesListBoth) {
    start(2, "a");
    EXPECT_TRUE(build("C:\\"));
    EXPECT_EQ(list(), (Entries{"[A:]", "[B:]", "[C:]"}));
}

TEST_F(FileList, AtMostNinetyFiveFilesAndAHundredEntries) {
    for (int i = 0; i < 120; ++i) file("c", "MANY/F" + std::to_string(100 + i) + ".DAT");
    folder("c", "MANY/SUB");
    start();
    EXPECT_TRUE(build("C:\\MANY"));
    Entries entries = list();
    ASSERT_EQ(entries.size(), 97u);  // 95 files, no room for subdirectories, parent, drive
    EXPECT_EQ(entries[94], "F194.DAT");
    EXPECT_EQ(entries[95], "[..]");

    for (int i = 0; i < 20; ++i) folder("c", "FULL/D" + std::to_string(10 + i));
    for (int i = 0; i < 90; ++i) file("c", "FULL/F" + std::to_string(100 + i) + ".DAT");
    EXPECT_TRUE(build("C:\\FULL"));
    entries = list();
    ASSERT_EQ(entries.size(), 100u);  // full: neither the parent nor the drives fit
    EXPECT_EQ(entries[89], "F189.DAT");
    EXPECT_EQ(entries[99], "[D19]");
}

TEST_F(FileList, RunningOutOfMemoryEmptiesTheList) {
    file("c", "A.DAT");
    start();
    session_->setAllocationFails("FileEntry");
    wizError = 0;
    EXPECT_FALSE(build("C:\\"));
    EXPECT_EQ(wizError, 2);
    EXPECT_EQ(fileListCount(), 0);
}

TEST_F(FileList, ADirectoryThatCannotBeReadEmptiesTheList) {
    start();
    wizError = 0;
    EXPECT_FALSE(build("C:\\NOWHERE"));
    EXPECT_EQ(wizError, 6);
    EXPECT_EQ(fileListCount(), 0);
}

TEST_F(FileList, GivingUpOnAnEmptyDriveEmptiesTheList) {
    start(1);  // drive A: has no disk
    script("key Esc");
    wizError = 0;
    EXPECT_FALSE(build("A:\\"));
    EXPECT_EQ(wizError, 5);
    EXPECT_EQ(fileListCount(), 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("Disk drive is not ready."), std::string::npos);
}

TEST_F(FileList, TheCurrentDriveStaysCurrent) {
    start(2, "ab");
    plat::dosSetCurrentDrive(1);
    EXPECT_TRUE(build("C:\\")) << wizError;
    EXPECT_EQ(plat::dosCurrentDrive(), 1);
}

}  // namespace
}  // namespace requester_test
