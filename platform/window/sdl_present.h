// SPDX-License-Identifier: GPL-3.0-or-later
// Platform-internal: the window's picture. The plane, converted to its shown colours, is scaled
// (4:3 aspect, whole units where they fit) into the window's surface, and only the rectangles
// that changed since the last present go to the display (findChangedRects and ChangedRect are
// platform_state.h's).
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform_state.h"

struct SDL_Window;

namespace plat::detail {

// The picture is 320 x 240 units: each plane pixel 1.2 units tall.
constexpr int kUnitsWide = 320, kUnitsHigh = 240;

struct PictureRect {
    int x, y, w, h;
};

// Starts presenting into the window (after the video driver is up); false with a message when
// the window has no surface to draw into.
bool startPresenter(SDL_Window* window, std::string& error);
void stopPresenter();

// The whole window must be drawn again (exposed, resized, switched to or from full screen).
void invalidatePicture();
// Something may have changed since the last present (drawing, colours, cursor, a redraw).
bool presentPending();
// Microseconds until the next present may happen (0: now), as the window's pacing allows.
int64_t usUntilPresentAllowed();
// Shows what changed, when anything did and the last present is long enough ago; a present
// writes a `present` trace line.
void presentIfChanged();
// Benchmarks: shows what changed at once, frame gap or not; or the whole picture, changed or not.
void presentChangesNow();
void presentEverything();

// Where the picture lies in the window's pixels.
PictureRect pictureRect();
// The plane pixel under a point of the window (window coordinates), clamped to the plane.
void planePointAt(int windowX, int windowY, int& planeX, int& planeY);
// How the picture reaches the display ("x11 shared-memory surface", ...), for benchmarks.
std::string presentPath();

}  // namespace plat::detail
