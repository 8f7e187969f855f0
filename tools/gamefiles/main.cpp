// SPDX-License-Identifier: GPL-3.0-or-later
// gamefiles: writes the start-up "defaults.lst" and the default "score.lst" into the game
// directory. The game only ever rewrites these two files in place, so the installation must
// ship them.
#include <array>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "arcade/score_file.h"
#include "shell/defaults_file.h"

namespace {

template <size_t N>
bool writeWhole(const std::filesystem::path& path, const std::array<uint8_t, N>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), N);
    if (out) return true;
    std::cerr << path.string() << ": cannot be written\n";
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: gamefiles GAME_DIR\n";
        return 2;
    }
    std::filesystem::path dir = argv[1];
    bool ok = writeWhole(dir / "defaults.lst", encodeDefaults(startupDefaultsRecord()));
    ok = writeWhole(dir / "score.lst", encodeHallOfFame(defaultHallOfFame())) && ok;
    return ok ? 0 : 1;
}
