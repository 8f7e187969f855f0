// SPDX-License-Identifier: GPL-3.0-or-later
// The window backend: an SDL2 window (its picture is sdl_present's), keyboard and mouse input
// into the BIOS buffer and the mouse driver, and an idle that sleeps until the next event, the
// end of the sleep the window's pacing allows or the next allowed present, whichever comes
// first.
#include "platform/window/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/platform_state.h"
#include "platform/window/pacing.h"
#include "platform/window/sdl_present.h"
#include "platform/window/window_backend.h"

namespace plat::detail {
namespace {

constexpr int64_t kPollPumpGapMs = 2;  // a program that polls without idling still gets input

struct Window {
    SDL_Window* window = nullptr;
    bool suppressText = false;  // the text of a key taken as a combination
    int64_t inputMs = -1000;    // when the last key or button arrived
    int64_t lastPumpMs = 0;
};

Window win;

// The `input` trace lines: when a key or a click reached the program, for reading the delay
// to the `present` that shows its effect.
void pushWindowKey(uint16_t keyWord) {
    if (!pushKey(keyWord)) return;
    win.inputMs = steadyMs();
    TraceEvent("input").hostText("key", keyNameForWord(keyWord)).micros().emit();
}

void traceButtonPress(uint8_t sdlButton) {
    if (!traceActive()) return;
    const MouseState& m = state().mouse;
    TraceEvent("input")
        .num("button", sdlButton == SDL_BUTTON_LEFT    ? 1
                       : sdlButton == SDL_BUTTON_RIGHT ? 2
                                                       : 3)
        .num("x", m.x / 2)
        .num("y", m.y)
        .micros()
        .emit();
}

void moveMouse(int windowX, int windowY) {
    int px = 0, py = 0;
    planePointAt(windowX, windowY, px, py);
    setMousePosition(px * 2, py);
}

void setButton(uint8_t sdlButton, bool down) {
    const int bit = sdlButton == SDL_BUTTON_LEFT ? 1 : sdlButton == SDL_BUTTON_RIGHT ? 2 : 0;
    if (!bit) return;
    const int b = state().mouse.buttons;
    setMouseButtons(down ? b | bit : b & ~bit);
    win.inputMs = steadyMs();
}

// SDL counts a roll away from the user as positive; the driver's wheel counts towards the user.
void onWheel(const SDL_MouseWheelEvent& e) {
    const int away = e.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.y : e.y;
    if (away != 0) addMouseWheel(-away);
}

void toggleFullscreen() {
    const bool full = SDL_GetWindowFlags(win.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(win.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    invalidatePicture();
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
    pushWindowKey(k);
}

void onText(const SDL_TextInputEvent& e) {
    if (win.suppressText) {
        win.suppressText = false;
        return;
    }
    for (const uint16_t k : keyWordsForText(e.text)) pushWindowKey(k);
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
            if (e.type == SDL_MOUSEBUTTONDOWN) traceButtonPress(e.button.button);
            break;
        case SDL_MOUSEWHEEL:
            onWheel(e.wheel);
            break;
        case SDL_WINDOWEVENT:
            invalidatePicture();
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
    win.lastPumpMs = steadyMs();
}

// Waits up to `ms` for an event and handles it with whatever came behind it.
void waitForEvent(int ms) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, ms)) {
        handle(e);
        drainEvents();
    }
    win.lastPumpMs = steadyMs();
}

int64_t lastInputMs() {
    return win.inputMs;
}

constexpr WindowLoop kLoop{drainEvents,  presentIfChanged, presentPending, usUntilPresentAllowed,
                           waitForEvent, steadyMs,         lastInputMs};

// Waiting: the window's pacing (until the next tick, the tick the program named, or a moment
// when it has just begun a step) over SDL's event wait, so that a program waiting at a screen
// costs next to nothing.
void windowIdle() {
    pacedIdle(kLoop);
}

void windowIdleFor(uint32_t ms) {
    pacedIdleFor(kLoop, ms);
}

// A poll of the keyboard, mouse or clock between idles: take events now and then, so that
// a program that spins on a key still sees it.
void windowPoll() {
    if (steadyMs() - win.lastPumpMs < kPollPumpGapMs) return;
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

}  // namespace

bool startWindow(const Options& options, std::string& error) {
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
    if (!win.window) {
        error = SDL_GetError();
        stopWindow();
        return false;
    }
    if (!startPresenter(win.window, error)) {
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

void stopWindow() {
    state().backendIdle = nullptr;
    state().backendIdleFor = nullptr;
    state().backendPoll = nullptr;
    stopPresenter();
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
