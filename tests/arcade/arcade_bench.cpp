// SPDX-License-Identifier: GPL-3.0-or-later
// A flight round's drawing with every sprite moving: the arcade's own frames and its 41
// sprites over the playfield, each moved within its margins every pass, then one spriteUpdate
// over the whole list (the cost of one pass of the round loop's drawing).
#include <benchmark/benchmark.h>

#include "arcade/arcade_internal.h"
#include "platform/runner.h"
#include "shell/shell_state.h"
#include "toolkit/toolkit.h"

namespace {

struct FlightRound {
    plat::HeadlessSession session{gameFolder()};

    static plat::Options gameFolder() {
        plat::Options o;
        o.driveC = QUORBIX_GAME_DIR;  // the CGA frames are files there
        o.noSound = true;
        return o;
    }

    explicit FlightRound(int16_t display) {
        shellState.displayCode = display;
        tkSetDisplay(static_cast<uint8_t>(display));
        spriteSetDisplay(display);
        arcade::loadArcadeFrames();
        arcade::setUpSprites();
        spriteEngineOpen();
        for (int i = 0; i < arcade::kSpriteCount; ++i) {
            const int x = i > 30 ? 24 : 20 + (i * 37) % 270;
            const int y = i > 30 ? 47 + 11 * (i - 31) : 46 + (i * 53) % 120;
            arcade::showFrame(i, 0, x, y);
            // Every sprite moves by up to 2 pixels a pass: margins wide enough for that.
            spriteSetMargins(&arcade::sprites[i], 2, 2, 2, 2);
        }
        arcade::updateSprites();
    }
    ~FlightRound() {
        spriteWorkFree();
        spriteEngineCloseBackground();
        arcade::releaseArcadeArt();
    }
};

void BM_FlightRoundAllSpritesMoving(benchmark::State& state) {
    FlightRound round(static_cast<int16_t>(state.range(0)));
    int pass = 0;
    for (auto _ : state) {
        const int16_t d = (pass / 20) % 2 ? -2 : 2;
        for (int i = 0; i < arcade::kSpriteCount; ++i) {
            SpriteContext& s = arcade::sprites[i];
            const int frames = arcade::frameCount(i);
            arcade::showFrame(i, pass % frames, s.x + (i % 2 ? d : -d), s.y + (i % 3 ? d : 0));
        }
        ++pass;
        benchmark::DoNotOptimize(spriteUpdate(arcade::spriteList, arcade::kSpriteCount));
    }
}
BENCHMARK(BM_FlightRoundAllSpritesMoving)->Arg(4)->Arg(2);

}  // namespace

BENCHMARK_MAIN();
