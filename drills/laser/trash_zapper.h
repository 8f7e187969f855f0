// SPDX-License-Identifier: GPL-3.0-or-later
// Raraz Uduvaz: right answers charge a laser; after every fifth problem, and at the end of a
// round, the pupil aims the laser scope at litter drifting across the play area and zaps it.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/resources/resources.h"

// The entry from the main loop (activity 2).
void runTrashZapper();

// The help box of F1: aiming with the arrow keys, zapping with Space.
void showTrashHelp();
// After a right answer: two segments of charge (never past 10) and the praise sound.
void chargeLaser();
// The litter and the scope; nothing when the laser has no charge.
void runZappingPhase();
// The trash alien's bag and three pieces of litter drift across the play area; any input
// ends it.
void playOpeningScene();

// The play area of the litter and the scope: (67, 20) to (265, 124), bottom edge exclusive.
constexpr int16_t kPlayLeft = 67, kPlayTop = 20, kPlayRight = 265, kPlayBottom = 124;

constexpr int kMaxCharge = 10;
constexpr int kTrashKinds = 28;
constexpr int kTrashItems = 10;
constexpr int kSceneItems = 4;  // the bag and three pieces

constexpr size_t kTrashSize = 4800;  // "trash.cmb" and "hot.cmb"
constexpr size_t kButtonSize = 4950;
constexpr size_t kBagSize = 900;

constexpr uint8_t kLaserBackground = 0;
constexpr uint8_t kLaserCursor = 255;

enum ButtonFrame : int { kButtonNormal = 1, kButtonFiring = 2, kButtonCharged = 3 };

// The laser button, loaded with the drill's sounds and released with them.
extern BlockHolder laserButton;
void drawButton(int frame);
// Whether a point of the screen lies on the laser button (its normal frame).
bool onLaserButton(int16_t x, int16_t y);

// Gauge segment k (0 the bottom, 9 the top), lit or unlit, on the whole screen.
void paintSegment(int k, bool lit);
// The lit-segment colour as a pattern byte of the display in effect.
uint8_t litSegmentByte();

// The first collection of a part of the activity that could not be loaded, and the second
// line of its box ("is damaged."); no reason when none failed, or memory was short.
struct ArtFailure {
    std::string file;
    const char* reason = nullptr;
};

// Loads a collection of the program disk and keeps it only when it holds images 1..frames
// whole for the display in effect: a short or damaged file counts as not loaded. A failure
// goes into `failure` unless an earlier one is there.
BlockHolder loadFrames(const char* name, size_t size, int frames, ArtFailure& failure);
// Says why a part of the activity could not be prepared: the collection that is missing,
// unreadable or damaged, by its name; otherwise (memory was short, or a sound could not be
// prepared) the activity's memory message with `memoryDetail`.
void reportArtFailure(const ArtFailure& failure, const char* memoryDetail);

// The port of the litter and the scope: the whole screen's coordinates, clipped to the play
// area.
TkPort playAreaPort();
