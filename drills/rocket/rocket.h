// SPDX-License-Identifier: GPL-3.0-or-later
// Rezari Rodururu: right answers build a rocket on the launch platform, a round without a miss
// launches it; Study mode first shows each problem with its answer.
#pragma once

#include <cstdint>

#include "toolkit/resources/resources.h"

// The entry from the main loop (activity 1).
void runRocketLauncher();

// "Select an option." with "Study" and "Solve": the chosen option (1 or 2), or 0 when it was
// cancelled (the option is then unchanged).
int showOptionsDialog();
void showRocketHelp();
// After every right answer: a part of the rocket every partStep right answers.
void addRocketPart();
// The reward of a round without a miss: the walk, the lift-off and the flight.
void launchRocket();

// The rocket's parts in drawing order.
enum RocketPart : int { kPartFeet = 0, kPartBody, kPartWingA, kPartWingB, kPartHead, kRocketParts };

struct RocketPartInfo {
    const char* picture;
    int16_t x, y;
    const char* memoryDetail;  // the detail of the memory message when it cannot be loaded
};
extern const RocketPartInfo kRocketPartInfo[kRocketParts];

constexpr size_t kRocketPartSize = 11100;
constexpr uint8_t kRocketBackground = 187;
constexpr uint8_t kRocketCursor = 0;

// The loaded part pictures (kept until the activity ends) and each part's colour variant
// (1..10; wing B takes wing A's).
extern BlockHolder rocketPictures[kRocketParts];
extern int16_t rocketVariants[kRocketParts];
void freeRocketPictures();
