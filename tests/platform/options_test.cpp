// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: every option, and the refusals.
#include <gtest/gtest.h>

#include <vector>

#include "platform/platform.h"
#include "platform/runner.h"

namespace {

// Runs the option parser on argument lists as a shell would pass them, and checks the fields it
// fills, the defaults it leaves and the lines it refuses. Each command line goes through this
// helper, which adds the program name, captures stderr and expects the usage text whenever parsing
// fails, so the refusal cases check the message as well. The last tests hand options to a headless
// session and ask the platform what it took from them.
bool parse(std::vector<std::string> args, plat::Options& o) {
    args.insert(args.begin(), "quorbix");
    std::vector<char*> argv;
    // The pointers refer to the strings' own buffers, so args must not grow after this loop. The
    // closing null is not counted in argc.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::testing::internal::CaptureStderr();
    const bool ok = plat::parseOptions(static_cast<int>(args.size()), argv.data(), o);
    const std::string err = ::testing::internal::GetCapturedStderr();
    if (!ok) {
        EXPECT_NE(err.find("usage: quorbix"), std::string::npos) << err;
    }
    return ok;
}

TEST(Options, EveryOptionIsTaken) {
    plat::Options o;
    ASSERT_TRUE(
        parse({"--headless", "--script",     "s.txt",   "--trace",      "t.jsonl", "--shots",
               "png",        "--wav",        "a.wav",   "--printer",    "p.out",   "--drive-a",
               "fa",         "--drive-b",    "fb",      "--floppies",   "2",       "--no-fm",
               "--no-sound", "--fail-alloc", "Toolkit", "--fail-alloc", "Font",    "--scale",
               "3",          "--fullscreen"},
              o));
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.scriptFile, "s.txt");
    EXPECT_EQ(o.traceFile, "t.jsonl");
    EXPECT_EQ(o.shotsDir, "png");
    EXPECT_EQ(o.wavFile, "a.wav");
    EXPECT_EQ(o.printerFile, "p.out");
    EXPECT_EQ(o.driveA, "fa");
    EXPECT_EQ(o.driveB, "fb");
    EXPECT_EQ(o.floppyCount, 2);
    EXPECT_TRUE(o.noFm);
    EXPECT_TRUE(o.noSound);
    // A repeated --fail-alloc adds a name instead of replacing the one before.
    EXPECT_EQ(o.failAllocations, (std::vector<std::string>{"Toolkit", "Font"}));
    EXPECT_EQ(o.scale, 3);
    EXPECT_TRUE(o.fullscreen);
}

TEST(Options, NoOptionsMeanAWindow) {
    plat::Options o;
    ASSERT_TRUE(parse({}, o));
    EXPECT_FALSE(o.headless);
    // Zero marks a scale that was not given; --scale 0 is itself refused.
    EXPECT_EQ(o.scale, 0);
}

TEST(Options, BadCommandLinesAreRefused) {
    // Script, shots and wav are refused without --headless. The others are unknown words, missing
    // or empty values, and numbers out of range or with trailing letters, such as 2x.
    const std::vector<std::vector<std::string>> bad{
        {"--frobnicate"},
        {"-h"},
        {"headless"},
        {"--script", "s.txt"},
        {"--shots", "dir"},
        {"--wav", "a.wav"},
        {"--headless", "--script"},
        {"--headless", "--trace", ""},
        {"--scale"},
        {"--scale", "0"},
        {"--scale", "17"},
        {"--scale", "2x"},
        {"--floppies", "5"},
        {"--floppies", "-1"},
        {"--fail-alloc"},
    };
    for (const auto& args : bad) {
        plat::Options o;
        EXPECT_FALSE(parse(args, o)) << args[0];
    }
}

TEST(Allocation, NamesFromOptionsAndTheSessionFail) {
    plat::Options o;
    o.failAllocations = {"Toolkit"};
    plat::HeadlessSession session(o);
    EXPECT_TRUE(plat::allocationShouldFail("Toolkit"));
    // Names match by exact case.
    EXPECT_FALSE(plat::allocationShouldFail("toolkit"));
    EXPECT_FALSE(plat::allocationShouldFail("Font"));
    session.setAllocationFails("Font");
    EXPECT_TRUE(plat::allocationShouldFail("Font"));
    // The session can also lift a failure that came from the options.
    session.setAllocationFails("Toolkit", false);
    EXPECT_FALSE(plat::allocationShouldFail("Toolkit"));
}

TEST(Host, HeadlessSessionsAreHeadless) {
    plat::HeadlessSession session;
    EXPECT_TRUE(plat::isHeadless());
}

}  // namespace
