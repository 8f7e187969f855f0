// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes "score.lst", the arcade's hall of fame: any bytes decoded, then read at the
// activity's start, a score entered (which saves the list) and the list shown. Traps unless
// exactly a 130-byte file loads, every name stays terminated, and the file written is the
// list in memory, 130 bytes, with no "score.$$$" copy left.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <vector>

#include "arcade/hall_of_fame.h"
#include "shell/shell_state.h"
#include "tests/fuzz/fuzz_drive.h"
#include "wiz/wiz.h"

namespace {

std::vector<uint8_t> fileOnDrive(const char* name) {
    std::ifstream in(fuzz_support::fuzzDrive() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void checkNamesTerminated(const HallOfFame& list) {
    for (const HallOfFameEntry& entry : list.entries) {
        if (entry.name.back() != '\0') __builtin_trap();
    }
}

// The score entered: the input's last four bytes, so that it lands anywhere in the list.
uint32_t scoreFrom(std::span<const uint8_t> input) {
    uint32_t score = 0;
    for (size_t i = input.size() >= 4 ? input.size() - 4 : 0; i < input.size(); ++i) {
        score = score << 8 | input[i];
    }
    return score;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1024) return 0;
    const std::span<const uint8_t> input(data, size);
    HallOfFame decoded = defaultHallOfFame();
    if (decodeHallOfFame(input, decoded) != (size >= kHallOfFameFileSize)) __builtin_trap();
    checkNamesTerminated(decoded);
    fuzz_support::putGame();
    fuzz_support::putFile(kHallOfFameFile, data, size);
    fuzz_support::runOnDrive(
        [&] {
            shellState = ShellState{};
            shellState.activity = 4;
            shellState.format = 3;
            initProgram();
            setMessageBoxFlags(0x67);
            std::strcpy(shellState.studentName, "Zoe");
            hallOfFame = defaultHallOfFame();
            const int loaded = loadHallOfFame();
            if (loaded != (size == kHallOfFameFileSize ? 1 : 0)) __builtin_trap();
            checkNamesTerminated(hallOfFame);
            const uint32_t score = scoreFrom(input);
            const bool placed = hallOfFamePlace(score) >= 0;
            enterHallOfFame(score);
            const std::vector<uint8_t> written = fileOnDrive(kHallOfFameFile);
            if (placed) {
                const HallOfFameBytes expected = encodeHallOfFame(hallOfFame);
                if (written != std::vector<uint8_t>(expected.begin(), expected.end()))
                    __builtin_trap();
            } else if (written != std::vector<uint8_t>(data, data + size)) {
                __builtin_trap();
            }
            if (std::filesystem::exists(fuzz_support::fuzzDrive() / "score.$$$")) __builtin_trap();
            showHallOfFame();
        },
        [] { shutdownProgram(); });
    return 0;
}
