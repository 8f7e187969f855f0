// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of the Toolkit's busiest commands: full-screen fills, pictures, text and bitmaps.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/runner.h"
#include "toolkit/toolkit.h"

namespace {

// Times single Toolkit commands on an EGA-class screen with no real display. Each benchmark builds
// its own Screen and its input before the timing loop, so set-up is not measured; the session
// member is constructed before the constructor body sets the display and port.
struct Screen {
    plat::HeadlessSession session;
    Screen() {
        tkSetDisplay(4);
        TkPort port;
        initPort(&port);
        tkSetPort(&port);
    }
};

void BM_PaintFullScreen(benchmark::State& state) {
    Screen screen;
    const TkRect all{0, 0, 319, 200};
    for (auto _ : state) tkPaintRect(&all);
}
BENCHMARK(BM_PaintFullScreen);

void BM_ShowEgaPicture(benchmark::State& state) {
    Screen screen;
    std::vector<uint8_t> picture(16, 0);
    // 128 runs of 250 bytes make exactly the 32000 bytes of a full picture, after 16 palette
    // bytes.
    for (int i = 0; i < 32000 / 250; ++i) picture.insert(picture.end(), {250, uint8_t(i)});
    for (auto _ : state) tkShowPicture(picture);
}
BENCHMARK(BM_ShowEgaPicture);

void BM_DrawTextLine(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) {
        tkMoveTo(0, 100);
        tkDrawText("Fractions, Decimals, Percents: 3/4 = 0.75 = 75%");
    }
}
BENCHMARK(BM_DrawTextLine);

void BM_DrawBitmap64x64(benchmark::State& state) {
    Screen screen;
    // Two pixels to a byte: 32 bytes a row for 64 rows.
    const std::vector<uint8_t> pixels(32 * 64, 0x5A);
    tkSetBitmapSource(pixels);
    const TkBitmap bitmap{100, 50, 0, 32, 0, 0, 64, 64};
    for (auto _ : state) tkDrawBitmap(&bitmap);
}
BENCHMARK(BM_DrawBitmap64x64);

}  // namespace

BENCHMARK_MAIN();
