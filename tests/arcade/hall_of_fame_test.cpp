// SPDX-License-Identifier: GPL-3.0-or-later
// The hall of fame: "score.lst" read and written whole and safely, the insertion rule, the
// name cut to 8 characters, and the list shown.
#include <cstring>

#include "tests/arcade/arcade_fixture.h"
#include "toolkit/resources/safe_save.h"

namespace arcade_test {
namespace {

HallOfFameBytes listWithScores(std::initializer_list<uint32_t> scores) {
    HallOfFame list = defaultHallOfFame();
    int i = 0;
    for (uint32_t s : scores) list.entries[i++].score = s;
    return encodeHallOfFame(list);
}

std::vector<uint8_t> bytesOf(const HallOfFameBytes& b) {
    return {b.begin(), b.end()};
}

class HallOfFameTest : public ArcadeTest {};

TEST_F(HallOfFameTest, EqualScoreGoesAboveAndTheLastEntryFallsOff) {
    game_.write(
        "score.lst",
        bytesOf(listWithScores({9000, 8000, 7000, 6000, 5000, 4000, 3000, 2000, 1000, 500})));
    run("", [] {
        startGame("Zoe");
        ASSERT_EQ(loadHallOfFame(), 1);
        enterHallOfFame(6000);
    });
    HallOfFame saved;
    ASSERT_EQ(game_.read("score.lst").size(), kHallOfFameFileSize);
    ASSERT_TRUE(decodeHallOfFame(game_.read("score.lst"), saved));
    EXPECT_EQ(saved.entries[3].score, 6000u);
    EXPECT_STREQ(saved.entries[3].name.data(), "Zoe");
    EXPECT_EQ(saved.entries[4].score, 6000u);
    EXPECT_STREQ(saved.entries[4].name.data(), "Dmitri");
    EXPECT_EQ(saved.entries[9].score, 1000u);  // the old 500 is gone
    EXPECT_FALSE(fs::exists(game_.path("score.$$$")));
}

TEST_F(HallOfFameTest, ScoreBelowAllTenWritesNothing) {
    const std::vector<uint8_t> before = game_.read("score.lst");
    ASSERT_EQ(before.size(), kHallOfFameFileSize);
    fs::last_write_time(game_.path("score.lst"),
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    const auto stamp = fs::last_write_time(game_.path("score.lst"));
    run("", [] {
        startGame();
        ASSERT_EQ(loadHallOfFame(), 1);
        enterHallOfFame(54999);
    });
    EXPECT_EQ(game_.read("score.lst"), before);
    EXPECT_EQ(fs::last_write_time(game_.path("score.lst")), stamp);
    EXPECT_FALSE(traceHas("file-write", "score.lst"));
}

TEST_F(HallOfFameTest, LongNameIsCutToEightCharacters) {
    run("", [] {
        startGame("Maximilian");
        ASSERT_EQ(loadHallOfFame(), 1);
        enterHallOfFame(200000);
    });
    const std::vector<uint8_t> file = game_.read("score.lst");
    ASSERT_EQ(file.size(), kHallOfFameFileSize);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data())), "Maximili");
    EXPECT_EQ(file[8], 0);
}

// Damaged lists: the defaults stay, and a name without its NUL is cut at 8 characters.
TEST_F(HallOfFameTest, WrongSizeKeepsTheDefaultsAndUnterminatedNamesAreCut) {
    struct Case {
        std::vector<uint8_t> bytes;
        int loaded;
    };
    std::vector<uint8_t> longer = bytesOf(listWithScores({1}));
    longer.push_back(7);
    std::vector<uint8_t> unterminated = bytesOf(listWithScores({1}));
    std::fill(unterminated.begin(), unterminated.begin() + 90, 'A');
    const Case cases[] = {
        {{}, 0}, {std::vector<uint8_t>(129, 'A'), 0}, {longer, 0}, {unterminated, 1}};
    for (const Case& c : cases) {
        game_.write("score.lst", c.bytes);
        run("", [&] {
            hallOfFame = defaultHallOfFame();
            startGame();
            EXPECT_EQ(loadHallOfFame(), c.loaded) << c.bytes.size();
            for (const HallOfFameEntry& e : hallOfFame.entries) {
                EXPECT_LE(std::strlen(e.name.data()), 8u);
            }
            if (!c.loaded) {
                EXPECT_EQ(encodeHallOfFame(hallOfFame), encodeHallOfFame(defaultHallOfFame()));
            }
        });
    }
}

// A missing list: one box says so (after the disk prompt on floppies; on a hard disk no
// "A file is missing." box), the defaults are shown and written as a new "score.lst" at once,
// so the next start of the arcade reads them without a box.
struct MissingCase {
    const char* name;
    bool floppy;
    const char* answers;  // to the boxes of the first start
};
class HallOfFameMissing : public ArcadeTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(HallOfFameMissing, AMissingListIsReportedOnceAndMadeAnew) {
    const MissingCase& c = GetParam();
    fs::remove(game_.path("score.lst"));
    if (c.floppy) fs::remove(game_.path("hddisk"));
    const std::string leave = "wait 5\nkey Esc\nwait 5\n";
    EXPECT_EQ(playArcade(c.answers + leave), 0);
    EXPECT_FALSE(traceHas("msgbox", "A file is missing."));
    EXPECT_EQ(traceHas("msgbox", "Please insert the program disk."), c.floppy);
    EXPECT_EQ(countTrace("msgbox", "\"lines\":[\"Could not load high score list.\"]"), 1);
    EXPECT_TRUE(traceHas("halloffame", "\"names\":[\"Ada\",\"Bruno\",\"Carmen\""));
    EXPECT_TRUE(traceHas("halloffame", "\"scores\":[110000,105000,104000,101000,95000"));
    EXPECT_TRUE(traceHas("msgbox", "\"lines\":[\"Vexonaut Hall of Fame\",\"Ada\""));
    EXPECT_EQ(game_.read("score.lst"), bytesOf(encodeHallOfFame(defaultHallOfFame())));
    EXPECT_FALSE(fs::exists(game_.path("score.$$$")));

    const size_t boxes = events("msgbox").size();
    EXPECT_EQ(playArcade(leave), 0);
    EXPECT_EQ(events("msgbox").size(), boxes + 1);  // the hall of fame alone
    EXPECT_EQ(countTrace("halloffame", "\"names\":[\"Ada\""), 2);
}

INSTANTIATE_TEST_SUITE_P(Installations, HallOfFameMissing,
                         ::testing::Values(MissingCase{"HardDisk", false, "wait 5\nkey Enter\n"},
                                           MissingCase{"Floppy", true,
                                                       "wait 5\nkey Esc\nwait 5\nkey Enter\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A save cut short leaves its copy "score.$$$" beside the old list: the old list is read, and
// the next save takes the place of both.
TEST_F(HallOfFameTest, InterruptedSaveLeavesTheOldList) {
    game_.write("score.lst", bytesOf(listWithScores({300000})));
    game_.write("score.$$$", bytesOf(listWithScores({400000})));
    run("", [] {
        startGame("Zoe");
        ASSERT_EQ(loadHallOfFame(), 1);
        EXPECT_EQ(hallOfFame.entries[0].score, 300000u);
        enterHallOfFame(350000);
    });
    HallOfFame saved;
    ASSERT_TRUE(decodeHallOfFame(game_.read("score.lst"), saved));
    EXPECT_EQ(saved.entries[0].score, 350000u);
    EXPECT_EQ(saved.entries[1].score, 300000u);
    EXPECT_FALSE(fs::exists(game_.path("score.$$$")));
}

// A list that cannot be written: the box, and the new entry stays for the rest of the activity.
TEST_F(HallOfFameTest, FailedSaveIsReportedAndKeepsTheEntry) {
    fs::create_directory(game_.path("score.$$$"));  // the copy cannot be made
    run("wait 5\nkey Enter\n", [] {
        startGame("Zoe");
        ASSERT_EQ(loadHallOfFame(), 1);
        enterHallOfFame(120000);
        EXPECT_EQ(hallOfFame.entries[0].score, 120000u);
    });
    EXPECT_TRUE(traceHas("msgbox", "\"lines\":[\"Could not save high score list.\"]"));
    HallOfFame saved;
    ASSERT_TRUE(decodeHallOfFame(game_.read("score.lst"), saved));
    EXPECT_EQ(saved.entries[0].score, 110000u);
}

// The box stays open when the script runs out: its scores end 10 pixels inside the frame.
TEST_F(HallOfFameTest, ScoresAreDrawnRightAlignedInTheBox) {
    EXPECT_EQ(run("wait 5\n",
                  [] {
                      startGame();
                      showHallOfFame();
                  }),
              3);
    const std::string open = events("dialog-open").at(0);
    const int x = static_cast<int>(numberIn(open, "x")), y = static_cast<int>(numberIn(open, "y"));
    const int right = x + static_cast<int>(numberIn(open, "w")) - 10;
    const uint8_t* plane = session_.plane();
    for (int entry = 0; entry < kHallOfFameEntries; ++entry) {
        int lastInk = -1;
        for (int row = y + 26 + 11 * entry; row < y + 34 + 11 * entry; ++row) {
            for (int col = right - 30; col < right + 5; ++col) {
                if (plane[row * 320 + col] == 0) lastInk = std::max(lastInk, col);
            }
        }
        EXPECT_GE(lastInk, right - 3) << "entry " << entry;
        EXPECT_LT(lastInk, right) << "entry " << entry;
    }
}

}  // namespace
}  // namespace arcade_test

namespace arcade_test {
namespace {

// Per-user mode: the shipped list is read from the installed data, the player's list is
// written into the user's own folder and the installed one stays as shipped.
class HallOfFamePerUser : public ::testing::Test {
protected:
    test_support::GameCopy installed_;
    test_support::ScratchFolder user_{"quorbix-user"};
    plat::Options options() const {
        plat::Options o;
        o.driveC = user_.root.string();
        o.installedData = installed_.root.string();
        o.noSound = true;
        return o;
    }
};

TEST_F(HallOfFamePerUser, TheListIsSavedInTheUsersFolder) {
    const std::vector<uint8_t> shipped = installed_.read("score.lst");
    {
        plat::HeadlessSession session(options());
        session.run([] {
            hallOfFame = defaultHallOfFame();
            startGame("Zoe");
            ASSERT_EQ(loadHallOfFame(), 1);
            enterHallOfFame(200000);
        });
    }
    EXPECT_EQ(installed_.read("score.lst"), shipped);
    const std::vector<uint8_t> mine = user_.read("score.lst");
    ASSERT_EQ(mine.size(), kHallOfFameFileSize);
    HallOfFame saved;
    ASSERT_TRUE(decodeHallOfFame(mine, saved));
    EXPECT_STREQ(saved.entries[0].name.data(), "Zoe");
    plat::HeadlessSession again(options());
    again.run([] {
        hallOfFame = defaultHallOfFame();
        startGame();
        ASSERT_EQ(loadHallOfFame(), 1);
        EXPECT_EQ(hallOfFame.entries[0].score, 200000u);
    });
}

}  // namespace
}  // namespace arcade_test
