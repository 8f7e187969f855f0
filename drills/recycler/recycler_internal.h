// SPDX-License-Identifier: GPL-3.0-or-later
// What the recycling machine's files share: its art, the drawing of the machine and the
// Vexonaut, and the boxes of the game.
#pragma once

#include <cstdint>

#include "drills/recycler/recycler.h"
#include "problems/number_font.h"
#include "sound/sound.h"
#include "toolkit/resources/resources.h"

namespace recycler {

// The block sizes of the art.
constexpr size_t kPartsSizeEga = 16000, kPartsSizeCga = 8000;
constexpr size_t kScreenSize = 10000;
constexpr size_t kWalkerSizeEga = 11000, kWalkerSizeCga = 6000;

// Images of the parts collection.
enum PartImage : int {
    kRoundBox = 1,
    kGameOverBox,
    kGaugeLit,
    kGaugeDark,
    kZapFlash1,
    kZapFlash3 = kZapFlash1 + 2,
    kFinishedBox,  // round 10 completed
    kPartImages = kFinishedBox
};
// Images of the walker collection.
enum WalkerImage : int {
    kWalkLeft = 1,   // 1..5
    kWalkRight = 6,  // 6..10
    kStandLeft = 11,
    kStandRight = 12,
    kFly = 13,  // 13, 14
    kWalkerImages = 14
};
constexpr int kWalkCycle = 5;

// Screen geometry.
constexpr int kItemLeft = 85, kColumnStep = 33, kItemTop = 37, kSlotStep = 14;
constexpr int kRecycleY = 156, kZapY = 175;
constexpr int kWalkerRow = 14;
// An item's cell reaches from 3 pixels left of its x to 27 right, over the 12 rows of the font.
constexpr int kCellLeft = -3, kCellRight = 28, kCellTop = 0, kCellBottom = 12;
constexpr int kBoxX = 88, kBoxY = 50, kBoxNumberX = 150, kBoxNumberY = 90;

inline int itemX(int column) {
    return kItemLeft + kColumnStep * (column - 1);
}
inline int slotY(int slot) {
    return kItemTop + kSlotStep * slot;
}
inline int walkerX(int column) {
    return kColumnStep * column + 49;
}

// The art of one entry; everything is released by releaseArt.
struct RecyclerArt {
    BlockHolder screen;
    BlockHolder parts;
    BlockHolder walker;
    NumberFont gray;
    SpeakerSounds sounds;
};
extern RecyclerArt art;

// Loads everything the entry needs; on failure shows the box naming what failed, releases
// what was loaded and answers false.
bool loadArt();
void releaseArt();

// The whole screen: picture, menu bar, machine, gauge, round and score, the Vexonaut.
void drawScreen();
void drawColumn(int column);
void drawChambers(int column);
void drawMachine();
void drawGauge();
void drawRoundInfo();
void drawScore();
// The round box with the round number, the game-over box, or the box of a game finished at
// round 10, for 30 ticks; then the machine
// is drawn again under it. Keys typed before the box has gone (during a fly-in or a score
// too) are dropped.
void showRoundBox();
void showGameOverBox();
void showFinishedBox();

// The Vexonaut: standing at its column, walking one column, flying in, shaking its head.
void drawWalker(int x, int image);
void walkToColumn(int from, int to);
void flyIn();
void shakeHead();
void searchAnimation();

// The push's animation and sounds (the machine has already been pushed): `destroyed` says
// whether an item was zapped.
void animatePush(int column, bool destroyed);
// Lights the gauge's segment for `count` equations with its sound, heard whole.
void lightGaugeSegment(int count);
// The two animations of a score (moveanswer and moverecycle).
void flyAnswer();
void raiseRecycled();

// ----- the boxes (recycler_dialogs.cpp)

void showRecyclerHelp();
// Control-C: true when the game is over (no equation is left).
bool checkForEquations();
bool askPlayAgain();
void showLoadFailure(const char* text);

}  // namespace recycler
