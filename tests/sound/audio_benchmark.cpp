// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the audio callback per second of sound: the emulated machine with its timer
// interrupt running the drivers, with an FM effect playing and with a speaker sound playing.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/settings.h"
#include "platform/audio/audio.h"
#include "platform/runner.h"
#include "sound/sound.h"
#include "sound/sound_drivers.h"

namespace {

constexpr size_t kCallbackSamples = 512;

// One second of sound in device-sized callbacks; the effect is started again when it ends.
template <class Restart>
void renderSeconds(benchmark::State& state, Restart restart) {
    std::vector<int16_t> buffer(kCallbackSamples);
    for (auto _ : state) {
        for (size_t done = 0; done < plat::audio::kSampleRate; done += kCallbackSamples) {
            restart();
            plat::audio::render(buffer);
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetLabel("per second of audio");
}

void FmCardPlayingEffects(benchmark::State& state) {
    plat::HeadlessSession session;
    shellState.soundOn = 1;
    initSound();
    renderSeconds(state, [] {
        if (!fmEngineBusy()) {
            playSound(10, 12);  // three voices of chimes
            playSound(19, 10);  // and the lift-off roar
        }
    });
    shutdownSound();
}
BENCHMARK(FmCardPlayingEffects)->Unit(benchmark::kMillisecond);

void SpeakerPlayingSequence(benchmark::State& state) {
    plat::Options options;
    options.noFm = true;
    plat::HeadlessSession session(options);
    shellState.soundOn = 1;
    initSound();
    prepareSpeakerSound(19);
    renderSeconds(state, [] {
        if (!speakerDriverBusy()) playSound(0, 19);
    });
    releaseSpeakerSound(19);
    shutdownSound();
}
BENCHMARK(SpeakerPlayingSequence)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
