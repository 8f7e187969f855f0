// Costs that matter for the platform: presenting a changed plane (conversion to RGB, the
// texture upload and the draw) and the speed of headless virtual time.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/platform_state.h"
#include "platform/runner.h"
#include "platform/sdl_backend.h"

namespace {

void scribble(int frame) {
    uint8_t* plane = plat::videoPlane();
    for (int i = 0; i < plat::kPlaneWidth * plat::kPlaneHeight; ++i) {
        plane[i] = static_cast<uint8_t>((i + frame) & 15);
    }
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

// Needs a video driver; SDL's offscreen driver works without a display (set SDL_VIDEODRIVER /
// SDL_RENDER_DRIVER to measure another).
bool openWindow(benchmark::State& state) {
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    plat::Options options;
    options.scale = 3;
    plat::detail::resetState(options, false);
    std::string error;
    if (!plat::detail::startWindow(options, error)) {
        state.SkipWithError(("no window: " + error).c_str());
        return false;
    }
    plat::setVideoMode(plat::VideoMode::ega);
    plat::mouseShowCursor();
    state.SetLabel(plat::detail::rendererName());
    return true;
}

void closeWindow() {
    plat::detail::stopWindow();
    plat::detail::closeState();
}

// What every changed picture costs the program: conversion and texture upload.
void BM_UploadChangedPlane(benchmark::State& state) {
    if (!openWindow(state)) return;
    int frame = 0;
    for (auto _ : state) {
        scribble(++frame);
        plat::detail::uploadPicture();
    }
    closeWindow();
}
BENCHMARK(BM_UploadChangedPlane)->Unit(benchmark::kMicrosecond);

// The whole present: upload, the scaled draw into a 960 x 720 window and the flip (the draw is
// the renderer's work: a GPU in a real desktop, the CPU with a software renderer).
void BM_PresentChangedPlane(benchmark::State& state) {
    if (!openWindow(state)) return;
    int frame = 0;
    for (auto _ : state) {
        scribble(++frame);
        plat::detail::presentNow();
    }
    closeWindow();
}
BENCHMARK(BM_PresentChangedPlane)->Unit(benchmark::kMicrosecond);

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
