// SPDX-License-Identifier: GPL-3.0-or-later
// A headless session with the Toolkit on an EGA display and the standard critical-error
// handler, a scratch folder for printouts, and the message boxes a run showed.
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

namespace printing_test {

namespace fs = std::filesystem;

inline std::vector<uint8_t> bytesOf(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

using test_support::readText;

class PrintingTest : public ::testing::Test {
protected:
    PrintingTest() { fs::create_directories(root_ / "c"); }
    ~PrintingTest() override { session_.reset(); }

    // Starts the session; `options` may name printouts, lp or a fault (drive C: is set here).
    void start(plat::Options options = {}) {
        options.driveC = (root_ / "c").string();
        session_ = std::make_unique<plat::HeadlessSession>(options);
        shellState.displayCode = 4;
        tkSetDisplay(4);
        TkPort port;
        initPort(&port);
        tkSetPort(&port);
        installResourceBoxes();  // as start-up does
        setCriticalErrorHandler(nullptr);
    }
    // Options that deliver printouts into the scratch folder's "printouts".
    plat::Options toFolder() const {
        plat::Options o;
        o.printoutsDir = printouts().string();
        return o;
    }
    fs::path printouts() const { return root_ / "printouts"; }

    // The standard handler, and `onCall` run after its call number `n` (from 1) returned.
    void handlerWith(int n, std::function<void()> onCall) {
        setCriticalErrorHandler([this, n, onCall](int code, bool device) {
            const bool retry = onCriticalError(code, device);
            if (++handlerCalls_ == n) onCall();
            return retry;
        });
    }

    // Answers the message boxes of the run in turn with these keys ("Enter" is Retry).
    void answerBoxes(const std::vector<std::string>& keys) {
        std::string script;
        for (const std::string& k : keys) script += "wait 2\nkey " + k + "\n";
        script += "wait 1000\n";
        std::string error;
        ASSERT_TRUE(session_->script(script, &error)) << error;
    }
    int run(const std::function<void()>& body) { return session_->run(body); }
    std::vector<std::string> boxes() const { return session_->traceEvents("msgbox"); }
    std::string printedText() const {
        const std::vector<uint8_t> b = session_->printed();
        return std::string(b.begin(), b.end());
    }
    std::vector<std::string> folderFiles() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(printouts(), ec)) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    const test_support::ScratchFolder scratch_{"quorbix-printing"};
    const fs::path& root_ = scratch_.root;
    std::unique_ptr<plat::HeadlessSession> session_;
    int handlerCalls_ = 0;
};

}  // namespace printing_test
