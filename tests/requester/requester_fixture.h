// SPDX-License-Identifier: GPL-3.0-or-later
// Host folders for drive C: and the floppies, a headless session over them with the Toolkit on
// an EGA display and the standard critical-error handler, and helpers to read the trace.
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
#include "wiz/file_requester.h"
#include "wiz/wiz.h"

namespace requester_test {

namespace fs = std::filesystem;

class RequesterTest : public ::testing::Test {
protected:
    RequesterTest() { fs::create_directories(root_ / "c"); }
    ~RequesterTest() override {
        freeFileList();
        session_.reset();
    }

    // A file under a drive's folder ("c", "a", "b"), folders made as needed.
    void file(const std::string& drive, const std::string& path) {
        const fs::path p = root_ / drive / path;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "x";
    }
    void folder(const std::string& drive, const std::string& path) {
        fs::create_directories(root_ / drive / path);
    }

    // Starts the session with `floppies` drives; a drive letter in `disks` has a disk in it.
    void start(int floppies = 0, const std::string& disks = "") {
        plat::Options o;
        o.driveC = (root_ / "c").string();
        o.floppyCount = floppies;
        if (disks.find('a') != std::string::npos) o.driveA = (root_ / "a").string();
        if (disks.find('b') != std::string::npos) o.driveB = (root_ / "b").string();
        if (!o.driveA.empty()) fs::create_directories(o.driveA);
        if (!o.driveB.empty()) fs::create_directories(o.driveB);
        session_ = std::make_unique<plat::HeadlessSession>(o);
        shellState.displayCode = 4;
        tkSetDisplay(4);
        TkPort port;
        initPort(&port);
        tkSetPort(&port);
        installResourceBoxes();  // as start-up does
        setCriticalErrorHandler(nullptr);
    }

    // Script lines for the run (the requester is up after a few ticks).
    void script(const std::string& lines) {
        std::string error;
        ASSERT_TRUE(session_->script("wait 5\n" + lines + "\nwait 400\n", &error)) << error;
    }
    int run(const std::function<void()>& body) { return session_->run(body); }

    std::vector<std::string> list() const {
        std::vector<std::string> out;
        for (int i = 0; i < fileListCount(); ++i) out.emplace_back(fileListEntry(i));
        return out;
    }
    std::vector<std::string> boxes() const { return session_->traceEvents("msgbox"); }

    const test_support::ScratchFolder scratch_{"quorbix-requester"};
    const fs::path& root_ = scratch_.root;
    std::unique_ptr<plat::HeadlessSession> session_;
};

using Entries = std::vector<std::string>;

}  // namespace requester_test
