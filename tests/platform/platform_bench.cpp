// SPDX-License-Identifier: GPL-3.0-or-later
// Costs that matter for the platform: presenting a changed plane (conversion, scaling into the
// window's surface, the update of the changed rectangles), what one wake of the window idle
// costs, the processor time of a second of waiting, and the speed of headless virtual time.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/platform_state.h"
#include "platform/runner.h"
#include "platform/window/sdl_backend.h"
#include "platform/window/sdl_present.h"
#include "platform/window/window_backend.h"

namespace {

void scribble(int frame) {
    uint8_t* plane = plat::videoPlane();
    for (int i = 0; i < plat::kPlaneWidth * plat::kPlaneHeight; ++i) {
        plane[i] = static_cast<uint8_t>((i + frame) & 15);
    }
    plat::markPlaneChanged();
}

// A text field's caret: a bar 1 pixel wide and 9 high, shown or hidden.
void blinkCaret(bool on) {
    uint8_t* plane = plat::videoPlane();
    for (int y = 74; y < 83; ++y) plane[y * plat::kPlaneWidth + 150] = on ? 0 : 15;
    plat::markPlaneChanged();
}

void BM_ConvertPlane(benchmark::State& state) {
    plat::HeadlessSession session;
    plat::setVideoMode(state.range(0) ? plat::VideoMode::cgaMono : plat::VideoMode::ega);
    plat::mouseShowCursor();
    std::vector<uint32_t> pixels(640 * 200);
    int frame = 0;
    for (auto _ : state) {
        scribble(++frame);
        plat::detail::convertPlane(pixels.data());
        plat::detail::overlayCursor(pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_ConvertPlane)->Arg(0)->Arg(1)->ArgName("mono");

// Needs a video driver; SDL's offscreen driver works without a display (set SDL_VIDEODRIVER to
// measure another, e.g. x11 under Xvfb).
bool openWindow(benchmark::State& state, int scale) {
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    plat::Options options;
    options.scale = scale;
    plat::detail::resetState(options, false);
    std::string error;
    if (!plat::detail::startWindow(options, error)) {
        state.SkipWithError(("no window: " + error).c_str());
        return false;
    }
    plat::setVideoMode(plat::VideoMode::ega);
    plat::mouseShowCursor();
    scribble(0);
    plat::detail::presentEverything();
    state.SetLabel(plat::detail::presentPath());
    return true;
}

void closeWindow() {
    plat::detail::stopWindow();
    plat::detail::closeState();
}

// An animation frame: every pixel of the plane changed, at window scales 1 to 5.
void BM_PresentChangedPlane(benchmark::State& state) {
    if (!openWindow(state, static_cast<int>(state.range(0)))) return;
    int frame = 0;
    for (auto _ : state) {
        scribble(++frame);
        plat::detail::presentChangesNow();
    }
    closeWindow();
}
BENCHMARK(BM_PresentChangedPlane)
    ->DenseRange(1, 5)
    ->ArgName("scale")
    ->Unit(benchmark::kMicrosecond);

// A waiting screen's one change: the caret shown or hidden.
void BM_PresentCaretBlink(benchmark::State& state) {
    if (!openWindow(state, static_cast<int>(state.range(0)))) return;
    bool on = false;
    for (auto _ : state) {
        blinkCaret(on = !on);
        plat::detail::presentChangesNow();
    }
    closeWindow();
}
BENCHMARK(BM_PresentCaretBlink)->DenseRange(1, 5)->ArgName("scale")->Unit(benchmark::kMicrosecond);

// One wake of the idle with nothing to show: the event pump, the checks, no present.
void BM_IdleWake(benchmark::State& state) {
    if (!openWindow(state, 3)) return;
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    for (auto _ : state) {
        SDL_PushEvent(&wake);
        plat::idle();
    }
    closeWindow();
}
BENCHMARK(BM_IdleWake)->Unit(benchmark::kMicrosecond);

// A second of waiting at a screen, polling as the program does (a key, the mouse, the clock,
// then idle), with the caret blinking every 5 ticks when the argument is 1. The CPU column is
// the processor time of that second.
void BM_IdleSecond(benchmark::State& state) {
    if (!openWindow(state, 3)) return;
    const bool caret = state.range(0) != 0;
    for (auto _ : state) {
        const uint32_t start = plat::biosTicks();
        uint32_t lastBlink = start;
        bool on = false;
        while (plat::biosTicks() - start < 18) {
            benchmark::DoNotOptimize(plat::keyAvailable());
            benchmark::DoNotOptimize(plat::mouseStatus());
            if (caret && plat::biosTicks() - lastBlink > 4) {
                lastBlink = plat::biosTicks();
                blinkCaret(on = !on);
            }
            plat::idle();
        }
    }
    closeWindow();
}
BENCHMARK(BM_IdleSecond)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("caret")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// One virtual second per iteration: the "virtual_x" counter is virtual seconds per real
// second, i.e. how many times faster than real time a headless run goes.
void BM_HeadlessVirtualSecond(benchmark::State& state) {
    plat::HeadlessSession session;
    for (auto _ : state) {
        session.run([] {
            for (int ms = 0; ms < 1000; ++ms) {
                benchmark::DoNotOptimize(plat::keyAvailable());
                benchmark::DoNotOptimize(plat::mouseStatus());
                plat::idle();
            }
        });
    }
    state.counters["virtual_x"] =
        benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_HeadlessVirtualSecond)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
