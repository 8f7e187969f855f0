// SPDX-License-Identifier: GPL-3.0-or-later
// The monkey: the whole program played with random input (seeded, so a failure replays), with
// the printer and the drive failing at random, across sign-in, the main screen, the activities,
// the editor and record keeping. A run may end any way the program can end (quit, a fatal end,
// the script's end) but never by a crash, a hang or a sanitizer report, and it never leaves a
// file damaged: every record file is whole records under a count no larger than they are (a
// fault between a record and its count leaves the count behind; the next append repairs it and
// readers take the whole records), every problem file 722 bytes, "defaults.lst" 177,
// "score.lst" 130, and no copy of a save is left once the next start-up has swept the stale
// ones (a failed save whose own clean-up failed leaves its copy). QUORBIX_MONKEY_TRACE=1 prints
// the trace of a run (to replay one).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "arcade/score_file.h"
#include "platform/platform.h"
#include "platform/runner.h"
#include "results/records.h"
#include "shell/shell_state.h"
#include "tests/support/game_copy.h"

namespace fs = std::filesystem;

namespace {

constexpr int kHappenings = 3000;

const char* const kKeys[] = {
    "Enter",
    "Enter",
    "Enter",
    "Esc Tab",
    "Tab",
    "Space",
    "Up",
    "Down",
    "Left",
    "Right",
    "F1",
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "F7",
    "F8",
    "F9",
    "F10",
    "Home",
    "End",
    "Delete",
    "Backspace",
    "0",
    "1",
    "2",
    "3",
    "4",
    "5",
    "6",
    "7",
    "8",
    "9",
    "+",
    "-",
    "=",
    "a",
    "x",
    "Y",
    "N",
    "Ctrl+O",
    "Alt+F",
    "Enter",
    "Down",
    "Down",
    // The menus' shortcuts (Ctrl+Q, which quits from the editor, left out): the editor and its
    // file and edit commands, the problem viewer, options, sound, check, undo.
    "Ctrl+E",
    "Ctrl+E",
    "Ctrl+V",
    "Ctrl+N",
    "Ctrl+S",
    "Ctrl+A",
    "Ctrl+P",
    "Ctrl+I",
    "Ctrl+D",
    "Ctrl+U",
    "Ctrl+C",
};

// The sign-in (name, date, the intro waited out), then random keys, clicks, drags and waits.
// Esc comes with a Tab after it, so that the quit box it opens on the main screen mostly gets
// "NO": runs last long enough to reach the activities.
std::string monkeyScript(std::mt19937& random) {
    std::string script = "wait 3\ntype \"Ada\"\nkey Enter\nwait 3\nkey Enter\nwait 170\n";
    std::uniform_int_distribution<int> kind(0, 99), key(0, std::size(kKeys) - 1);
    std::uniform_int_distribution<int> x(0, 319), y(0, 199), ticks(1, 20);
    for (int i = 0; i < kHappenings; ++i) {
        const int k = kind(random);
        if (k < 60) {
            script += std::string("key ") + kKeys[key(random)] + "\n";
        } else if (k < 85) {
            script += "click " + std::to_string(x(random)) + " " + std::to_string(y(random)) + "\n";
        } else if (k < 88) {
            // A menu chosen with the mouse: press on the bar, drag down, release on an item.
            const std::string title = std::to_string(x(random));
            const std::string item = std::to_string(8 + y(random) % 120);
            script += "press " + title + " 4\nmove " + title + " " + item + "\nrelease " + title +
                      " " + item + "\n";
        } else if (k < 91) {
            script += "press " + std::to_string(x(random)) + " " + std::to_string(y(random)) +
                      "\nmove " + std::to_string(x(random)) + " " + std::to_string(y(random)) +
                      "\nrelease " + std::to_string(x(random)) + " " + std::to_string(y(random)) +
                      "\n";
        } else {
            script += "wait " + std::to_string(ticks(random)) + "\n";
        }
    }
    return script;
}

// Record keeping on into C:\CLASS.REC (which holds two records), a teacher's own file under
// C:\MINE, the game's problem sets, and a hall of fame of zero scores, so that every arcade
// game the monkey finishes saves "score.lst".
void prepareGame(const fs::path& root) {
    std::ifstream in(root / "defaults.lst", std::ios::binary);
    std::vector<char> defaults{std::istreambuf_iterator<char>(in), {}};
    in.close();
    defaults.resize(177, 0);
    defaults[0] = 1;
    const auto put = [&](size_t at, const std::string& text) {
        std::copy(text.begin(), text.end(), defaults.begin() + at);
        defaults[at + text.size()] = 0;
    };
    put(92, "C:\\");
    put(159, "CLASS.REC");
    std::ofstream(root / "defaults.lst", std::ios::binary).write(defaults.data(), 177);
    fs::create_directories(root / "MINE");
    fs::copy_file(root / "data" / "Add2.dat", root / "MINE" / "QUIZ.DAT");
    const RecordHeaderBytes header = encodeRecordHeader(2);
    std::ofstream rec(root / "CLASS.REC", std::ios::binary);
    rec.write(reinterpret_cast<const char*>(header.data()), header.size());
    ResultRecord record;
    setRecordText(record.studentName, "Ben");
    const RecordBytes bytes = encodeRecord(record);
    for (int i = 0; i < 2; ++i)
        rec.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    HallOfFame lowScores = defaultHallOfFame();
    for (HallOfFameEntry& entry : lowScores.entries) entry.score = 0;
    const HallOfFameBytes list = encodeHallOfFame(lowScores);
    std::ofstream(root / "score.lst", std::ios::binary)
        .write(reinterpret_cast<const char*>(list.data()), list.size());
}

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool isSaveCopy(const fs::path& path) {
    const std::string ext = upper(path.extension().string());
    return ext == ".$$$" || ext == ".$$%";
}

// What is wrong with a file the game keeps, or empty.
std::string damage(const fs::path& path) {
    const std::string ext = upper(path.extension().string());
    const std::string name = upper(path.filename().string());
    const std::vector<uint8_t> bytes = test_support::readFile(path);
    if (ext == ".DAT" && bytes.size() != 722)
        return "a problem file of " + std::to_string(bytes.size());
    if (name == "DEFAULTS.LST" && bytes.size() != 177)
        return "defaults of " + std::to_string(bytes.size());
    if (name == "SCORE.LST" && bytes.size() != kHallOfFameFileSize)
        return "a hall of fame of " + std::to_string(bytes.size());
    if (isSaveCopy(path)) return "a save's copy left behind";
    if (ext != ".REC") return {};
    const RecordFileImage image = decodeRecordFile(bytes);
    const size_t whole = bytes.size() < 20 ? 0 : (bytes.size() - 20) / 68;
    if (bytes.size() != 20 + 68 * whole) return "a record file of " + std::to_string(bytes.size());
    if (!image.info.magicOk) return "a record file without its magic";
    const int count = image.info.headerCount, n = static_cast<int>(whole);
    if (count > n)
        return "a record file counting " + std::to_string(count) + " of " + std::to_string(n);
    return {};
}

// The faults of one run: a printer that is offline or out of paper for a while, and on some
// runs the drive failing now and then (a full disk, a write fault, a drive not ready).
struct Faults {
    std::string printer;
    bool drive = false;
};

Faults faultsFor(std::mt19937& random) {
    Faults f;
    const int pick = static_cast<int>(random() % 4);
    if (pick == 1) f.printer = "offline:" + std::to_string(random() % 400);
    if (pick == 2) f.printer = "paper:" + std::to_string(random() % 400);
    f.drive = random() % 2 == 0;
    return f;
}

// Copies of saves left behind are made an hour old and the program started once more: its
// start-up must remove them.
void startAgainAfterAnHour(const fs::path& root) {
    bool copies = false;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || !isSaveCopy(entry.path())) continue;
        fs::last_write_time(entry.path(),
                            fs::file_time_type::clock::now() - std::chrono::minutes(61));
        copies = true;
    }
    if (!copies) return;
    plat::Options options;
    options.driveC = root.string();
    options.noSound = true;
    plat::HeadlessSession session(options);
    session.script("wait 3\n");
    session.run(runProgram);
}

class Monkey : public ::testing::TestWithParam<int> {};

TEST_P(Monkey, RandomInputNeverCrashesHangsOrDamagesAFile) {
    const int seed = GetParam();
    std::mt19937 random(static_cast<uint32_t>(seed));
    const test_support::GameCopy game(4, "quorbix-monkey");
    const fs::path& root = game.root;
    prepareGame(root);
    const Faults faults = faultsFor(random);
    const std::string script = monkeyScript(random);
    int status = -1;
    {
        plat::Options options = game.options();
        options.printerFault = faults.printer;
        plat::HeadlessSession session(options);
        ASSERT_TRUE(session.script(script));
        std::mt19937 driveRandom(static_cast<uint32_t>(seed) * 7919u);
        if (faults.drive) {
            plat::setDosFaultHook([&](std::string_view call) {
                if (call == "read" || call == "seek" || call == "close") return 0;
                if (driveRandom() % 40 != 0) return 0;
                const int codes[] = {plat::dos_error::kDiskFull, plat::dos_error::kWriteFault,
                                     plat::dos_error::kNotReady};
                return codes[driveRandom() % 3];
            });
        }
        status = session.run(runProgram);
        plat::setDosFaultHook(nullptr);
        for (const auto& line : session.traceEvents("hang")) ADD_FAILURE() << line;
        if (std::getenv("QUORBIX_MONKEY_TRACE")) {
            for (const auto& line : session.trace()) std::fprintf(stderr, "%s\n", line.c_str());
        }
    }
    const std::string replay = "seed " + std::to_string(seed) + " (printer fault \"" +
                               faults.printer + "\", drive faults " +
                               (faults.drive ? "on" : "off") + "): replay with --gtest_filter=*/" +
                               std::to_string(seed);
    EXPECT_TRUE(status == 0 || status == 1 || status == 3) << "status " << status << ", " << replay;
    startAgainAfterAnHour(root);
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const std::string wrong = damage(entry.path());
        EXPECT_TRUE(wrong.empty()) << entry.path() << ": " << wrong << ", " << replay;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, Monkey, ::testing::Range(1, 33));

}  // namespace
