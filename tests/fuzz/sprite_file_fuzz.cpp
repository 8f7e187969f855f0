// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the arcade's sprite files: any bytes read in turn as each file the arcade reads (the
// four CLIPS files on a CGA display, the station pictures of both displays), the rest of the
// game whole. What loads is drawn (the stations and a life icon; the sprites' frames are spans
// of fixed sizes whatever the file holds, and drawing them is pixel work the arcade's own tests
// do). A damaged file must be refused with its "Can't find" text, never read past.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "arcade/arcade_internal.h"
#include "arcade/sprite_file.h"
#include "shell/shell_state.h"
#include "tests/fuzz/fuzz_drive.h"
#include "toolkit/sprites/sprites.h"
#include "toolkit/toolkit.h"
#include "wiz/wiz.h"

namespace {

struct SpriteFileUse {
    const char* path;  // under the game folder
    int16_t display;
};
constexpr SpriteFileUse kUses[] = {{"cga/CLIPS1.CGA", 1}, {"cga/MCLIPS1.CGA", 1},
                                   {"cga/CLIPS2.CGA", 1}, {"cga/MCLIPS2.CGA", 1},
                                   {"cga/STATS.CGA", 1},  {"ega/STATS.EGA", 4}};

void loadAndDraw(int16_t display) {
    shellState = ShellState{};
    shellState.activity = 4;
    shellState.format = 3;
    initProgram();
    shellState.displayCode = display;
    tkSetDisplay(display);
    spriteSetDisplay(display);
    setMessageBoxFlags(0x67);
    const char* stations = arcade::loadStationPictures();
    const char* frames = arcade::loadArcadeFrames();
    if (stations || frames) {
        // Only the damaged-file texts may come from a file's bytes (the frames' memory is
        // fixed, so never "Low memory").
        for (const char* text : {stations, frames}) {
            if (text && std::strncmp(text, "The picture \"", 13) != 0) __builtin_trap();
        }
        return;
    }
    arcade::drawStationPictures();
    arcade::drawLifeIcon(0);
}

void releaseArcade() {
    arcade::releaseArcadeArt();
    shutdownProgram();
}

// The input as the file of `use`, loaded and drawn, then the game's own file put back.
void tryAs(const SpriteFileUse& use, const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    fuzz_support::putFile(use.path, data, size);
    loadAndDraw(use.display);
    releaseArcade();
    fs::copy_file(fs::path(QUORBIX_GAME_DIR) / use.path, fuzz_support::fuzzDrive() / use.path,
                  fs::copy_options::overwrite_existing);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kSpriteFileMaxSize + 1024) return 0;
    fuzz_support::putGame();
    // One session for all uses: nothing here opens a box, and a session is costly to start.
    fuzz_support::runOnDrive([&] {
        for (const SpriteFileUse& use : kUses) tryAs(use, data, size);
    });
    return 0;
}
