// SPDX-License-Identifier: GPL-3.0-or-later
// The browser backend: the plane drawn on the page's canvas, keyboard and mouse from the page's
// DOM events, and an idle that gives the browser its turn, waiting on a promise until an input
// event or the next BIOS tick (the program's loop stays as it is; -sASYNCIFY unwinds it while it
// waits). The page's side is page.js (Module.web).
#include <emscripten.h>

#include <string>
#include <vector>

#include "platform/platform_state.h"
#include "platform/web/browser_keys.h"
#include "platform/window/pacing.h"
#include "platform/window/window_backend.h"

// ---- the page's side (page.js)

// Waits until an input event arrives or `ms` milliseconds have passed; `showing` tells the page
// whether a changed picture waits to be presented.
EM_ASYNC_JS(void, web_wait, (int ms, int showing), { await Module.web.wait(ms, showing); });

// The next input event: its kind (0 when there is none), three numbers and, for a key, its
// `key` and `code` texts.
EM_JS(int, web_take_event, (int* numbers, char* key, int keySize, char* code, int codeSize), {
    const e = Module.web.takeEvent();
    if (!e) return 0;
    HEAP32[numbers >> 2] = e.a | 0;
    HEAP32[(numbers >> 2) + 1] = e.b | 0;
    HEAP32[(numbers >> 2) + 2] = e.c | 0;
    stringToUTF8(e.key || "", key, keySize);
    stringToUTF8(e.code || "", code, codeSize);
    return e.kind;
});

// The picture and the part of it that changed (x, y, w, h).
EM_JS(void, web_present,
      (const uint32_t* pixels, int width, int height, int x, int y, int w, int h), {
          Module.web.present(HEAPU32.subarray(pixels >> 2, (pixels >> 2) + width * height), width,
                             height, x, y, w, h);
      });
EM_JS(void, web_start, (), { Module.web.start(); });
EM_JS(void, web_stop, (), { Module.web.stop(); });
EM_JS(void, web_show_message, (const char* text), { Module.web.showMessage(UTF8ToString(text)); });
EM_JS(void, web_save_storage, (), { Module.web.saveStorage(); });
EM_JS(void, web_offer_file, (const char* path), { Module.web.offerFile(UTF8ToString(path)); });

namespace plat::detail {
namespace {

// The kinds of page events (page.js sends the same numbers).
enum EventKind { kNone = 0, kKey = 1, kMove = 2, kButtonDown = 3, kButtonUp = 4, kWheel = 5 };

// A program that polls without waiting still lets the page draw and take input this often.
constexpr int64_t kLongestBusyMs = 50;

struct Page {
    bool started = false;
    bool wholePicture = true;
    int64_t inputMs = -1000;  // when the last key or button arrived
    int64_t lastPresentMs = -1000;
    int64_t lastTurnMs = 0;  // when the browser last had its turn
    ShownPicture picture;
};

Page page;

void onKey(const char* key, const char* code, int modifiers) {
    const uint16_t k = keyWordForDomKey(key, code, modifiers);
    if (k == 0 || !pushKey(k)) return;
    page.inputMs = steadyMs();
    TraceEvent("input").hostText("key", keyNameForWord(k)).micros().emit();
}

// Buttons: 1 left, 2 right; positions in plane pixels.
void onButton(int button, int x, int y, bool down) {
    setMousePosition(x * 2, y);
    const int b = state().mouse.buttons;
    setMouseButtons(down ? b | button : b & ~button);
    page.inputMs = steadyMs();
    if (down) TraceEvent("input").num("button", button).num("x", x).num("y", y).micros().emit();
}

void drainEvents() {
    int numbers[3];
    char key[32], code[32];
    for (;;) {
        const int kind = web_take_event(numbers, key, sizeof key, code, sizeof code);
        switch (kind) {
            case kNone:
                return;
            case kKey:
                onKey(key, code, numbers[0]);
                break;
            case kMove:
                setMousePosition(numbers[0] * 2, numbers[1]);
                break;
            case kButtonDown:
            case kButtonUp:
                onButton(numbers[2], numbers[0], numbers[1], kind == kButtonDown);
                break;
            case kWheel:
                setMousePosition(numbers[0] * 2, numbers[1]);
                addMouseWheel(numbers[2]);
                break;
            default:
                break;
        }
    }
}

bool presentPending() {
    const VideoState& v = state().video;
    return page.wholePicture || v.planeChanged || v.coloursChanged || v.cursorChanged;
}

int64_t usUntilPresent() {
    return usUntilPresentAllowed((steadyMs() - page.lastPresentMs) * 1000);
}

void presentIfChanged() {
    if (!presentPending() || usUntilPresent() > 0) return;
    VideoState& v = state().video;
    v.planeChanged = v.coloursChanged = v.cursorChanged = false;
    ChangedRect changed;
    const bool whole = page.wholePicture;
    page.wholePicture = false;
    if (updateShownPicture(page.picture, whole, &changed, 1) == 0) return;
    web_present(page.picture.pixels.data(), page.picture.width, kPlaneHeight, changed.left,
                changed.top, changed.right - changed.left, changed.bottom - changed.top);
    page.lastPresentMs = steadyMs();
    TraceEvent("present").micros().emit();
}

// Gives the browser its turn for up to `ms` milliseconds (less when an input event comes).
void wait(int ms) {
    web_wait(ms, presentPending() ? 1 : 0);
    page.lastTurnMs = steadyMs();
    drainEvents();
}

int64_t lastInputMs() {
    return page.inputMs;
}

constexpr WindowLoop kLoop{drainEvents, presentIfChanged, presentPending, usUntilPresent,
                           wait,        steadyMs,         lastInputMs};

// Waiting: the window's pacing, the desktop window's policy, over the page's wait.
void browserIdle() {
    pacedIdle(kLoop);
}

void browserIdleFor(uint32_t ms) {
    pacedIdleFor(kLoop, ms);
}

// A poll between waits: events are queued by the page only while the browser has its turn,
// so a program that polls for long without waiting is given a short wait now and then.
void browserPoll() {
    drainEvents();
    if (steadyMs() - page.lastTurnMs < kLongestBusyMs) return;
    presentIfChanged();
    wait(0);
}

}  // namespace

bool startWindow(const Options&, std::string&) {
    page = Page{};
    page.lastTurnMs = steadyMs();
    web_start();
    page.started = true;
    state().backendIdle = browserIdle;
    state().backendIdleFor = browserIdleFor;
    state().backendPoll = browserPoll;
    state().backendFilesChanged = web_save_storage;
    state().backendPrintout = [](const std::vector<std::string>& files) {
        for (const std::string& f : files) web_offer_file(f.c_str());
        web_save_storage();
    };
    presentIfChanged();
    return true;
}

void stopWindow() {
    State& s = state();
    s.backendIdle = nullptr;
    s.backendIdleFor = nullptr;
    s.backendPoll = nullptr;
    s.backendFilesChanged = nullptr;
    s.backendPrintout = nullptr;
    if (page.started) web_stop();
    page = Page{};
}

bool showWindowMessage(const std::string& text) {
    if (!page.started) return false;
    web_show_message(text.c_str());
    return true;
}

}  // namespace plat::detail
