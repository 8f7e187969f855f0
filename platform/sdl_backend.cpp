// The window backend: an SDL2 window showing the plane with 4:3 aspect correction and integer
// scaling, keyboard and mouse input into the BIOS buffer and the mouse driver, and an idle that
// sleeps until the next event or the next BIOS tick.
#include "platform/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

#include "platform/platform_state.h"

namespace plat::detail {
namespace {

// The picture is 320 x 240 units: each plane pixel 1.2 units tall.
constexpr int kUnitsWide = 320, kUnitsHigh = 240;
constexpr int64_t kMinPresentGapMs = 16;  // about 60 pictures a second at most
constexpr int64_t kPollPumpGapMs = 2;     // a program that polls without idling still gets input

// What a present shows: when none of it differs, a drawing command that rewrote the same
// pixels (a cursor hidden and shown around a draw, a field redrawn as it was) costs no present.
struct PresentedScreen {
    std::array<uint8_t, kPlaneWidth * kPlaneHeight> plane{};
    std::array<uint32_t, 16> colours{};
    VideoMode mode = VideoMode::text;
    bool cursorVisible = false;
    int cursorX = -1, cursorY = -1;
    bool valid = false;

    bool operator==(const PresentedScreen&) const = default;
};

PresentedScreen currentScreen() {
    const State& s = state();
    PresentedScreen now;
    now.plane = s.video.plane;
    for (int i = 0; i < 16; ++i) now.colours[i] = shownColour(static_cast<uint8_t>(i));
    now.mode = s.video.mode;
    now.cursorVisible = s.mouse.showCount == 0;
    if (now.cursorVisible) {
        now.cursorX = s.mouse.x;
        now.cursorY = s.mouse.y;
    }
    now.valid = true;
    return now;
}

struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0;
    std::vector<uint32_t> pixels;
    bool dirty = true;          // exposed, resized or toggled: show the picture again
    bool suppressText = false;  // the text of a key taken as a combination
    int64_t lastPresentMs = -kMinPresentGapMs;
    int64_t lastPumpMs = 0;
    PresentedScreen presented;  // what the last present showed
};

Window win;

int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Where the picture goes in the renderer's output: the largest whole number of units per
// plane pixel that fits, centred (letterboxed); a window smaller than one unit per pixel gets
// the fitting fraction.
SDL_Rect pictureRect() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(win.renderer, &w, &h);
    double scale = std::min(w / kUnitsWide, h / kUnitsHigh);
    if (scale < 1) scale = std::min(double(w) / kUnitsWide, double(h) / kUnitsHigh);
    const int pw = std::max(1, int(kUnitsWide * scale)), ph = std::max(1, int(kUnitsHigh * scale));
    return SDL_Rect{(w - pw) / 2, (h - ph) / 2, pw, ph};
}

void moveMouse(int windowX, int windowY) {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(win.window, &ww, &wh);
    SDL_GetRendererOutputSize(win.renderer, &ow, &oh);
    const SDL_Rect r = pictureRect();
    const double ox = double(windowX) * ow / std::max(ww, 1) - r.x;
    const double oy = double(windowY) * oh / std::max(wh, 1) - r.y;
    const int px = std::clamp(int(ox * kPlaneWidth / r.w), 0, kPlaneWidth - 1);
    const int py = std::clamp(int(oy * kPlaneHeight / r.h), 0, kPlaneHeight - 1);
    setMousePosition(px * 2, py);
}

void setButton(uint8_t sdlButton, bool down) {
    const int bit = sdlButton == SDL_BUTTON_LEFT ? 1 : sdlButton == SDL_BUTTON_RIGHT ? 2 : 0;
    if (!bit) return;
    const int b = state().mouse.buttons;
    setMouseButtons(down ? b | bit : b & ~bit);
}

void toggleFullscreen() {
    const bool full = SDL_GetWindowFlags(win.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(win.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    win.dirty = true;
}

void onKeyDown(const SDL_KeyboardEvent& e) {
    win.suppressText = false;
    const int mods = e.keysym.mod;
    if ((e.keysym.sym == SDLK_RETURN || e.keysym.sym == SDLK_KP_ENTER) && (mods & KMOD_ALT)) {
        if (!e.repeat) toggleFullscreen();
        win.suppressText = true;
        return;
    }
    const uint16_t k = keyWordForKeyDown(e.keysym.sym, mods);
    if (k == 0) return;
    // Some systems also send the text of Alt and Ctrl combinations: that text is not a key.
    win.suppressText = (mods & (KMOD_CTRL | KMOD_ALT)) != 0;
    pushKey(k);
}

void onText(const SDL_TextInputEvent& e) {
    if (win.suppressText) {
        win.suppressText = false;
        return;
    }
    if (const uint16_t k = keyWordForText(e.text)) pushKey(k);
}

void handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            // Closing the window ends the program at once, with status 0.
            exitProgram(0);
        case SDL_KEYDOWN:
            onKeyDown(e.key);
            break;
        case SDL_TEXTINPUT:
            onText(e.text);
            break;
        case SDL_MOUSEMOTION:
            moveMouse(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            moveMouse(e.button.x, e.button.y);
            setButton(e.button.button, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_WINDOWEVENT:
            win.dirty = true;
            break;
        default:
            break;
    }
}

// Handles the events already queued, without asking the system for more.
void drainEvents() {
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(e);
}

void pumpEvents() {
    SDL_PumpEvents();
    drainEvents();
    win.lastPumpMs = nowMs();
}

bool ensureTexture(int width) {
    if (win.texture && win.textureWidth == width) return true;
    if (win.texture) SDL_DestroyTexture(win.texture);
    win.texture = SDL_CreateTexture(win.renderer, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STREAMING, width, kPlaneHeight);
    win.textureWidth = win.texture ? width : 0;
    win.pixels.assign(static_cast<size_t>(width) * kPlaneHeight, 0);
    return win.texture != nullptr;
}

}  // namespace

// The plane in its shown colours, with the cursor over it, into the texture.
bool uploadPicture() {
    if (!ensureTexture(presentedWidth())) return false;
    convertPlane(win.pixels.data());
    overlayCursor(win.pixels.data());
    SDL_UpdateTexture(win.texture, nullptr, win.pixels.data(), win.textureWidth * 4);
    return true;
}

namespace {

bool needsPresent() {
    const VideoState& v = state().video;
    return win.dirty || v.planeChanged || v.coloursChanged || v.cursorChanged;
}

void presentIfChanged() {
    if (!needsPresent()) return;
    const int64_t now = nowMs();
    if (now - win.lastPresentMs < kMinPresentGapMs) return;
    VideoState& v = state().video;
    v.planeChanged = v.coloursChanged = v.cursorChanged = false;
    PresentedScreen screen = currentScreen();
    if (!win.dirty && screen == win.presented) return;
    win.presented = std::move(screen);
    win.dirty = false;
    win.lastPresentMs = now;
    SDL_SetRenderDrawColor(win.renderer, 0, 0, 0, 255);
    SDL_RenderClear(win.renderer);
    if (uploadPicture()) {
        const SDL_Rect r = pictureRect();
        SDL_RenderCopy(win.renderer, win.texture, nullptr, &r);
    }
    SDL_RenderPresent(win.renderer);
}

// Milliseconds until the BIOS tick count next changes (at least 1).
int msUntilNextTick() {
    const uint32_t t = currentTicks();
    const int64_t nextUs = (static_cast<int64_t>(t) + 1) * 65536000000LL / 1193182;
    const int64_t nowUs = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count() -
                          state().realStartNs / 1000;
    return static_cast<int>(std::clamp<int64_t>((nextUs - nowUs + 999) / 1000, 1, 55));
}

// Waiting: pump, show what changed, then sleep until an event arrives or the tick changes
// (whichever is first), so that a program waiting at a screen costs next to nothing.
void windowIdle() {
    drainEvents();  // the wait below asks the system for new events first
    presentIfChanged();
    int timeout = msUntilNextTick();
    if (needsPresent()) {
        const int64_t wait = kMinPresentGapMs - (nowMs() - win.lastPresentMs);
        timeout = static_cast<int>(std::clamp<int64_t>(wait, 1, timeout));
    }
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, timeout)) {
        handle(e);
        drainEvents();
    }
    win.lastPumpMs = nowMs();
    presentIfChanged();
}

// A pacing pause: keep pumping and presenting until the time is up.
void windowIdleFor(uint32_t ms) {
    const int64_t deadline = nowMs() + ms;
    for (;;) {
        drainEvents();
        presentIfChanged();
        int64_t remaining = deadline - nowMs();
        if (remaining <= 0) break;
        if (needsPresent()) {
            remaining = std::min<int64_t>(
                remaining, std::max<int64_t>(1, kMinPresentGapMs - (nowMs() - win.lastPresentMs)));
        }
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, static_cast<int>(remaining))) handle(e);
    }
    win.lastPumpMs = nowMs();
}

// A poll of the keyboard, mouse or clock between idles: take events now and then, so that
// a program that spins on a key still sees it.
void windowPoll() {
    if (nowMs() - win.lastPumpMs < kPollPumpGapMs) return;
    pumpEvents();
    presentIfChanged();
}

int chooseScale(const Options& options) {
    if (options.scale > 0) return options.scale;
    SDL_Rect usable{0, 0, 1024, 768};
    SDL_GetDisplayUsableBounds(0, &usable);
    // Leave room for the window frame.
    const int fit = std::min((usable.w - 32) / kUnitsWide, (usable.h - 64) / kUnitsHigh);
    return std::max(1, fit);
}

bool createRenderer() {
    win.renderer =
        SDL_CreateRenderer(win.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!win.renderer) win.renderer = SDL_CreateRenderer(win.window, -1, 0);
    if (!win.renderer) win.renderer = SDL_CreateRenderer(win.window, -1, SDL_RENDERER_SOFTWARE);
    if (!win.renderer) return false;
    return true;
}

}  // namespace

bool startWindow(const Options& options, std::string& error) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest neighbour
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    win = Window{};
    const int scale = chooseScale(options);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    win.window = SDL_CreateWindow("Quorbix", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  kUnitsWide * scale, kUnitsHigh * scale, flags);
    if (!win.window || !createRenderer()) {
        error = SDL_GetError();
        stopWindow();
        return false;
    }
    SDL_SetWindowMinimumSize(win.window, kUnitsWide, kUnitsHigh);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    state().backendIdle = windowIdle;
    state().backendIdleFor = windowIdleFor;
    state().backendPoll = windowPoll;
    presentIfChanged();
    return true;
}

std::string rendererName() {
    SDL_RendererInfo info{};
    if (!win.renderer || SDL_GetRendererInfo(win.renderer, &info) != 0) return {};
    return info.name;
}

void presentNow() {
    win.dirty = true;
    win.lastPresentMs = -kMinPresentGapMs;
    presentIfChanged();
}

void stopWindow() {
    state().backendIdle = nullptr;
    state().backendIdleFor = nullptr;
    state().backendPoll = nullptr;
    if (win.texture) SDL_DestroyTexture(win.texture);
    if (win.renderer) SDL_DestroyRenderer(win.renderer);
    if (win.window) SDL_DestroyWindow(win.window);
    win = Window{};
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace plat::detail

namespace plat::detail {

bool showWindowMessage(const std::string& text) {
    if (!win.window) return false;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Quorbix", text.c_str(), win.window) == 0;
}

}  // namespace plat::detail
