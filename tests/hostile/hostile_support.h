// SPDX-License-Identifier: GPL-3.0-or-later
// What the hostile-file tests share: FIFOs, files to guard, message boxes of a headless run.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/game_copy.h"

namespace hostile_test {

namespace fs = std::filesystem;

inline void makeFifo(const fs::path& path) {
    fs::create_directories(path.parent_path());
    ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0) << path;
}

using test_support::readText;
using test_support::writeFile;

inline unsigned modeOf(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

inline bool isRegularFile(const fs::path& path) {
    return fs::is_regular_file(fs::symlink_status(path));
}

// A file outside every drive that a planted link points at: it must never change.
struct Victim {
    fs::path path;
    explicit Victim(const fs::path& folder) : path(folder / "victim.txt") {
        writeFile(path, "the teacher's own file");
    }
    bool untouched() const { return readText(path) == "the teacher's own file"; }
    void plantAt(const fs::path& link) const {
        fs::create_directories(link.parent_path());
        fs::create_symlink(path, link);
    }
};

// The boxes of a trace (its "msgbox" lines) that contain a text.
inline int boxesWith(const std::vector<std::string>& boxes, const std::string& text) {
    int n = 0;
    for (const std::string& box : boxes) n += box.find(text) != std::string::npos;
    return n;
}

}  // namespace hostile_test
