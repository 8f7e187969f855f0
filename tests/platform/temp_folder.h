// A scratch folder for one test, removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace platform_test {

// Gives a test its own directory under the system's temporary path, named from the process id, the
// running test's name and a tag, so that two folders in one test differ. It starts empty and goes
// with the object.
struct TempFolder {
    std::filesystem::path root;
    explicit TempFolder(const std::string& tag = "") {
        // Null when no test is running, so construct the folder inside a test or as a fixture
        // member.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = std::filesystem::temp_directory_path() /
               ("quorbix-platform-" + std::to_string(::getpid()) + "-" + info->name() + tag);
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    ~TempFolder() {
        std::error_code ec;
        // Deleting needs the owner's rights on the root, which a test may have taken away; `ec`
        // keeps the destructor from throwing.
        std::filesystem::permissions(root, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(root, ec);
    }
    std::filesystem::path write(const std::string& name, const std::string& bytes) const {
        const auto p = root / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(root / name, std::ios::binary);
        // A file that cannot be opened reads as an empty string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

}  // namespace platform_test
