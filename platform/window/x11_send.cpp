// SPDX-License-Identifier: GPL-3.0-or-later
// The window surface sent to the X server with XPutImage and XFlush. libX11 is the one SDL has
// already loaded for its X11 driver, reached with dlopen like SDL does, so a build or a machine
// without X11 does without.
#include "platform/window/x11_send.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>

#include "platform/library_functions.h"

namespace plat::detail {
namespace {

struct X11Library {
    decltype(&XCreateImage) createImage = nullptr;
    decltype(&XPutImage) putImage = nullptr;
    decltype(&XFlush) flush = nullptr;
    decltype(&XCreateGC) createGC = nullptr;
    decltype(&XFreeGC) freeGC = nullptr;
    decltype(&XGetWindowAttributes) windowAttributes = nullptr;
    bool loaded = false;
};

const X11Library& x11Library() {
    static const X11Library library = [] {
        X11Library l;
        void* handle = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!handle) return l;
        l.loaded = takeFunction(handle, "XCreateImage", l.createImage) &&
                   takeFunction(handle, "XPutImage", l.putImage) &&
                   takeFunction(handle, "XFlush", l.flush) &&
                   takeFunction(handle, "XCreateGC", l.createGC) &&
                   takeFunction(handle, "XFreeGC", l.freeGC) &&
                   takeFunction(handle, "XGetWindowAttributes", l.windowAttributes);
        return l;
    }();
    return library;
}

// Past this the pixels' copy through the socket (and the server's read of it) costs more than
// the round trip of SDL's shared-memory update: a caret blink or a small sprite is sent here, a
// scrolling rocket (150 x 335 window pixels a step) goes through SDL.
constexpr int64_t kMostPixelsCopied = 16'384;

struct Sender {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;
    Visual* visual = nullptr;
    int depth = 0;
};

Sender sender;

}  // namespace

void startX11Sending(SDL_Window* window) {
    stopX11Sending();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    const X11Library& x = x11Library();
    if (!x.loaded) return;
    XWindowAttributes attributes{};
    if (!x.windowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return;
    GC gc = x.createGC(info.info.x11.display, info.info.x11.window, 0, nullptr);
    if (!gc) return;
    sender = Sender{info.info.x11.display, info.info.x11.window, gc, attributes.visual,
                    attributes.depth};
}

void stopX11Sending() {
    if (sender.gc) x11Library().freeGC(sender.display, sender.gc);
    sender = Sender{};
}

// The surface's pixels wrapped in an XImage for the requests only: its data stays SDL's.
bool sendX11Rects(SDL_Surface* surface, const SDL_Rect* rects, int count) {
    if (!sender.gc || surface->format->BytesPerPixel != 4) return false;
    int64_t pixels = 0;
    for (int i = 0; i < count; ++i) pixels += int64_t{rects[i].w} * rects[i].h;
    if (pixels > kMostPixelsCopied) return false;
    const X11Library& x = x11Library();
    XImage* image = x.createImage(sender.display, sender.visual, sender.depth, ZPixmap, 0,
                                  static_cast<char*>(surface->pixels), surface->w, surface->h, 32,
                                  surface->pitch);
    if (!image) return false;
    for (int i = 0; i < count; ++i) {
        const SDL_Rect& r = rects[i];
        x.putImage(sender.display, sender.window, sender.gc, image, r.x, r.y, r.x, r.y,
                   static_cast<unsigned>(r.w), static_cast<unsigned>(r.h));
    }
    x.flush(sender.display);
    image->data = nullptr;
    XDestroyImage(image);
    return true;
}

}  // namespace plat::detail
