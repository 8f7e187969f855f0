// The sound output: an SDL audio device whose callback runs the emulated machine, real time
// kept by the program's own thread when there is no device, or virtual time (headless) with an
// optional WAV.
#include "platform/audio.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <string>

#include "platform/audio_machine.h"
#include "platform/audio_wav.h"
#include "platform/platform.h"

namespace plat::audio {

namespace {

// 1,024 samples (about 21 ms) a callback keep the sound within about 45 ms of the program; a
// smaller block would wake the device thread more often than a waiting program is worth.
constexpr int kDeviceSamples = 1024;

// Without a device the program's own thread keeps the machine's time (programClock).
enum class Output { virtualTime, device, programClock };

struct AudioState {
    Output output = Output::virtualTime;
    SDL_AudioDeviceID device = 0;
    std::chrono::steady_clock::time_point clockStart;
    uint64_t samplesKept = 0;
    hw::WavWriter wav;
    bool capture = false;
    std::vector<int16_t> captured;
    std::vector<int16_t> block;
    double samplesDue = 0.0;
    bool toldNoDevice = false;
};

AudioState& state() {
    static AudioState s;
    return s;
}

void runSilently(size_t samples) {
    hw::withMachine([&](hw::Machine& m) { m.run(nullptr, samples); });
}

void deviceCallback(void*, Uint8* stream, int len) {
    render(std::span<int16_t>(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / 2));
}

bool openDevice() {
    AudioState& s = state();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kDeviceSamples;
    want.callback = deviceCallback;
    SDL_AudioSpec have{};
    s.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (s.device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    s.output = Output::device;
    hw::withMachine([](hw::Machine& m) { m.setRealTime(true); });
    SDL_PauseAudioDevice(s.device, 0);
    return true;
}

// Without a device the machine still keeps real time, so the drivers behave as with sound:
// the time since the program last looked passes whenever it waits, polls or uses a port. No
// thread wakes for it while the program sleeps.
void startProgramClock() {
    AudioState& s = state();
    s.output = Output::programClock;
    s.clockStart = std::chrono::steady_clock::now();
    s.samplesKept = 0;
}

void sayNoDevice(const std::string& why) {
    AudioState& s = state();
    if (s.toldNoDevice) return;
    s.toldNoDevice = true;
    writeStderr("quorbix: no audio device (" + why + "); running without sound\n");
}

}  // namespace

void start(const Options& options) {
    stop();
    AudioState& s = state();
    const bool fmCard = !options.noFm && !options.noSound;
    hw::withMachine([&](hw::Machine& m) { m.reset(fmCard); });
    s.samplesDue = 0.0;
    s.output = Output::virtualTime;
    if (options.headless) {
        if (options.wavFile.empty()) return;
        if (options.noSound) {
            writeStderr("quorbix: no sound, so no WAV is written\n");
        } else if (!s.wav.open(options.wavFile)) {
            writeStderr("quorbix: cannot write " + options.wavFile + "\n");
        }
        return;
    }
    if (options.noSound) {
        startProgramClock();
        return;
    }
    if (!openDevice()) {
        sayNoDevice(SDL_GetError());
        startProgramClock();
    }
}

void stop() {
    AudioState& s = state();
    if (s.device != 0) {
        SDL_CloseAudioDevice(s.device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        s.device = 0;
    }
    s.wav.finish();
    s.output = Output::virtualTime;
}

void keepTime() {
    AudioState& s = state();
    // The interrupt handler's own port accesses happen inside this run: nothing to add then.
    if (s.output != Output::programClock || hw::onMachineThread) return;
    const std::chrono::duration<double> gone = std::chrono::steady_clock::now() - s.clockStart;
    const auto due = static_cast<uint64_t>(gone.count() * kSampleRate);
    if (due <= s.samplesKept) return;
    runSilently(due - s.samplesKept);
    s.samplesKept = due;
}

void advanceVirtualTime(double ms) {
    AudioState& s = state();
    if (s.output != Output::virtualTime || ms <= 0) return;
    s.samplesDue += ms * kSampleRate / 1000.0;
    const double whole = std::floor(s.samplesDue);
    s.samplesDue -= whole;
    const auto n = static_cast<size_t>(whole);
    if (n == 0) return;
    if (!s.wav.isOpen() && !s.capture) {
        runSilently(n);
        return;
    }
    s.block.resize(n);
    render(s.block);
    s.wav.append(s.block);
    if (s.capture) s.captured.insert(s.captured.end(), s.block.begin(), s.block.end());
}

void render(std::span<int16_t> out) {
    hw::withMachine([&](hw::Machine& m) { m.run(out.data(), out.size()); });
}

void setCapture(bool on) {
    state().capture = on;
    if (!on) state().captured.clear();
}

std::vector<int16_t> takeCapture() {
    return std::move(state().captured);
}

}  // namespace plat::audio
