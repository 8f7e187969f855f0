// SPDX-License-Identifier: GPL-3.0-or-later
// Scratch folders for tests: ScratchFolder, an empty folder named after the running test and
// removed with all it holds when it goes; GameCopy, one holding a fresh copy of the built game
// directory (art, problem sets, defaults, hall of fame, hard-disk marker) with the display code
// and the "demo" marker. Every test that needs a folder of its own takes one of these.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runner.h"

namespace test_support {

inline std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes the file whole, making its folders as needed.
inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
inline void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    writeFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// An empty folder named after the running test (and the process, so that test cases running
// side by side never share one); the caller removes it. ScratchFolder does both.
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

// Removes a folder and all it holds, giving back first the permissions a test took away.
inline void removeFolder(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    for (const auto& entry : fs::recursive_directory_iterator(root, ec)) {
        if (!entry.is_symlink(ec)) {
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
    }
    fs::remove_all(root, ec);
}

// The built game directory's files in `root`, with the display code and the "demo" marker.
inline void copyGame(const std::filesystem::path& root, uint8_t display) {
    namespace fs = std::filesystem;
    for (const char* part : {"ega", "cga", "data"}) {
        fs::copy(fs::path(QUORBIX_GAME_DIR) / part, root / part, fs::copy_options::recursive);
    }
    for (const char* file : {"defaults.lst", "hddisk", "score.lst"}) {
        fs::copy_file(fs::path(QUORBIX_GAME_DIR) / file, root / file);
    }
    std::ofstream(root / "grafinfo", std::ios::binary) << static_cast<char>(display);
    std::ofstream(root / "demo", std::ios::binary);
}

inline std::filesystem::path makeGameCopy(const std::string& prefix, uint8_t display) {
    const std::filesystem::path root = makeScratchFolder(prefix);
    copyGame(root, display);
    return root;
}

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix) : root(makeScratchFolder(prefix)) {}
    ~ScratchFolder() { removeFolder(root); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::filesystem::path path(const std::string& name) const { return root / name; }
    // Writes the file whole (folders made as needed) and answers its path.
    std::filesystem::path write(const std::string& name, std::string_view bytes) const {
        writeFile(root / name, bytes);
        return root / name;
    }
    std::filesystem::path write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        writeFile(root / name, bytes);
        return root / name;
    }
    std::vector<uint8_t> read(const std::string& name) const { return readFile(root / name); }
    std::string readText(const std::string& name) const {
        return test_support::readText(root / name);
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(root / name); }
    void remove(const std::string& name) const { std::filesystem::remove(root / name); }
    // Session options with the folder as drive C:.
    plat::Options asDriveC() const {
        plat::Options o;
        o.driveC = root.string();
        return o;
    }

    const std::filesystem::path root;
};

class GameCopy : public ScratchFolder {
public:
    explicit GameCopy(uint8_t display = 4, const std::string& prefix = "quorbix-game")
        : ScratchFolder(prefix) {
        copyGame(root, display);
    }
    // The copy as drive C:, without sound.
    plat::Options options() const {
        plat::Options o = asDriveC();
        o.noSound = true;
        return o;
    }
};

}  // namespace test_support
