// SPDX-License-Identifier: GPL-3.0-or-later
// spriteUpdate in the arcade's situation: 41 sprites on a captured screen, a few of them
// moving each pass, the rest standing (or overlapping a mover and redrawn with it).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/settings.h"
#include "platform/runner.h"
#include "tests/sprites/sprite_support.h"

namespace {

using sprite_test::TestSprite;

// Times spriteUpdate on a fixed scene. The constructor sets the display, paints the background,
// opens the engine on it, then creates and places the sprites and draws them once, so that timing
// starts from a settled screen. The benchmarks share this setup: one shifts some sprites before
// each update, the other updates with nothing changed.
struct Arcade {
    plat::HeadlessSession session;
    std::vector<std::unique_ptr<TestSprite>> sprites;
    std::vector<SpriteContext*> list;

    Arcade() {
        shellState.displayCode = 4;
        tkSetDisplay(4);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                sprite_test::setPixel(x, y, sprite_test::backgroundAt(x, y));
        spriteSetDisplay(4);
        spriteEngineOpen();
        // Carrier, walkers, obstacles, timer, pads, explosion, items, lights: sizes alike.
        const int sizes[][2] = {{48, 24}, {16, 24}, {16, 12}, {12, 20},
                                {24, 8},  {20, 20}, {12, 12}};
        for (int i = 0; i < 41; ++i) {
            const auto* size = sizes[i < 31 ? i % 7 : 6];
            const int w = i < 31 ? size[0] : 6, h = i < 31 ? size[1] : 4;
            // Colours run from 9 to 15, apart from the background's 1 to 7. The side margins of 4
            // cover the 2-pixel steps taken later, so a moved sprite's box still includes its old
            // place.
            sprites.push_back(sprite_test::solidSprite(w, h, static_cast<uint8_t>(9 + i % 7),
                                                       static_cast<uint8_t>(i % 5 * 10), 4, 4, 2,
                                                       2));
            // The contexts live on the heap behind unique_ptr, so these pointers stay valid when
            // the vector grows.
            list.push_back(&sprites.back()->ctx);
        }
        spriteWorkAlloc(&sprites[3]->image, 7);
        for (int i = 0; i < 41; ++i) {
            const int16_t x = i < 31 ? static_cast<int16_t>(20 + (i * 37) % 260) : 24;
            // The last ten sprites form a column 11 rows apart; their boxes are 4 + 2 + 2 = 8 high
            // and do not touch one another.
            const int16_t y = i < 31 ? static_cast<int16_t>(46 + (i * 53) % 120)
                                     : static_cast<int16_t>(47 + 11 * (i - 31));
            spriteSetPosition(list[i], x, y);
        }
        spriteUpdate(list.data(), 41);
    }
    ~Arcade() {
        spriteWorkFree();
        spriteEngineCloseBackground();
    }
};

void BM_SpriteUpdateFewMoving(benchmark::State& state) {
    Arcade arcade;
    const int moving = static_cast<int>(state.range(0));
    int step = 0;
    for (auto _ : state) {
        for (int m = 0; m < moving; ++m) {
            SpriteContext* s = arcade.list[1 + m * 5];
            // Forty passes go right and forty go left, so a sprite swings 80 pixels and returns.
            const int16_t dx = (step / 40) % 2 ? -2 : 2;
            spriteSetPosition(s, static_cast<int16_t>(s->x + dx), s->y);
        }
        ++step;
        benchmark::DoNotOptimize(spriteUpdate(arcade.list.data(), 41));
    }
    // The divisor counts the constructor's update along with the timed passes.
    state.counters["screenCopies/update"] =
        benchmark::Counter(static_cast<double>(spriteScreenCopies()) / (step + 1));
}
BENCHMARK(BM_SpriteUpdateFewMoving)->Arg(1)->Arg(3)->Arg(6);

void BM_SpriteUpdateNothingDirty(benchmark::State& state) {
    Arcade arcade;
    for (auto _ : state) benchmark::DoNotOptimize(spriteUpdate(arcade.list.data(), 41));
}
BENCHMARK(BM_SpriteUpdateNothingDirty);

}  // namespace

BENCHMARK_MAIN();
