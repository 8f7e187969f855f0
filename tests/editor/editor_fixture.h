// A headless session on a scratch copy of the built game directory, started as far as the main
// screen would be (Toolkit, number font, defaults, problem set), for running the editor against
// a script; problem-file builders and trace helpers.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor.h"
#include "editor/editor_internal.h"
#include "platform/platform.h"
#include "platform/runner.h"
#include "problems/number_font.h"
#include "problems/problem_set.h"
#include "shell/defaults.h"
#include "shell/shell_state.h"
#include "tests/support/game_copy.h"
#include "toolkit/menus.h"
#include "wiz/wiz.h"

namespace editor_test {

namespace fs = std::filesystem;

// A problem in the problem sets' notation: "[3] + 4 = {7}" (brackets mark answer glyphs).
inline ProblemText textOf(std::string_view notation) {
    ProblemText text;
    text.fill(kGlyphBlank);
    bool marked = false;
    size_t n = 0;
    for (char c : notation) {
        if (c == '[' || c == '{' || c == ']' || c == '}') {
            marked = c == '[' || c == '{';
            continue;
        }
        const int glyph = glyphForEditorKey(c);
        if (glyph < 0 || n == kProblemLineSize) {
            ADD_FAILURE() << "bad fixture " << notation;
            return text;
        }
        text[n++] = static_cast<GlyphCode>(glyph | (marked ? kAnswerMark : 0));
    }
    text[n] = kGlyphEnd;
    return text;
}

// A file image with the problems given (each with directions 1 and 2).
inline ProblemFile fileOf(std::initializer_list<std::string_view> problems) {
    ProblemFile file = newProblemFile();
    for (std::string_view p : problems) {
        file.texts[file.count] = textOf(p);
        file.rocketDirection[file.count] = 1;
        file.trashDirection[file.count] = 2;
        ++file.count;
    }
    return file;
}

inline std::vector<uint8_t> bytesOf(const ProblemFile& file) {
    const ProblemFileBytes bytes = encodeProblemFile(file);
    return {bytes.begin(), bytes.end()};
}

struct GameCopy {
    fs::path root;
    explicit GameCopy(uint8_t display = 4) {
        root = test_support::makeGameCopy("quorbix-editor", display);
    }
    ~GameCopy() {
        std::error_code ec;
        fs::remove_all(root, ec);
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
};

// The start-up steps before the main screen, without the intro.
inline void startProgram() {
    shellState = ShellState{};
    shellState.activity = 1;
    shellState.selectedPanel = 1;
    shellState.format = 3;
    std::strcpy(shellState.defaultsSpare, "*");
    initProgram();
    std::strcpy(shellState.studentName, "Ada");
    loadNumberFont();
    setMessageBoxFlags(0x67);
    ASSERT_TRUE(loadDefaults());
    ASSERT_EQ(loadProblemSet(), 1);
}

// Keys that replace the requester's name field ("Untitled.dat" or the last name) with `name`
// and accept it.
inline std::string requesterName(const std::string& name) {
    std::string keys;
    for (int i = 0; i < 13; ++i) keys += "key Backspace\n";
    return keys + "type \"" + name + "\"\nkey Enter\nwait 3\n";
}

// Types a problem, marks the cells given for each answer (Left presses from where the arrow
// starts, then Space) and takes the first direction shown for both.
struct Answers {
    int rezariLefts;  // Rezari Rodururu: the arrow starts on the last cell
    int rarazRights;  // Raraz Uduvaz: the arrow starts on cell 0
};
inline std::string enterProblem(const std::string& problem, Answers answers, int rezariDowns = 0,
                                int rarazDowns = 0) {
    // An empty problem: Enter on the line as it stands.
    std::string s = problem.empty() ? "" : "type \"" + problem + "\"\n";
    s += "key Enter\nwait 2\n";
    for (int i = 0; i < answers.rezariLefts; ++i) s += "key Left\n";
    s += "key Space\nkey Enter\nwait 2\n";
    for (int i = 0; i < rezariDowns; ++i) s += "key Down\n";
    s += "key Enter\nwait 2\n";
    for (int i = 0; i < answers.rarazRights; ++i) s += "key Right\n";
    s += "key Space\nkey Enter\nwait 2\n";
    for (int i = 0; i < rarazDowns; ++i) s += "key Down\n";
    return s + "key Enter\nwait 3\n";
}

class EditorTest : public ::testing::Test {
protected:
    explicit EditorTest(uint8_t display = 4) : game_(display), session_(options()) {}

    plat::Options options() const {
        plat::Options o;
        o.driveC = game_.root.string();
        o.noSound = true;
        o.shotsDir = EDITOR_SHOTS_DIR;
        fs::create_directories(o.shotsDir);
        return o;
    }

    // Runs the editor (after the start-up steps) against the script; `after` runs once the
    // editor has returned. Answers the exit status (3: the script ran out while it ran).
    int runEditor(const std::string& script, const std::function<void(int)>& after = {}) {
        std::string error;
        if (!session_.script(script, &error)) {
            ADD_FAILURE() << error;
            return -1;
        }
        return session_.run([&] {
            startProgram();
            const int result = runProblemEditor("");
            if (after) after(result);
        });
    }

    std::vector<std::string> events(const char* ev) const { return session_.traceEvents(ev); }
    bool traceHas(const char* ev, const std::string& text) const {
        for (const std::string& line : session_.traceEvents(ev)) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }
    int countOf(const char* ev, const std::string& text) const {
        int n = 0;
        for (const std::string& line : session_.traceEvents(ev)) {
            if (line.find(text) != std::string::npos) ++n;
        }
        return n;
    }
    std::string printed() const {
        const std::vector<uint8_t> bytes = session_.printed();
        return {bytes.begin(), bytes.end()};
    }

    GameCopy game_;
    plat::HeadlessSession session_;
};

}  // namespace editor_test
