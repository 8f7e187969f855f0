// SPDX-License-Identifier: GPL-3.0-or-later
// soundwav: renders every FM effect and every speaker sound to its own WAV file (48 kHz, 16-bit
// mono), so that a person can listen to them or measure them with sox. The sounds are made by
// the game's own drivers on the emulated machine, exactly as a headless run with --wav would.
//
//   soundwav [FOLDER]     writes fm_NN.wav and speaker_NN.wav into FOLDER (default: .)
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/settings.h"
#include "platform/audio/audio.h"
#include "platform/runner.h"
#include "sound/sound.h"
#include "sound/sound_drivers.h"

namespace {

constexpr int kFmNumbers[] = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                              13, 14, 15, 16, 17, 19, 31, 42, 80, 95};
constexpr int kSpeakerNumbers[] = {1,  2,  4,  5,  6,  9,  10, 11, 12, 17, 19,
                                   20, 21, 22, 25, 30, 31, 33, 37, 39, 40};
constexpr int kLongestMs = 10000;
constexpr int kTailMs = 600;  // room for the last note's release

std::string fileName(const char* kind, int n) {
    char name[32];
    std::snprintf(name, sizeof name, "%s_%02d.wav", kind, n);
    return name;
}

// Starts the machine with its WAV, plays one effect until the driver is done, then stops.
int render(const std::filesystem::path& wav, bool fmCard, int8_t fm, int8_t speaker,
           bool (*busy)()) {
    plat::Options options;
    options.headless = true;
    options.noFm = !fmCard;
    options.wavFile = wav.string();
    plat::audio::start(options);
    shellState.soundOn = 1;
    initSound();
    if (!fmCard) prepareSpeakerSound(speaker);
    playSound(fm, speaker);
    int ms = 0;
    do {
        plat::audio::advanceVirtualTime(1.0);
        ++ms;
    } while (busy() && ms < kLongestMs);
    for (int t = 0; t < kTailMs; ++t) plat::audio::advanceVirtualTime(1.0);
    if (!fmCard) releaseSpeakerSound(speaker);
    shutdownSound();
    plat::audio::stop();
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? argv[1] : ".";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (int n : kFmNumbers) {
        const auto path = folder / fileName("fm", n);
        const int ms = render(path, true, static_cast<int8_t>(n), 1, fmEngineBusy);
        std::printf("%s  %d ms\n", path.string().c_str(), ms);
    }
    for (int n : kSpeakerNumbers) {
        const auto path = folder / fileName("speaker", n);
        const int ms = render(path, false, 1, static_cast<int8_t>(n), speakerDriverBusy);
        std::printf("%s  %d ms\n", path.string().c_str(), ms);
    }
    return 0;
}
