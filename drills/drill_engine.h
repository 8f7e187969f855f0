// SPDX-License-Identifier: GPL-3.0-or-later
// The drill engine that Rezari Rodururu and Raraz Uduvaz share: rounds over the active problem
// set in random order, two tries a problem, the answer shown after the second miss, the missed
// list and its retakes, the results screen and the record of each round.
#pragma once

#include <cstdint>

#include "drills/drill_state.h"

// Screen areas of the drills (pixels).
constexpr int kProblemAreaLeft = 67, kProblemAreaTop = 30, kProblemAreaRight = 265,
              kProblemAreaBottom = 103;
constexpr int kPromptLeft = 80, kPromptTop = 103, kPromptRight = 240, kPromptBottom = 121;

// An entry of an activity: the quit flag and the drill state cleared, Solve to begin with, the
// activity's colours, glyph style and skin set.
void beginDrill(int16_t activity, uint8_t background, uint8_t cursorColour, int glyphStyle,
                const DrillSkin& skin);
// The whole activity from entry to the return to the main screen, after beginDrill.
void runDrillActivity();
// One round through the problem set, one round through the missed list.
void runDrillRound();
void runRetakeRound();
// One problem with its two tries. False when it was abandoned uncounted (Esc, or the option
// changed while it was asked): it is then asked again or the round ends. A problem answered,
// or passed over as having no answer for the activity, answers true.
bool runProblem();

// "This activity can't start:" with the background picture that could not be shown.
void showPictureKeepsActivityOut(const char* picture);

// A set without problems cannot make a round: false after a message box that says so.
bool problemsToDrill();

// The presentation order of a round of n problems: 0..n-1, cycled to at least 5 places, then
// shuffled by max(n, 5) random swaps. Answers the number of places (0 when n is 0).
int buildOrder(int16_t (&order)[kMaxOrder], int problemCount);

// The quit flag of the running round (ShellState's stopRequested).
bool drillQuit();
void setDrillQuit();
// The option changed since the current problem started.
bool drillOptionChanged();

// Repaints the prompt bar; draws `text` (or nothing) centred at baseline 112 and, with
// `withContinue`, "Press <Space> to continue." at 121.
void showPrompt(const char* text, bool withContinue);
// Events through the shell's handler until a character key or a button release, the quit
// flag, or a change of the option; shows the help box whenever F1 was pressed.
void waitForKey();
// One event for a drill: the shell's handler, then the options dialog on Control-O and the
// help box on F1.
void fetchDrillEvent(WizEvent* event);
void waitOneTick();
// Waits until the sound that plays has ended (at most about a second), so that the next one,
// which would replace it on the speaker, lets it be heard whole.
void waitForSoundToEnd();

void playPraiseSound();
void prepareDrillSounds();
void releaseDrillSounds();

// "There is not enough memory to play this activity." and the detail, "OK".
void showMemoryMessage(const char* detail);
// Fills the problem area in the activity's background colour (and puts back the rows above it
// that keepProblemOverhang kept).
void paintProblemArea();
// Keeps the screen's rows between the highest row a problem draws on and the problem area.
void keepProblemOverhang();
void forgetProblemOverhang();
// A rectangle in a colour code (Toolkit colour byte, resolved for the display).
void paintColourRect(int left, int top, int right, int bottom, uint8_t colourCode);
