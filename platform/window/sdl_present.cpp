// SPDX-License-Identifier: GPL-3.0-or-later
// The window's picture: the plane in its shown colours, scaled by lookup tables straight into
// the window's surface, and only the changed rectangles sent to the display. Only the rows the
// Toolkit drew on since the last present are converted and compared. On X11 the surface
// is a shared-memory image, so a caret blink costs a few thousand pixels and no 3D stack is
// loaded (on a machine without a graphics card that would be a software renderer of 100 MB).
#include "platform/window/sdl_present.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/platform_state.h"
#include "platform/window/pacing.h"
#include "platform/window/x11_send.h"

namespace plat::detail {
namespace {

constexpr int kMaxRects = 8;

struct Presenter {
    SDL_Window* window = nullptr;
    SDL_Surface* staging = nullptr;  // 32-bit copy when the window's surface has another format
    ShownPicture shown;              // the picture as last presented
    bool wholeWindow = true;         // first present, exposed, resized: draw all, bars included
    int64_t lastPresentUs = -kMinPresentGapUs;
    int surfaceW = 0, surfaceH = 0;
    PictureRect picture{0, 0, kUnitsWide, kUnitsHigh};
    std::vector<int> sourceColumn, sourceRow;  // per picture column and row
};

Presenter p;

int ceilDiv(int a, int b) {
    return (a + b - 1) / b;
}

// The largest whole number of units per plane pixel that fits, centred (letterboxed); a window
// smaller than one unit per pixel gets the fitting fraction.
void layOut(int surfaceW, int surfaceH, int sourceWidth) {
    p.surfaceW = surfaceW;
    p.surfaceH = surfaceH;
    double scale = std::min(surfaceW / kUnitsWide, surfaceH / kUnitsHigh);
    if (scale < 1) scale = std::min(double(surfaceW) / kUnitsWide, double(surfaceH) / kUnitsHigh);
    const int w = std::max(1, int(kUnitsWide * scale)), h = std::max(1, int(kUnitsHigh * scale));
    p.picture = PictureRect{(surfaceW - w) / 2, (surfaceH - h) / 2, w, h};
    p.sourceColumn.resize(w);
    for (int x = 0; x < w; ++x) p.sourceColumn[x] = x * sourceWidth / w;
    p.sourceRow.resize(h);
    for (int y = 0; y < h; ++y) p.sourceRow[y] = y * kPlaneHeight / h;
}

// Scales one changed rectangle of the picture into the target; answers the window pixels it
// covers (empty when it falls between two of them).
SDL_Rect scaleRect(const ChangedRect& r, int sourceWidth, SDL_Surface* target) {
    const PictureRect& pic = p.picture;
    const int x0 = ceilDiv(r.left * pic.w, sourceWidth), x1 = ceilDiv(r.right * pic.w, sourceWidth);
    const int y0 = ceilDiv(r.top * pic.h, kPlaneHeight);
    const int y1 = ceilDiv(r.bottom * pic.h, kPlaneHeight);
    auto* base = static_cast<uint8_t*>(target->pixels);
    for (int y = y0; y < y1; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(base + (pic.y + y) * target->pitch) + pic.x;
        if (y > y0 && p.sourceRow[y] == p.sourceRow[y - 1]) {
            std::memcpy(
                out + x0,
                reinterpret_cast<uint32_t*>(base + (pic.y + y - 1) * target->pitch) + pic.x + x0,
                static_cast<size_t>(x1 - x0) * 4);
            continue;
        }
        const uint32_t* in = p.shown.pixels.data() + p.sourceRow[y] * sourceWidth;
        for (int x = x0; x < x1; ++x) out[x] = 0xFF000000u | in[p.sourceColumn[x]];
    }
    return SDL_Rect{pic.x + x0, pic.y + y0, x1 - x0, y1 - y0};
}

bool directFormat(const SDL_Surface* s) {
    return s->format->format == SDL_PIXELFORMAT_RGB888 ||
           s->format->format == SDL_PIXELFORMAT_ARGB8888;
}

// The surface the picture is scaled into: the window's own when it takes 0xAARRGGBB pixels.
SDL_Surface* drawingTarget(SDL_Surface* window) {
    if (directFormat(window)) return window;
    if (!p.staging || p.staging->w != window->w || p.staging->h != window->h) {
        if (p.staging) SDL_FreeSurface(p.staging);
        p.staging =
            SDL_CreateRGBSurfaceWithFormat(0, window->w, window->h, 32, SDL_PIXELFORMAT_ARGB8888);
    }
    return p.staging;
}

void show(bool everything) {
    SDL_Surface* surface = SDL_GetWindowSurface(p.window);
    if (!surface) return;
    const int width = presentedWidth();
    const bool whole = everything || p.wholeWindow || width != p.shown.width ||
                       surface->w != p.surfaceW || surface->h != p.surfaceH;
    ChangedRect rects[kMaxRects];
    const int count = updateShownPicture(p.shown, whole, rects, kMaxRects);
    if (count == 0) return;
    if (whole) layOut(surface->w, surface->h, width);
    SDL_Surface* target = drawingTarget(surface);
    if (!target) return;
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
    if (whole) SDL_FillRect(target, nullptr, 0);
    SDL_Rect updated[kMaxRects];
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const SDL_Rect r = scaleRect(rects[i], width, target);
        if (r.w > 0 && r.h > 0) updated[n++] = r;
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (whole) updated[0] = SDL_Rect{0, 0, surface->w, surface->h}, n = 1;
    if (target != surface) {
        for (int i = 0; i < n; ++i) {
            SDL_Rect from = updated[i], to = updated[i];
            SDL_BlitSurface(target, &from, surface, &to);
        }
    }
    if (n > 0 && !sendX11Rects(surface, updated, n))
        SDL_UpdateWindowSurfaceRects(p.window, updated, n);
    p.wholeWindow = false;
    p.lastPresentUs = processMicros();
    TraceEvent("present").micros().emit();
}

}  // namespace

bool startPresenter(SDL_Window* window, std::string& error) {
    p = Presenter{};
    p.window = window;
    // X11 shows a shared-memory image directly; SDL would otherwise route the surface through
    // an OpenGL texture, which on a machine without a graphics card is Mesa's software renderer
    // (100 MB and 30 threads). The environment's SDL_FRAMEBUFFER_ACCELERATION does not change
    // that: only an override outranks it.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "offscreen") == 0)) {
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    }
    if (!SDL_GetWindowSurface(window)) {
        error = SDL_GetError();
        return false;
    }
    startX11Sending(window);
    return true;
}

void stopPresenter() {
    stopX11Sending();
    if (p.staging) SDL_FreeSurface(p.staging);
    p = Presenter{};
}

void invalidatePicture() {
    p.wholeWindow = true;
}

bool presentPending() {
    const VideoState& v = state().video;
    return p.wholeWindow || v.planeChanged || v.coloursChanged || v.cursorChanged;
}

int64_t usUntilPresentAllowed() {
    return detail::usUntilPresentAllowed(processMicros() - p.lastPresentUs);
}

void presentIfChanged() {
    if (!p.window || !presentPending() || usUntilPresentAllowed() > 0) return;
    VideoState& v = state().video;
    v.planeChanged = v.coloursChanged = v.cursorChanged = false;
    show(false);
}

void presentChangesNow() {
    if (p.window) show(false);
}

void presentEverything() {
    if (p.window) show(true);
}

PictureRect pictureRect() {
    return p.picture;
}

void planePointAt(int windowX, int windowY, int& planeX, int& planeY) {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(p.window, &ww, &wh);
    const int ow = p.surfaceW > 0 ? p.surfaceW : ww, oh = p.surfaceH > 0 ? p.surfaceH : wh;
    const PictureRect& r = p.picture;
    const double ox = double(windowX) * ow / std::max(ww, 1) - r.x;
    const double oy = double(windowY) * oh / std::max(wh, 1) - r.y;
    planeX = std::clamp(int(ox * kPlaneWidth / r.w), 0, kPlaneWidth - 1);
    planeY = std::clamp(int(oy * kPlaneHeight / r.h), 0, kPlaneHeight - 1);
}

std::string presentPath() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* accel = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    const bool native = accel && (std::strcmp(accel, "0") == 0 || std::strcmp(accel, "false") == 0);
    return std::string(driver ? driver : "?") + (native ? " surface" : " surface (texture)");
}

}  // namespace plat::detail
