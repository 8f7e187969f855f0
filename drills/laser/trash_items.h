// SPDX-License-Identifier: GPL-3.0-or-later
// The litter of a zapping phase and of the opening scene, and the laser scope: where each piece
// starts, how it drifts and leaves, what the scope moves to and which piece a shot hits. No
// drawing here: the phase draws what these rules decide.
#pragma once

#include <cstdint>

struct TrashItem {
    int16_t kind;           // 1..28: the frame of "trash.cmb" and "hot.cmb"
    int16_t x, y;           // top-left corner on the screen
    int16_t width, height;  // of the frame
    int16_t dy;             // vertical drift: -1, 0 or +1
    int16_t centreX, centreY;
    bool active;
    bool zapped;
    bool gone;  // left the play area: never active again
};

// The 16 x 16 square of the scope: left..left + 16, top..top + 16, edges included.
struct Scope {
    int16_t left = 158;
    int16_t top = 52;
    int16_t right() const { return static_cast<int16_t>(left + 16); }
    int16_t bottom() const { return static_cast<int16_t>(top + 16); }
    int16_t centreX() const { return static_cast<int16_t>(left + 8); }
    int16_t centreY() const { return static_cast<int16_t>(top + 8); }
};

// Scan codes of the arrow keys that move the scope.
constexpr int kScopeStep = 6;

// A piece of litter of `kind` and the frame's size, just beyond the play area's right edge at
// a random height with a random drift (the drift is flattened near the top and the bottom).
TrashItem newTrashItem(int16_t kind, int16_t width, int16_t height, bool cga);

// A random kind, 1..28.
int16_t randomTrashKind();

// Moves the scope by up to six pixels for an arrow key, never past the play area's edges;
// other keys leave it.
void moveScope(Scope& scope, uint8_t scan);

// The piece a shot hits: the highest-numbered active, not zapped item whose centre x lies
// within the scope's horizontal extent and whose centre y, top or bottom lies within its
// vertical extent (edges included); -1 when none does.
int findTarget(const TrashItem* items, int count, const Scope& scope);

// Activates item `next` when there is one that is neither active, zapped nor gone.
void activateItem(TrashItem* items, int count, int next);

// One step of item i in a zapping phase (after it was drawn): two pixels left, a pixel of
// drift every second step, the next item activated at its place, the leaving rules of the
// display class. Answers true when the item left the play area in this step.
bool stepTrashItem(TrashItem* items, int count, int i, bool cga);

// True while some item is active and not zapped.
bool anyTrashInPlay(const TrashItem* items, int count);
