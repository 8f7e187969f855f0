// SPDX-License-Identifier: GPL-3.0-or-later
// The game fixture (tests/support/game_fixture.h) for running the editor against a script,
// started as far as the main screen would be (Toolkit, number font, defaults, problem set);
// problem-file builders and trace helpers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor.h"
#include "editor/editor_internal.h"
#include "tests/support/game_fixture.h"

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

using test_support::startGame;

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

class EditorTest : public test_support::GameFixture {
protected:
    explicit EditorTest(uint8_t display = 4) : GameFixture(display, withShots()) {}

    static plat::Options withShots() {
        plat::Options o;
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
            startGame();
            const int result = runProblemEditor("");
            if (after) after(result);
        });
    }
};

}  // namespace editor_test
