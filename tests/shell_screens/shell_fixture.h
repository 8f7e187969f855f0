// A headless session on a scratch copy of the built game directory (with the "demo" marker),
// and helpers to run parts of the shell against a script.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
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
#include "shell/defaults.h"
#include "shell/main_screen.h"
#include "shell/shell_state.h"
#include "tests/support/game_copy.h"
#include "toolkit/menus.h"
#include "wiz/wiz.h"

namespace shell_test {

namespace fs = std::filesystem;

// A copy of the game directory for one test.
struct GameCopy {
    fs::path root;
    explicit GameCopy(uint8_t display = 4) {
        root = test_support::makeGameCopy("quorbix-shell", display);
    }
    ~GameCopy() {
        std::error_code ec;
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(root / name, std::ios::binary) << bytes;
    }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream out(root / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<uint8_t> read(const std::string& name) const {
        std::ifstream in(root / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    bool exists(const std::string& name) const { return fs::exists(root / name); }
    void remove(const std::string& name) const { fs::remove(root / name); }
    plat::Options options() const {
        plat::Options o;
        o.driveC = root.string();
        o.noSound = true;
        return o;
    }
};

// The start-up steps before the main screen, without the intro.
inline void startWithoutIntro(const char* name = "Ada") {
    shellState = ShellState{};
    shellState.activity = 1;
    shellState.selectedPanel = 1;
    shellState.format = 3;
    std::strcpy(shellState.defaultsSpare, "*");
    initProgram();
    std::strcpy(shellState.studentName, name);
    loadNumberFont();
    setMessageBoxFlags(0x67);
    ASSERT_TRUE(loadDefaults());
    ASSERT_EQ(loadProblemSet(), 1);
}

class ShellTest : public ::testing::Test {
protected:
    explicit ShellTest(uint8_t display = 4) : game_(display), session_(game_.options()) {
        tkSelectMenuBar(2);  // for the title positions the scripts aim at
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
        for (const std::string& line : session_.traceEvents(ev)) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

    GameCopy game_;
    plat::HeadlessSession session_;
};

// Plane coordinates of a menu title and of item k of its pull-down.
inline std::string titlePoint(int menuIndex) {
    return std::to_string(tkMenuTitleRange(menuIndex).left + 4) + " 4";
}
inline std::string itemPoint(int menuIndex, int item) {
    return std::to_string(tkMenuTitleRange(menuIndex).left + 12) + " " +
           std::to_string(8 * item + 7);
}
// A mouse choice of an item: press on the title, drag down to the item, release there.
inline std::string chooseItem(int menuIndex, int item) {
    return "press " + titlePoint(menuIndex) + "\nmove " + itemPoint(menuIndex, item) +
           "\nrelease " + itemPoint(menuIndex, item) + "\n";
}

}  // namespace shell_test
