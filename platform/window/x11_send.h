// SPDX-License-Identifier: GPL-3.0-or-later
// Platform-internal: on X11, the window surface's changed rectangles sent to the X server
// without waiting for its answer. SDL's own update ends every present with XSync, a round trip
// that wakes the program once more per frame and per caret blink; XPutImage copies the pixels
// into the request, so the surface may be drawn on again at once and XFlush is enough. That copy
// costs more than the round trip past a few thousand pixels: larger updates stay SDL's.
#pragma once

#include <SDL.h>

namespace plat::detail {

// Starts sending for the window when it is an X11 one and libX11's functions are there.
void startX11Sending(SDL_Window* window);
void stopX11Sending();
// Sends the rectangles of the window's surface; false when not sending (SDL then updates): not
// on X11, or more pixels than copying them is worth.
bool sendX11Rects(SDL_Surface* surface, const SDL_Rect* rects, int count);

}  // namespace plat::detail
