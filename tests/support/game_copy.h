// Scratch folders for tests. makeGameCopy: a fresh copy of the built game directory (art, problem
// sets, defaults, hard-disk marker) in a scratch folder named after the running test, with the
// display code and the "demo" marker.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace test_support {

// An empty scratch folder named after the running test (and the process, so that test cases
// running side by side never share one).
inline std::filesystem::path makeScratchFolder(const std::string& prefix) {
    namespace fs = std::filesystem;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    const fs::path root =
        fs::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(root);
    fs::create_directories(root);
    return root;
}

inline std::filesystem::path makeGameCopy(const std::string& prefix, uint8_t display) {
    namespace fs = std::filesystem;
    const fs::path root = makeScratchFolder(prefix);
    for (const char* part : {"ega", "cga", "data"}) {
        fs::copy(fs::path(QUORBIX_GAME_DIR) / part, root / part, fs::copy_options::recursive);
    }
    for (const char* file : {"defaults.lst", "hddisk", "score.lst"}) {
        fs::copy_file(fs::path(QUORBIX_GAME_DIR) / file, root / file);
    }
    std::ofstream(root / "grafinfo", std::ios::binary) << static_cast<char>(display);
    std::ofstream(root / "demo", std::ios::binary);
    return root;
}

}  // namespace test_support
