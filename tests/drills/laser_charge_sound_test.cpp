// SPDX-License-Identifier: GPL-3.0-or-later
// Raraz Uduvaz's charge sounds on the speaker, where every sound replaces the one before: both
// charge sounds of a right answer are heard, the second one whole, before the praise comes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drills/drill_engine.h"
#include "drills/laser/trash_zapper.h"
#include "shell/shell_state.h"
#include "tests/drills/drill_fixture.h"

namespace {

using namespace drill_test;

uint32_t tickOf(const std::string& line) {
    return static_cast<uint32_t>(std::stoul(line.substr(line.find("\"tick\":") + 7)));
}

class LaserChargeSound : public DrillTest {};

TEST_F(LaserChargeSound, ThePraiseWaitsUntilTheSecondChargeSoundHasPlayed) {
    run("", [&] {
        startGame();
        ASSERT_TRUE(showProgramPicture("act2.pak", 0));
        drillState = DrillState{};
        drillState.activity = kDrillLaser;
        prepareDrillSounds();
        ASSERT_FALSE(shellState.fmPresent);
        chargeLaser();
        releaseDrillSounds();
    });
    const std::vector<std::string> sounds = events("sound");
    ASSERT_EQ(sounds.size(), 3u);  // two charge sounds, then one praise
    EXPECT_NE(sounds[0].find("\"speaker\":6,"), std::string::npos);
    EXPECT_NE(sounds[1].find("\"speaker\":6,"), std::string::npos);
    // A full tick for the first; the second, 159 driver ticks (182 ms), plays out.
    EXPECT_GE(tickOf(sounds[1]) - tickOf(sounds[0]), 1u);
    EXPECT_GE(tickOf(sounds[2]) - tickOf(sounds[1]), 3u);
}

}  // namespace
