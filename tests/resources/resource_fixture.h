// SPDX-License-Identifier: GPL-3.0-or-later
// Host folders for drive C: and the floppies, a headless session over them, and the message
// boxes a run showed (from the trace).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/runner.h"
#include "shell/shell_state.h"
#include "tests/support/game_copy.h"
#include "toolkit/resources/resources.h"
#include "toolkit/toolkit.h"
#include "wiz/wiz.h"

namespace resource_test {

namespace fs = std::filesystem;

enum class Install { floppy, hardDisk, network, threeInch };

class ResourceTest : public ::testing::Test {
protected:
    ResourceTest() { fs::create_directories(root_ / "c"); }
    ~ResourceTest() override { session_.reset(); }

    // A file under a drive's folder ("c", "a" or "b"), folders made as needed.
    void write(const std::string& drive, const std::string& path, const std::string& bytes) {
        const fs::path p = root_ / drive / path;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    fs::path hostPath(const std::string& drive, const std::string& path) const {
        return root_ / drive / path;
    }
    // A floppy drive with a disk in it (its folder exists).
    void insertDisk(const std::string& drive) { fs::create_directories(root_ / drive); }

    // Starts the session: `floppies` drives (A:, B:), mapped to their folders when a disk is
    // in them; the installation markers as given; the display set.
    void start(Install install = Install::hardDisk, int floppies = 0, int16_t display = 4) {
        plat::Options o;
        o.driveC = (root_ / "c").string();
        o.floppyCount = floppies;
        if (floppies >= 1) o.driveA = (root_ / "a").string();
        if (floppies >= 2) o.driveB = (root_ / "b").string();
        session_ = std::make_unique<plat::HeadlessSession>(o);
        shellState.hardDiskInstall = install == Install::hardDisk;
        shellState.networkInstall = install == Install::network;
        shellState.threeInchInstall = install == Install::threeInch;
        shellState.displayCode = display;
        tkSetDisplay(static_cast<uint8_t>(display));
        TkPort port;
        initPort(&port);
        tkSetPort(&port);
        initDriveTable();
        installResourceBoxes();  // as start-up does
        setCriticalErrorHandler(nullptr);
    }

    // Answers the message boxes of the run in turn with these keys ("Enter", "Esc").
    void answerBoxes(const std::vector<std::string>& keys) {
        std::string script;
        for (const std::string& k : keys) script += "wait 2\nkey " + k + "\n";
        script += "wait 1000\n";
        std::string error;
        ASSERT_TRUE(session_->script(script, &error)) << error;
    }

    int run(const std::function<void()>& body) { return session_->run(body); }

    std::vector<std::string> boxes() const { return session_->traceEvents("msgbox"); }

    static bool mentions(const std::string& traceLine, const std::string& text) {
        return traceLine.find("\"" + text + "\"") != std::string::npos;
    }

    const test_support::ScratchFolder scratch_{"quorbix-resources"};
    const fs::path& root_ = scratch_.root;
    std::unique_ptr<plat::HeadlessSession> session_;
};

inline std::string blockText(const NamedBlock* block, size_t n) {
    return block ? std::string(reinterpret_cast<const char*>(block->data()), n) : std::string();
}

}  // namespace resource_test
