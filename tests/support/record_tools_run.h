// SPDX-License-Identifier: GPL-3.0-or-later
// The record tools' command line run in the test's process.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runner.h"
#include "results/record_export.h"

namespace test_support {

// Runs "quorbix ARGS..." (which must name a record tool); answers the exit status, with what
// went to standard error in `said`.
inline int runRecordTool(std::vector<std::string> args, std::string& said) {
    args.insert(args.begin(), "quorbix");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    ::testing::internal::CaptureStderr();
    const int code = plat::runMain(
        static_cast<int>(argv.size()), argv.data(), [] { ADD_FAILURE() << "the game started"; },
        {exportRecordsCsv, classReportDrawing, exportMissesCsv, missesPathFor});
    said = ::testing::internal::GetCapturedStderr();
    return code;
}

}  // namespace test_support
