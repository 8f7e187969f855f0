// A headless session on a scratch copy of the built game directory (with the "demo" marker),
// the program started up to the main screen without the intro, and helpers for record files,
// traces and printer output.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/runner.h"
#include "problems/number_font.h"
#include "problems/problem_set.h"
#include "results/records.h"
#include "shell/defaults.h"
#include "shell/shell_state.h"
#include "tests/support/game_copy.h"
#include "toolkit/menus.h"
#include "wiz/wiz.h"

namespace results_test {

namespace fs = std::filesystem;

inline std::vector<uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A copy of the game directory for one test.
struct GameFolder {
    fs::path root;
    explicit GameFolder(uint8_t display = 4) {
        root = test_support::makeGameCopy("quorbix-results", display);
    }
    ~GameFolder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path path(const std::string& name) const { return root / name; }
    std::vector<uint8_t> read(const std::string& name) const { return readBytes(root / name); }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        writeBytes(root / name, bytes);
    }
    plat::Options options() const {
        plat::Options o;
        o.driveC = root.string();
        o.noSound = true;
        return o;
    }
};

// The start-up steps before the main screen, without the intro.
inline void startGame(const char* name = "Ada") {
    shellState = ShellState{};
    shellState.activity = 1;
    shellState.selectedPanel = 1;
    shellState.format = 3;
    std::strcpy(shellState.defaultsSpare, "*");
    initProgram();
    std::strcpy(shellState.studentName, name);
    std::strcpy(shellState.dateText, "September 3, 1990");
    loadNumberFont();
    setMessageBoxFlags(0x67);
    ASSERT_TRUE(loadDefaults());
    ASSERT_EQ(loadProblemSet(), 1);
    initRecordFiles(shellState.recordDir, shellState.recordFile);
    takeRecordCopies();
}

// A record with every field set.
inline ResultRecord sampleRecord(const char* name, uint8_t total = 9, uint8_t correct = 7) {
    ResultRecord r;
    setRecordText(r.studentName, name);
    setRecordText(r.dateText, "September 3, 1990");
    r.activity = kRecordRocket;
    r.subject = 0;
    r.level = 2;
    r.total = total;
    r.correct = correct;
    return r;
}

// A record file image: the header with `count`, then the records.
inline std::vector<uint8_t> recordFileImage(uint16_t count, const std::vector<ResultRecord>& rs) {
    const RecordHeaderBytes header = encodeRecordHeader(count);
    std::vector<uint8_t> bytes(header.begin(), header.end());
    for (const ResultRecord& r : rs) {
        const RecordBytes b = encodeRecord(r);
        bytes.insert(bytes.end(), b.begin(), b.end());
    }
    return bytes;
}

inline uint16_t headerCount(const std::vector<uint8_t>& file) {
    return file.size() < 2 ? 0 : static_cast<uint16_t>(file[0] | (file[1] << 8));
}

// The names of the records of a file image, as far as they are whole.
inline std::vector<std::string> namesIn(const std::vector<uint8_t>& image) {
    std::vector<std::string> names;
    for (size_t at = kRecordHeaderSize; at + kRecordSize <= image.size(); at += kRecordSize) {
        RecordBytes b;
        std::copy(image.begin() + at, image.begin() + at + kRecordSize, b.begin());
        names.push_back(recordText(decodeRecord(b).studentName));
    }
    return names;
}

class GameTest : public ::testing::Test {
protected:
    explicit GameTest(uint8_t display = 4) : game_(display), session_(game_.options()) {
        tkSelectMenuBar(2);
    }
    GameTest(uint8_t display, plat::Options options)
        : game_(display), session_(withDrive(options)) {}

    plat::Options withDrive(plat::Options o) const {
        o.driveC = game_.root.string();
        o.noSound = true;
        return o;
    }

    // Runs body against the script; answers the exit status (3: the script ran out first).
    int run(const std::string& script, const std::function<void()>& body) {
        if (!script.empty()) {
            EXPECT_TRUE(session_.script(script));
        }
        return session_.run(body);
    }
    std::vector<std::string> events(const char* ev) const { return session_.traceEvents(ev); }
    bool traceHas(const char* ev, const std::string& text) const {
        return countTrace(ev, text) > 0;
    }
    int countTrace(const char* ev, const std::string& text) const {
        int n = 0;
        for (const std::string& line : session_.traceEvents(ev)) {
            if (line.find(text) != std::string::npos) ++n;
        }
        return n;
    }
    std::string printed() const {
        const std::vector<uint8_t> bytes = session_.printed();
        return std::string(bytes.begin(), bytes.end());
    }

    GameFolder game_;
    plat::HeadlessSession session_;
};

// A game whose printouts go into a scratch folder, so that each is followed by the box that
// says where it went.
class PrintoutsTest : public GameTest {
protected:
    PrintoutsTest() : GameTest(4, printoutsTo()) {}
    ~PrintoutsTest() override { fs::remove_all(folder()); }
    static fs::path folder() {
        return fs::temp_directory_path() /
               ("quorbix-results-printouts-" + std::to_string(::getpid()));
    }
    static plat::Options printoutsTo() {
        fs::remove_all(folder());
        fs::create_directories(folder());
        plat::Options o;
        o.printoutsDir = folder().string();
        return o;
    }
};

// The tick of a trace line.
inline long long traceTick(const std::string& line) {
    const size_t at = line.find("\"tick\":");
    return at == std::string::npos ? -1 : std::stoll(line.substr(at + 7));
}

}  // namespace results_test
