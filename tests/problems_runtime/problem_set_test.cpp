// SPDX-License-Identifier: GPL-3.0-or-later
// Loading, checking and writing problem sets on a scratch drive.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>

#include "tests/problems_runtime/runtime_fixture.h"
#include "tests/support/ordinary_user.h"

using namespace runtime_test;

namespace {

// `count` well-formed problems "D + [1] = {2}", D being firstDigit (the first glyph of each).
std::vector<uint8_t> imageBytes(uint8_t count, uint8_t padding, uint8_t firstDigit = 2) {
    // Starts from a new file, so slots past the filled ones look just as they do in an empty set.
    ProblemFile file = newProblemFile();
    file.count = count;
    // The digit must be a single one for the first glyph to equal it. The sum need not be right:
    // "7 + [1] = {2}" still loads, because the check is on a problem's form and not on its
    // arithmetic.
    const ProblemLine line = lineOf(std::to_string(firstDigit) + " + [1] = {2}");
    // The count byte may exceed the slots there are, as the 200 used below does. It is stored as
    // given, while the loop stops at the last slot so as not to write past the arrays.
    for (int i = 0; i < std::min<int>(count, kProblemSlots); ++i) {
        std::copy(line.begin(), line.end(), file.texts[i].begin());
        file.rocketDirection[i] = 1;
        file.trashDirection[i] = 2;
    }
    file.padding = padding;
    const ProblemFileBytes bytes = encodeProblemFile(file);
    return {bytes.begin(), bytes.end()};
}

// Compares count, texts and both direction tables with a new file. The padding byte is left out,
// so a difference there does not make a set count as filled.
bool isEmptySet(const ProblemFile& file) {
    const ProblemFile empty = newProblemFile();
    return file.count == 0 && file.texts == empty.texts &&
           file.rocketDirection == empty.rocketDirection &&
           file.trashDirection == empty.trashDirection;
}

// loadProblemSet takes no arguments and finds its file through these shared fields, so this has to
// come before each load that is meant for another subject or level.
void selectSubject(int subject, int level) {
    shellState.subject = static_cast<int16_t>(subject);
    shellState.level = static_cast<int16_t>(level);
}

using ProblemSetFileTest = RuntimeTest;

TEST(ProblemFileNames, BuiltInNamesFromTheMenuNameAndLevel) {
    struct Case {
        int subject, level;
        const char* name;  // null: no built-in file
    };
    // Subjects 1 to 6 have a three-letter prefix, followed by the level and ".dat". Zero, negative
    // and higher subjects have none. The last case has a valid subject, but "Add123456789.dat" is
    // too long for the name buffer.
    const Case cases[] = {
        {1, 3, "Add3.dat"}, {6, 6, "Rev6.dat"}, {2, 1, "Sub1.dat"},      {3, 2, "Mul2.dat"},
        {4, 5, "Div5.dat"}, {5, 4, "Fra4.dat"}, {7, 1, nullptr},         {8, 1, nullptr},
        {0, 1, nullptr},    {-3, 1, nullptr},   {1, 123456789, nullptr},
    };
    for (const Case& c : cases) {
        // Filled beforehand to show that a refusal empties the buffer instead of leaving the old
        // text in it. The extra char is for the terminating zero.
        char name[kMaxProblemNameChars + 1] = "junk";
        const bool made = builtInProblemFileName(c.subject, c.level, name);
        EXPECT_EQ(made, c.name != nullptr) << c.subject << " " << c.level;
        EXPECT_STREQ(name, c.name ? c.name : "") << c.subject << " " << c.level;
    }
}

TEST_F(ProblemSetFileTest, LoadsTheFileOfTheSubjectAndLevelFromTheDataDirectory) {
    // The differing first digits, 7 and 8, show which file a loaded set came from.
    drive.write("data/Add3.dat", imageBytes(3, 0, 7));
    drive.write("data/Rev6.dat", imageBytes(200, 0, 8));
    run([] {
        selectSubject(1, 3);
        // A failed ASSERT leaves just this lambda, not the whole test; the checks after run are
        // still made.
        ASSERT_EQ(loadProblemSet(), 1);
        EXPECT_STREQ(activeProblems.fileName, "Add3.dat");
        EXPECT_STREQ(activeProblems.directory, "data\\");
        EXPECT_EQ(activeProblems.image.count, 3);
        EXPECT_EQ(activeProblems.image.texts[0][0], 7);
        EXPECT_EQ(activeProblems.image.trashDirection[0], 2);

        selectSubject(6, 6);
        ASSERT_EQ(loadProblemSet(), 1);
        EXPECT_STREQ(activeProblems.fileName, "Rev6.dat");
        EXPECT_EQ(activeProblems.image.texts[0][0], 8);
        EXPECT_EQ(activeProblems.image.count, kMaxProblems);  // a count no editor writes
    });
    EXPECT_TRUE(messageBoxes().empty());
}

TEST_F(ProblemSetFileTest, AFileOfAnyOtherLengthIsRefusedAndLeavesTheSetEmpty) {
    // One byte short, one byte long and empty: the length must match exactly.
    for (const size_t size : {kProblemFileSize - 1, kProblemFileSize + 1, size_t{0}}) {
        std::vector<uint8_t> bytes = imageBytes(5, 0);
        bytes.resize(size, 0);
        drive.write("data/Add2.dat", bytes);
        // A good set is loaded first, so that an empty set after the refusal proves the old
        // problems were cleared and not that there had been none.
        drive.write("data/Add1.dat", imageBytes(5, 0));
        // The key is queued before the run because the message box waits for it inside
        // loadProblemSet.
        later("key Enter\n");
        run([] {
            selectSubject(1, 1);
            ASSERT_EQ(loadProblemSet(), 1);
            selectSubject(1, 2);
            EXPECT_EQ(loadProblemSet(), 0);
            EXPECT_TRUE(isEmptySet(activeProblems.image));
        });
        ASSERT_FALSE(messageBoxes().empty()) << size;
        const std::string box = messageBoxes().back();
        EXPECT_NE(box.find(R"("lines":["The file \"Add2.dat\"","could not be opened."])"),
                  std::string::npos)
            << box;
        EXPECT_NE(box.find(R"("x":45,"y":50)"), std::string::npos) << box;
        // The box has a single button, OK on the right, so there is nothing to choose and Enter
        // closes it.
        EXPECT_NE(box.find(R"("left":null,"right":"OK")"), std::string::npos) << box;
    }
}

TEST_F(ProblemSetFileTest, AMissingFileLeavesTheSetEmpty) {
    // As with the wrong length, a set that loads comes first, so the empty set afterwards must be
    // the work of the failed load.
    drive.write("data/Sub1.dat", imageBytes(5, 0));
    later("key Enter\n");
    run([] {
        selectSubject(2, 1);
        ASSERT_EQ(loadProblemSet(), 1);
        selectSubject(2, 2);
        EXPECT_EQ(loadProblemSet(), 0);
        EXPECT_TRUE(isEmptySet(activeProblems.image));
    });
}

TEST_F(ProblemSetFileTest, CheckNamesTheBareFileInBothMessages) {
    // A problem file is 722 bytes long, so 100 zeros are refused for their length before any
    // content counts.
    drive.write("mine/short.dat", std::vector<uint8_t>(100, 0));
    drive.write("mine/good.dat", imageBytes(1, 0));
    later("key Enter\nwait 3\nkey Enter\n");
    run([] {
        // The directory is accepted with or without a closing backslash, and capitals still find
        // the lower-case folder.
        EXPECT_EQ(checkProblemFile("C:\\MINE", "Gone.dat"), 0);
        EXPECT_EQ(checkProblemFile("C:\\MINE\\", "short.dat"), 0);
        EXPECT_EQ(checkProblemFile("C:\\MINE", "good.dat"), 1);
    });
    const auto boxes = messageBoxes();
    // Three checks but two boxes: the good file passes without a message. The ASSERT also guards
    // the indexing below.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find(R"(["The file \"Gone.dat\"","can't be located.","Please choose another file."])"), std::string::npos)
        << boxes[0];
    EXPECT_NE(boxes[1].find(R"(["The file \"short.dat\"","could not be opened.","Please choose another file."])"),
              std::string::npos)
        << boxes[1];
}

TEST_F(ProblemSetFileTest, YourDataLoadsTheCustomFile) {
    drive.write("mine/quiz.dat", imageBytes(4, 0, 9));
    run([] {
        // For this subject the file comes from customDataDir and customDataFile instead of a
        // built-in name. The capitals of QUIZ.DAT match quiz.dat on the drive.
        selectSubject(kCustomSubject, 1);
        std::strcpy(shellState.customDataDir, "C:\\MINE");
        std::strcpy(shellState.customDataFile, "QUIZ.DAT");
        ASSERT_EQ(loadProblemSet(), 1);
        EXPECT_EQ(activeProblems.image.count, 4);
        EXPECT_EQ(activeProblems.image.texts[0][0], 9);

        // No file chosen yet: nothing to look for, nothing asked.
        shellState.customDataFile[0] = '\0';
        EXPECT_EQ(loadProblemSet(), 0);
        EXPECT_TRUE(isEmptySet(activeProblems.image));
    });
    // Neither the successful load nor the one without a chosen name may open a box, and no key was
    // queued to close one.
    EXPECT_TRUE(messageBoxes().empty());
}

// A set is checked by its content: one malformed problem refuses the whole set, naming the file
// and the first bad problem; a built-in file gets no advice, a teacher's own one is told to
// choose another.
TEST_F(ProblemSetFileTest, ASetWithAMalformedProblemIsRefusedWhole) {
    std::vector<uint8_t> thirdBad = imageBytes(5, 0);
    // Index 2 is the third problem, reached by skipping two whole texts, and its first glyph
    // becomes an equals sign. The message counts from 1, hence "number 3".
    thirdBad[kTextsOffset + 2 * kProblemTextSize] = kGlyphEquals;  // "= + [1] = {2}"
    struct Case {
        const char* path;
        std::vector<uint8_t> bytes;
        int subject;
        const char* box;
    };
    // The second case has exactly the right length, so it gets past the length check and fails on
    // the content of its very first problem.
    const Case cases[] = {
        {"data/Add1.dat", thirdBad, 1,
         R"(["The file \"Add1.dat\"","has an invalid problem (number 3)."])"},
        {"data/Add1.dat", std::vector<uint8_t>(kProblemFileSize, 0xFF), 1,
         R"(["The file \"Add1.dat\"","has an invalid problem (number 1)."])"},
        {"mine/quiz.dat", thirdBad, kCustomSubject,
         R"(["The file \"QUIZ.DAT\"","has an invalid problem (number 3).",)"
         R"("Please choose another file."])"},
    };
    for (const Case& c : cases) {
        drive.write(c.path, c.bytes);
        later("key Enter\n");
        run([&] {
            // The custom names below are set in every case but matter just for kCustomSubject;
            // with subject 1 the built-in Add1.dat is read in spite of them.
            selectSubject(c.subject, 1);
            std::strcpy(shellState.customDataDir, "C:\\MINE");
            std::strcpy(shellState.customDataFile, "QUIZ.DAT");
            EXPECT_EQ(loadProblemSet(), 0);
            EXPECT_TRUE(isEmptySet(activeProblems.image));
        });
        ASSERT_FALSE(messageBoxes().empty()) << c.path;
        EXPECT_NE(messageBoxes().back().find(c.box), std::string::npos) << messageBoxes().back();
    }
}

// A teacher's own file on a hard disk that is gone or is a folder: the box names it and asks
// for another file; nothing says "Please reinstall the program.".
TEST_F(ProblemSetFileTest, YourDataThatIsGoneOrAFolderIsReportedByName) {
    // A folder with a file's name: the lookup finds something there, so it must get a different
    // message from the name that is gone.
    std::filesystem::create_directories(drive.root / "mine" / "FOLDER.DAT");
    later("key Enter\nwait 3\nkey Enter\n");
    run([] {
        selectSubject(kCustomSubject, 1);
        std::strcpy(shellState.customDataDir, "C:\\MINE");
        std::strcpy(shellState.customDataFile, "GONE.DAT");
        EXPECT_EQ(loadProblemSet(), 0);
        std::strcpy(shellState.customDataFile, "FOLDER.DAT");
        EXPECT_EQ(loadProblemSet(), 0);
    });
    const auto boxes = messageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find(R"(["The file \"GONE.DAT\"","can't be located.","Please choose)"),
              std::string::npos)
        << boxes[0];
    EXPECT_NE(boxes[1].find(R"("is a folder, not a problem file.")"), std::string::npos) << boxes[1];
    for (const auto& box : boxes) EXPECT_EQ(box.find("reinstall"), std::string::npos) << box;
}

using test_support::asOrdinaryUser;

// Prints the text that was looked for and all boxes on a miss, because the caller boils its result
// down to a number that would not say which message was wrong.
bool boxSays(const std::vector<std::string>& boxes, const std::string& text) {
    for (const auto& box : boxes) {
        if (box.find(text) != std::string::npos) return true;
    }
    std::fprintf(stderr, "no box says %s\n", text.c_str());
    for (const auto& box : boxes) std::fprintf(stderr, "  %s\n", box.c_str());
    return false;
}

// A file the user may not read is reported as unreadable: neither as missing nor as a
// write-protected disk. The program's own file keeps "Please reinstall the program.".
TEST_F(ProblemSetFileTest, AFileThatCannotBeReadIsReportedAsUnreadable) {
    drive.write("mine/locked.dat", imageBytes(3, 0));
    drive.write("data/Add1.dat", imageBytes(3, 0));
    // Taking away all permissions does not stop a superuser from reading, so the loads below run
    // through asOrdinaryUser.
    std::filesystem::permissions(drive.root / "mine/locked.dat", std::filesystem::perms::none);
    std::filesystem::permissions(drive.root / "data/Add1.dat", std::filesystem::perms::none);
    later("key Enter\nwait 3\nkey Enter\nwait 3\nkey Enter\n");
    asOrdinaryUser([&] {
        // Starts at 1, so a run that ends before the first load is not taken for a refusal. The
        // second result is added, and the sum is 0 when both loads were refused.
        int loaded = 1;
        run([&] {
            selectSubject(kCustomSubject, 1);
            std::strcpy(shellState.customDataDir, "C:\\MINE");
            std::strcpy(shellState.customDataFile, "LOCKED.DAT");
            loaded = loadProblemSet();
            selectSubject(1, 1);
            loaded += loadProblemSet();
        });
        const auto boxes = messageBoxes();
        const bool right =
            loaded == 0 &&
            boxSays(boxes, R"(["The file \"LOCKED.DAT\"","can't be read (permission denied).",)"
                           R"("Please choose another file."])") &&
            boxSays(boxes, R"(["A file can't be read (permission denied).","path = C:data\\",)"
                           R"("file = Add1.dat","Please reinstall the program."])");
        // The body answers with a code: 2 if any box blames write protection, even when the
        // expected messages are there too, 1 if a load succeeded or a message is missing, and 0 if
        // all is right.
        for (const auto& box : boxes) {
            if (box.find("write-protected") != std::string::npos) return 2;
        }
        return right ? 0 : 1;
    });
}

// A drive that fails after the check found the file is no vanished file: the set is refused
// with a box saying the file cannot be read, and the program goes on (no "File not found after file requestor2").
TEST_F(ProblemSetFileTest, ADriveThatFailsAfterTheCheckRefusesTheSetWithoutAFatalEnd) {
    drive.write("data/Add1.dat", imageBytes(3, 0));
    later("key Enter\n");
    int opens = 0;
    // Counts calls named "open" and fails the third alone; the first two and any later ones go
    // through, as 0 means no fault. The number depends on how many opens come before the read, so
    // an added or dropped open moves the fault to another step.
    plat::setDosFaultHook([&](std::string_view call) {
        return call == "open" && ++opens == 3 ? plat::dos_error::kNotReady : 0;
    });
    int loaded = 1;
    const int status = run([&] {
        selectSubject(1, 1);
        loaded = loadProblemSet();
    });
    // The hook refers to the local `opens`, so it must be taken out before the test returns, and
    // other tests must not meet it.
    plat::setDosFaultHook(nullptr);
    // Status 0 means the run ended in the ordinary way; a fatal end would give another code and
    // leave a message.
    EXPECT_EQ(status, 0);
    EXPECT_EQ(loaded, 0);
    EXPECT_TRUE(fatalMessages().empty());
    ASSERT_FALSE(messageBoxes().empty());
    // The lookup finds the file again and is the one to say it cannot be read.
    EXPECT_NE(messageBoxes().back().find(R"(["A file can't be read.","path = C:data\\",)"),
              std::string::npos)
        << messageBoxes().back();
}

TEST_F(ProblemSetFileTest, ThePaddingByteSurvivesAReadAndAWrite) {
    drive.write("data/Mul4.dat", imageBytes(2, 0xA7));
    int written = 0;
    run([&] {
        selectSubject(3, 4);
        ASSERT_EQ(loadProblemSet(), 1);
        EXPECT_EQ(activeProblems.image.padding, 0xA7);
        // The copy takes the whole image along, padding included, and changes just the place it is
        // written to. The loaded set keeps its own name.
        ProblemSet copy = activeProblems;
        std::strcpy(copy.directory, "C:\\");
        std::strcpy(copy.fileName, "COPY.DAT");
        written = writeProblemFile(copy);
    });
    EXPECT_EQ(written, 1);
    // Comparing the raw bytes covers every field at once: a padding byte reset to 0 on the way
    // would show here even if all problems were intact.
    EXPECT_EQ(drive.read("COPY.DAT"), drive.read("data/Mul4.dat"));
    const auto writes = session.traceEvents("file-write");
    // The trace must show one write of all 722 bytes, not several partial ones.
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_NE(writes[0].find(R"("path":"C:\\COPY.DAT","bytes":722)"), std::string::npos)
        << writes[0];
}

TEST_F(ProblemSetFileTest, AWriteThatCannotCreateTheFileFails) {
    // Starts at 1 so that the 0 checked below has to come from writeProblemFile itself.
    int written = 1;
    run([&] {
        ProblemSet set{};
        set.image = newProblemFile();
        // No such folder is made on the scratch drive, so creating the file fails although the
        // image is a valid empty set. The failure comes back as 0 to the caller.
        std::strcpy(set.directory, "C:\\NOWHERE");
        std::strcpy(set.fileName, "A.DAT");
        written = writeProblemFile(set);
    });
    EXPECT_EQ(written, 0);
}

}  // namespace
