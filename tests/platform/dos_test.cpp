// SPDX-License-Identifier: GPL-3.0-or-later
// DOS services on host folders: path resolution, drives, handles, find first/next,
// critical errors with retry, the program's own date.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dos_helpers.h"
#include "platform/platform.h"
#include "platform/runner.h"
#include "tests/support/game_copy.h"

namespace fs = std::filesystem;
using namespace plat::dos_error;

namespace {

// Gives each test a fresh scratch folder that serves as drive C. The folder is a member and the
// session a local of the test body, so the session is gone before the folder is.
struct DosTest : ::testing::Test {
    test_support::ScratchFolder c{"quorbix-platform-c"};
    // Returns a new copy each time, so a test can add a floppy folder or change the drive count
    // before it starts its session.
    plat::Options options() const {
        plat::Options o;
        o.driveC = c.root.string();
        return o;
    }
};

using platform_test::readAll;

// Creates or overwrites a file through the DOS services. True only if the create worked, the whole
// text was written and the close succeeded; a short write counts as failure.
bool writeAll(std::string_view path, const std::string& text) {
    const plat::DosResult f = plat::dosCreate(path);
    if (!f.ok()) return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const bool ok = plat::dosWrite(f.value, std::span(bytes, text.size())).value ==
                    static_cast<int>(text.size());
    // The close stands first in the condition so that it runs even after a failed write; the other
    // way round, the short circuit would leave the handle open.
    return plat::dosClose(f.value).ok() && ok;
}

TEST_F(DosTest, NamesMatchCaseInsensitivelyWithEitherSlash) {
    c.write("Data/Add1.dat", "sum");
    c.write("grafinfo", "\x04");
    plat::HeadlessSession session(options());
    // The same host file through relative, rooted and drive-qualified paths, with doubled
    // backslashes and "." parts. In the last one the extension "datx" loses its fourth letter and
    // so names add1.dat.
    for (const char* path :
         {"data\\ADD1.DAT", "C:\\DATA\\add1.dat", "c:data\\Add1.Dat", "DATA/ADD1.DAT",
          "\\data\\\\add1.dat", ".\\data\\.\\add1.dat", "data\\add1.datx"}) {
        EXPECT_EQ(readAll(path), "sum") << path;  // long parts cut to 8.3 as DOS does
    }
    EXPECT_EQ(readAll("GRAFINFO"), "\x04");
    // The name has exactly eight letters, so "longnamexyz" cut to eight matches it. The file is
    // written while the session is already open and must be found all the same.
    c.write("Data/LongName.dat", "long");
    EXPECT_EQ(readAll("data\\longnamexyz.dat"), "long");
    // Error 2 means that the folder exists but the file does not; error 3 means that the folder
    // itself is missing.
    EXPECT_EQ(readAll("data\\add2.dat"), "error 2");
    EXPECT_EQ(readAll("nodir\\add1.dat"), "error 3");
    // Open does not expand wildcards: two files in the folder fit this pattern, yet the answer is
    // "file not found".
    EXPECT_EQ(readAll("data\\*.dat"), "error 2");
    EXPECT_EQ(readAll("data"), "error 5");  // a folder is not a file
}

TEST_F(DosTest, DotDotAndTheCurrentDirectory) {
    c.write("grafinfo", "g");
    c.write("data/sub/deep.txt", "deep");
    plat::HeadlessSession session(options());
    // Drives are numbered from 0 for A, so 2 is C. The result has no drive letter and no leading
    // backslash, and is empty at the root.
    EXPECT_EQ(plat::dosCurrentDirectory(2), "");
    ASSERT_TRUE(plat::dosChangeDirectory("Data\\Sub").ok());
    // The name comes back in upper case, whatever the spelling on the host or in the call.
    EXPECT_EQ(plat::dosCurrentDirectory(2), "DATA\\SUB");
    EXPECT_EQ(readAll("deep.txt"), "deep");
    // From DATA\SUB, two steps up reach the root, where grafinfo lies. The next path gets there
    // directly, as a leading backslash ignores the current directory.
    EXPECT_EQ(readAll("..\\..\\grafinfo"), "g");
    EXPECT_EQ(readAll("\\grafinfo"), "g");
    ASSERT_TRUE(plat::dosChangeDirectory("..").ok());
    EXPECT_EQ(plat::dosCurrentDirectory(2), "DATA");
    ASSERT_TRUE(plat::dosChangeDirectory("C:\\").ok());
    EXPECT_EQ(plat::dosCurrentDirectory(2), "");
    // A file as the target gives the same error as a missing folder, and so does an empty name.
    EXPECT_EQ(plat::dosChangeDirectory("grafinfo").error, kPathNotFound);
    EXPECT_EQ(plat::dosChangeDirectory("nowhere").error, kPathNotFound);
    EXPECT_EQ(plat::dosChangeDirectory("").error, kPathNotFound);
}

TEST_F(DosTest, PathsCannotLeaveTheDriveFolder) {
    test_support::ScratchFolder outside{"quorbix-platform-outside"};
    outside.write("secret.txt", "secret");
    c.write("data/x.txt", "x");
    fs::create_directory_symlink(outside.root, c.root / "link");
    fs::create_symlink(outside.root / "secret.txt", c.root / "alias.txt");
    // The target of this link does not exist. Opening it for reading would fail anyway; the create
    // is the telling case, since following the link would make a new file in the outside folder.
    fs::create_symlink(outside.root / "made.txt", c.root / "dangle.txt");
    plat::HeadlessSession session(options());
    // One step above the drive's root, then down into the outside folder by its own name. The
    // variants in the list reach the same place from the root or by way of a subfolder.
    const std::string up = "..\\" + outside.root.filename().string() + "\\secret.txt";
    const std::vector<std::string> attempts{up,
                                            "\\" + up,
                                            "data\\..\\" + up,
                                            "data\\..\\..\\x.txt",
                                            "link\\secret.txt",
                                            "alias.txt",
                                            "dangle.txt",
                                            (outside.root / "secret.txt").string()};
    for (const std::string& path : attempts) {
        EXPECT_FALSE(plat::dosOpen(path, plat::OpenMode::read).ok()) << path;
        // Create is tried as well as open because it would empty an existing file or make a new
        // one, which the checks of the outside folder below would show.
        EXPECT_FALSE(plat::dosCreate(path).ok()) << path;
    }
    EXPECT_EQ(plat::dosChangeDirectory("..").error, kPathNotFound);
    EXPECT_FALSE(plat::dosChangeDirectory("link").ok());
    EXPECT_EQ(plat::dosCurrentDirectory(2), "");
    EXPECT_EQ(outside.readText("secret.txt"), "secret");
    // The one entry is secret.txt; a second one would be made.txt, created through the dangling
    // link.
    EXPECT_EQ(std::distance(fs::directory_iterator(outside.root), fs::directory_iterator()), 1);
}

TEST_F(DosTest, DrivesAndTheirRoots) {
    test_support::ScratchFolder a{"quorbix-platform-a"};
    a.write("DISK.ID", "floppy");
    plat::Options o = options();
    // Drive A exists because it is given a folder here; the options of the fixture name only drive
    // C.
    o.driveA = a.root.string();
    plat::HeadlessSession session(o);
    EXPECT_TRUE(plat::dosDriveExists(0));
    EXPECT_FALSE(plat::dosDriveExists(1));  // one floppy drive
    EXPECT_TRUE(plat::dosDriveExists(2));
    EXPECT_FALSE(plat::dosDriveExists(3));
    EXPECT_FALSE(plat::dosDriveExists(-1));
    EXPECT_FALSE(plat::dosDriveExists(26));
    // Bit 0 says that there is a floppy drive, and bits 6 and 7 hold the number of drives less
    // one. One drive therefore gives 0x0001, and two give 0x0041.
    EXPECT_EQ(plat::biosEquipmentWord(), 0x0001);
    EXPECT_EQ(readAll("a:disk.id"), "floppy");
    // Error 15 is "invalid drive". It differs from the "not ready" of a drive that exists but has
    // no disk in it.
    EXPECT_EQ(readAll("B:\\DISK.ID"), "error 15");
    EXPECT_EQ(readAll("D:\\X"), "error 15");
    EXPECT_EQ(plat::dosCurrentDrive(), 2);
    plat::dosSetCurrentDrive(3);  // no such drive: unchanged
    EXPECT_EQ(plat::dosCurrentDrive(), 2);
    plat::dosSetCurrentDrive(0);
    EXPECT_EQ(plat::dosCurrentDrive(), 0);
    EXPECT_EQ(readAll("DISK.ID"), "floppy");
    // Each drive keeps its own current directory.
    fs::create_directory(a.root / "sub");
    // The path has no drive letter, so it applies to A, which became the current drive above. C
    // must stay at its root.
    ASSERT_TRUE(plat::dosChangeDirectory("SUB").ok());
    EXPECT_EQ(plat::dosCurrentDirectory(0), "SUB");
    EXPECT_EQ(plat::dosCurrentDirectory(2), "");
    EXPECT_EQ(readAll("..\\disk.id"), "floppy");
}

TEST_F(DosTest, AnEmptyFloppyDriveIsNotReady) {
    plat::Options o = options();
    // Two drives but no folder for either: both exist, and both are empty.
    o.floppyCount = 2;
    plat::HeadlessSession session(o);
    EXPECT_EQ(plat::biosEquipmentWord(), 0x0041);
    EXPECT_TRUE(plat::dosDriveExists(1));
    // With no handler set, the error goes straight back to the caller.
    EXPECT_EQ(plat::dosOpen("A:\\X.DAT", plat::OpenMode::read).error, kNotReady);
    std::vector<std::pair<int, bool>> calls;
    // The handler's result decides what happens next: true tries the operation again, false gives
    // up. Here the first two calls return true and the third returns false.
    plat::setCriticalErrorHandler([&](int code, bool charDevice) {
        calls.emplace_back(code, charDevice);
        return calls.size() < 3;
    });
    plat::DosFindState find;
    plat::DosFindData data;
    // A search asks the handler just as an open does, and returns the original error once the
    // handler gives up.
    EXPECT_EQ(plat::dosFindFirst("B:*.*", 0, find, data).error, kNotReady);
    ASSERT_EQ(calls.size(), 3u);  // asked, retried twice, then given up
    EXPECT_EQ(calls[0], std::make_pair(kNotReady, false));

    // Retry after the disk went in: the same call finds the file.
    test_support::ScratchFolder disk{"quorbix-platform-disk"};
    disk.write("x.dat", "on disk");
    calls.clear();
    plat::setCriticalErrorHandler([&](int code, bool charDevice) {
        calls.emplace_back(code, charDevice);
        // Putting the disk in from within the handler makes the very next try succeed, which is
        // why one call is enough.
        session.setDriveFolder(0, disk.root.string());
        return true;
    });
    EXPECT_EQ(readAll("A:\\X.DAT"), "on disk");
    EXPECT_EQ(calls.size(), 1u);
    session.setDriveFolder(0, "");
    // The handler must go before the last read. It would put the disk back in, and the read would
    // succeed instead of reporting error 21.
    plat::setCriticalErrorHandler(nullptr);
    EXPECT_EQ(readAll("A:\\X.DAT"), "error 21");
}

TEST_F(DosTest, HandlesReadWriteSeekAndClose) {
    plat::HeadlessSession session(options());
    ASSERT_TRUE(writeAll("new.dat", "0123456789"));
    EXPECT_TRUE(fs::exists(c.root / "new.dat"));  // the program's spelling
    const plat::DosResult f = plat::dosOpen("NEW.DAT", plat::OpenMode::readWrite);
    ASSERT_TRUE(f.ok());
    // DOS keeps handles 0 to 4 for the standard devices, so a program's own files start at 5.
    EXPECT_GE(f.value, 5);
    // The position can be followed by hand: the end is 10, four back is 6, and reading two bytes
    // yields '6' and '7' and moves on to 8. After the seek to 2, writing "xy" leaves it at 4.
    EXPECT_EQ(plat::dosSeek(f.value, 0, plat::SeekFrom::end).value, 10);
    EXPECT_EQ(plat::dosSeek(f.value, -4, plat::SeekFrom::current).value, 6);
    uint8_t two[2];
    EXPECT_EQ(plat::dosRead(f.value, two).value, 2);
    EXPECT_EQ(two[0], '6');
    EXPECT_EQ(plat::dosSeek(f.value, 2, plat::SeekFrom::start).value, 2);
    const uint8_t xy[] = {'x', 'y'};
    EXPECT_EQ(plat::dosWrite(f.value, xy).value, 2);
    // A seek to before the start is refused and must not move the position, as the next line
    // confirms.
    EXPECT_EQ(plat::dosSeek(f.value, -1, plat::SeekFrom::start).error, kInvalidFunction);
    EXPECT_EQ(plat::dosSeek(f.value, 0, plat::SeekFrom::current).value, 4);  // unchanged
    EXPECT_EQ(plat::dosWrite(f.value, {}).value, 0);  // a write of nothing cuts the file here
    EXPECT_TRUE(plat::dosClose(f.value).ok());
    // The first two digits, then "xy"; the empty write at position 4 removed the remaining six
    // bytes.
    EXPECT_EQ(readAll("new.dat"), "01xy");
    // A closed handle is invalid at once. The calls after it try a standard handle, a negative
    // number and one far out of range, which must all be refused in the same way.
    EXPECT_EQ(plat::dosClose(f.value).error, kInvalidHandle);
    EXPECT_EQ(plat::dosRead(f.value, two).error, kInvalidHandle);
    EXPECT_EQ(plat::dosRead(0, two).error, kInvalidHandle);
    EXPECT_EQ(plat::dosRead(-3, two).error, kInvalidHandle);
    EXPECT_EQ(plat::dosRead(99999, two).error, kInvalidHandle);

    const plat::DosResult ro = plat::dosOpen("new.dat", plat::OpenMode::read);
    // The mode given at opening is enforced in both directions: no writing through a read handle,
    // no reading through a write handle.
    EXPECT_EQ(plat::dosWrite(ro.value, xy).error, kAccessDenied);
    plat::dosClose(ro.value);
    const plat::DosResult wo = plat::dosOpen("new.dat", plat::OpenMode::write);
    EXPECT_EQ(plat::dosRead(wo.value, two).error, kAccessDenied);
    plat::dosClose(wo.value);
}

TEST_F(DosTest, OpenFilesAreLimited) {
    c.write("f", "");
    plat::HeadlessSession session(options());
    std::vector<int> handles;
    for (;;) {
        const plat::DosResult r = plat::dosOpen("F", plat::OpenMode::read);
        if (!r.ok()) {
            EXPECT_EQ(r.error, kTooManyFiles);
            break;
        }
        handles.push_back(r.value);
        // Ends the test if the limit is never enforced, since the loop otherwise stops only at a
        // refused open.
        ASSERT_LT(handles.size(), 100u);
    }
    // Opening the same file again takes a new handle each time. A DOS process has 20 by default,
    // and the five standard ones leave 15.
    EXPECT_EQ(handles.size(), 15u);
    plat::dosClose(handles[3]);
    const plat::DosResult again = plat::dosOpen("F", plat::OpenMode::read);
    EXPECT_EQ(again.value, handles[3]);  // the lowest free handle is used again
}

TEST_F(DosTest, DeleteAndRename) {
    c.write("a.txt", "a");
    c.write("b.txt", "b");
    plat::HeadlessSession session(options());
    // A rename never overwrites: both files stay, so the next rename still finds A.TXT.
    EXPECT_EQ(plat::dosRename("A.TXT", "B.TXT").error, kAccessDenied);  // target exists
    EXPECT_TRUE(plat::dosRename("A.TXT", "C.TXT").ok());
    EXPECT_EQ(readAll("c.txt"), "a");
    EXPECT_EQ(plat::dosRename("nothing.txt", "d.txt").error, kFileNotFound);
    EXPECT_TRUE(plat::dosDelete("C.TXT").ok());
    EXPECT_EQ(plat::dosDelete("C.TXT").error, kFileNotFound);
    // Delete does not expand wildcards either, so B.TXT survives this although it fits the
    // pattern.
    EXPECT_EQ(plat::dosDelete("*.TXT").error, kFileNotFound);
    // A step above the root is an error and is not taken as the root itself; otherwise this would
    // delete b.txt, which the last check rules out.
    EXPECT_EQ(plat::dosDelete("..\\b.txt").error, kPathNotFound);
    EXPECT_TRUE(fs::exists(c.root / "b.txt"));
}

// Runs a whole search and returns the names in the order found; `data`, if given, also receives
// the full entries. Any error ends the loop, so a missing folder and a search without matches both
// give an empty list. Tests that care about the difference call dosFindFirst themselves.
std::vector<std::string> findAll(std::string_view pattern, uint8_t mask,
                                 std::vector<plat::DosFindData>* data = nullptr) {
    std::vector<std::string> names;
    plat::DosFindState state;
    plat::DosFindData d;
    // Both calls share `state`, which carries the search from one entry to the next, and both fill
    // the same `d`, so an entry has to be copied before the next step.
    for (plat::DosResult r = plat::dosFindFirst(pattern, mask, state, d); r.ok();
         r = plat::dosFindNext(state, d)) {
        names.push_back(d.name);
        if (data) data->push_back(d);
    }
    return names;
}

using Names = std::vector<std::string>;

TEST_F(DosTest, FindMatchesEightDotThreeNamesTheDosWay) {
    c.write("a.dat", "1");
    c.write("B.Dat", "22");
    c.write("ab.dat", "");
    c.write("README", "333");
    c.write("notes.txt", "");
    c.write("LongFileName.txt", "");  // not an 8.3 name: unseen
    c.write("x y.dat", "");           // a space: unseen
    c.write("dup.txt", "");
    c.write("DUP.TXT", "");  // differs only in case: seen once
    fs::create_directories(c.root / "Sub");
    c.write("Sub/in.dat", "");
    plat::HeadlessSession session(options());
    // Results come in upper case and sorted by name, whatever the order in which the files were
    // written.
    EXPECT_EQ(findAll("*.DAT", 0), (Names{"A.DAT", "AB.DAT", "B.DAT"}));
    EXPECT_EQ(findAll("*.*", 0),
              (Names{"A.DAT", "AB.DAT", "B.DAT", "DUP.TXT", "NOTES.TXT", "README"}));
    // A pattern without a dot asks for names without an extension, so "*" finds far less than
    // "*.*", which takes names with and without one.
    EXPECT_EQ(findAll("*", 0), (Names{"README"}));  // no extension
    EXPECT_EQ(findAll("*.", 0), (Names{"README"}));
    EXPECT_EQ(findAll("?.DAT", 0), (Names{"A.DAT", "B.DAT"}));
    EXPECT_EQ(findAll("??.DAT", 0), (Names{"A.DAT", "AB.DAT", "B.DAT"}));
    // Both names that start with A have an extension, and this pattern asks for none.
    EXPECT_EQ(findAll("A*", 0), (Names{}));
    EXPECT_EQ(findAll("A*.*", 0), (Names{"A.DAT", "AB.DAT"}));
    EXPECT_EQ(findAll("*.D?T", 0), (Names{"A.DAT", "AB.DAT", "B.DAT"}));
    EXPECT_EQ(findAll("readme", 0), (Names{"README"}));
    // The directory bit adds folders to the ordinary files; it does not limit the search to
    // folders. No "." or ".." appears, because this is the root.
    EXPECT_EQ(findAll("*.*", plat::attr::kDirectory),
              (Names{"A.DAT", "AB.DAT", "B.DAT", "DUP.TXT", "NOTES.TXT", "README", "SUB"}));
    EXPECT_EQ(findAll("*", plat::attr::kDirectory), (Names{"README", "SUB"}));
    // Inside a folder: the "." and ".." entries.
    EXPECT_EQ(findAll("sub\\*.*", plat::attr::kDirectory), (Names{".", "..", "IN.DAT"}));
    EXPECT_EQ(findAll("C:\\SUB\\*.DAT", 0), (Names{"IN.DAT"}));
    EXPECT_EQ(findAll("nowhere\\*.*", 0), (Names{}));
    EXPECT_EQ(findAll("*.*", plat::attr::kVolume), (Names{}));

    plat::DosFindState state;
    plat::DosFindData d;
    // A search in an existing folder that matches nothing reports "no more files", not "file not
    // found". Only a missing folder gives "path not found".
    EXPECT_EQ(plat::dosFindFirst("*.XYZ", 0, state, d).error, kNoMoreFiles);
    EXPECT_EQ(plat::dosFindFirst("nowhere\\*.*", 0, state, d).error, kPathNotFound);
    // Going on with a search that never started is allowed and simply reports its end.
    EXPECT_EQ(plat::dosFindNext(state, d).error, kNoMoreFiles);
}

TEST_F(DosTest, FindReportsAttributesAndSizes) {
    c.write("b.dat", "22");
    c.write("ro.dat", "1");
    // Without write permission for the owner, the host file must show up with the read-only
    // attribute.
    fs::permissions(c.root / "ro.dat", fs::perms::owner_read | fs::perms::group_read);
    fs::create_directories(c.root / "sub");
    plat::HeadlessSession session(options());
    std::vector<plat::DosFindData> data;
    findAll("*.*", plat::attr::kDirectory, &data);
    // An assertion rather than an expectation, because the lines below index the three entries.
    ASSERT_EQ(data.size(), 3u);
    EXPECT_EQ(data[0].name, "B.DAT");
    EXPECT_EQ(data[0].size, 2u);
    EXPECT_EQ(data[0].attributes, plat::attr::kArchive);
    EXPECT_EQ(data[1].name, "RO.DAT");
    EXPECT_EQ(data[1].attributes, plat::attr::kArchive | plat::attr::kReadOnly);
    EXPECT_EQ(data[2].name, "SUB");
    EXPECT_EQ(data[2].attributes, plat::attr::kDirectory);  // exactly the folder bit
}

TEST_F(DosTest, WritingAReadOnlyFileAsksTheHandlerAndRetryRetries) {
    const fs::path file = c.write("score.lst", "old");
    fs::permissions(file, fs::perms::owner_read);
    plat::HeadlessSession session(options());

    // No handler: the write fails.
    EXPECT_EQ(plat::dosOpen("SCORE.LST", plat::OpenMode::write).error, kAccessDenied);
    // Create would normally empty an existing file, but a write-protected one has to be refused.
    EXPECT_FALSE(plat::dosCreate("SCORE.LST").ok());

    // Esc: one call, the operation fails.
    int calls = 0;
    plat::setCriticalErrorHandler([&](int code, bool characterDevice) {
        EXPECT_EQ(code, kAccessDenied);
        // While the handler runs, the platform can name the file concerned: the full path with its
        // drive, in upper case, even though the program gave only a bare name.
        EXPECT_EQ(plat::dosCriticalErrorPath(), "C:\\SCORE.LST");
        EXPECT_FALSE(characterDevice);
        ++calls;
        return false;
    });
    EXPECT_FALSE(plat::dosCreate("SCORE.LST").ok());
    EXPECT_EQ(calls, 1);
    // The refused create must not have emptied the file first.
    EXPECT_EQ(c.readText("score.lst"), "old");

    // Retry after the user fixed it: the same operation goes through.
    calls = 0;
    plat::setCriticalErrorHandler([&](int, bool) {
        // The first call changes nothing, so the retry fails and the handler is asked again. The
        // second call makes the file writable, the next try succeeds, and the count stays at 2.
        if (++calls == 2) fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        return true;
    });
    EXPECT_TRUE(writeAll("SCORE.LST", "new"));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(c.readText("score.lst"), "new");
}

TEST_F(DosTest, AReadOnlyFolderRefusesNewFiles) {
    fs::create_directories(c.root / "locked");
    // The folder can still be listed and entered, but nothing can be created in it.
    fs::permissions(c.root / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    plat::HeadlessSession session(options());
    int calls = 0;
    plat::setCriticalErrorHandler([&](int code, bool) {
        EXPECT_EQ(code, kAccessDenied);
        EXPECT_EQ(plat::dosCriticalErrorPath(), "C:\\LOCKED\\NEW.DAT");
        // The handler would go on until its 105th call. A count of exactly 100 therefore shows
        // that the platform, not the handler, ended the retries.
        return ++calls < 100 + 5;  // always retry: bounded all the same
    });
    EXPECT_FALSE(plat::dosCreate("LOCKED\\NEW.DAT").ok());
    EXPECT_EQ(calls, 100);
    EXPECT_FALSE(fs::exists(c.root / "locked" / "NEW.DAT"));
}

TEST(DosDate, SettingTheDateChangesOnlyTheProgramsDate) {
    plat::HeadlessSession session;
    // A session with default options starts on a fixed date at eight in the morning, so the
    // results do not depend on the day of the run. Weekdays count from Sunday as 0.
    const plat::DosDate start = plat::dosGetDate();
    EXPECT_EQ(start.year, 1990);
    EXPECT_EQ(start.month, 9);
    EXPECT_EQ(start.day, 3);
    EXPECT_EQ(start.dayOfWeek, 1);  // a Monday
    const plat::DosTime t = plat::dosGetTime();
    EXPECT_EQ(t.hour, 8);
    EXPECT_EQ(t.minute, 0);

    const auto hostBefore = std::chrono::system_clock::now();
    EXPECT_TRUE(plat::dosSetDate(1991, 2, 28));
    const plat::DosDate set = plat::dosGetDate();
    EXPECT_EQ(set.year, 1991);
    EXPECT_EQ(set.month, 2);
    EXPECT_EQ(set.day, 28);
    EXPECT_EQ(set.dayOfWeek, 4);  // a Thursday
    EXPECT_LT(std::chrono::system_clock::now() - hostBefore, std::chrono::hours(1));

    // The date runs on from the one set: past midnight it is the first of March.
    session.advanceTicks(static_cast<uint32_t>(16.5 * 3600 * plat::kTicksPerSecond));
    const plat::DosDate next = plat::dosGetDate();
    EXPECT_EQ(next.month, 3);
    EXPECT_EQ(next.day, 1);

    // Each date breaks one rule: a leap day in a common year, the years just outside 1980 to 2099,
    // months 13 and 0, a 31st of April and a day 0.
    for (auto [y, m, d] : {std::tuple{1991, 2, 29},
                           {1979, 12, 31},
                           {2100, 1, 1},
                           {1995, 13, 1},
                           {1995, 0, 1},
                           {1995, 4, 31},
                           {1995, 1, 0}}) {
        EXPECT_FALSE(plat::dosSetDate(y, m, d)) << y << "-" << m << "-" << d;
    }
    EXPECT_EQ(plat::dosGetDate().day, 1);  // unchanged by the refused dates
    // 2000 is a leap year although it ends a century, because it divides by 400.
    EXPECT_TRUE(plat::dosSetDate(2000, 2, 29));
    EXPECT_EQ(plat::dosGetDate().dayOfWeek, 2);  // a Tuesday
}

TEST(DosDate, TimeFollowsVirtualTime) {
    plat::HeadlessSession session;
    session.run([] {
        // Each idle is one millisecond, so this is 61.53 seconds: 08:00 becomes 08:01:01.53. Whole
        // clock ticks would be too coarse for that, as 1120 of them make about 61.52 seconds.
        for (int i = 0; i < 61'530; ++i) plat::idle();
    });
    const plat::DosTime t = plat::dosGetTime();
    EXPECT_EQ(t.hour, 8);
    EXPECT_EQ(t.minute, 1);
    EXPECT_EQ(t.second, 1);
    EXPECT_EQ(t.hundredths, 53);
}

}  // namespace
