// The sound output: an audio device whose callback runs the emulated machine, real time kept by
// the program's own thread when there is no device, or virtual time (headless) with an optional
// WAV.
#include "platform/audio/audio.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_machine.h"
#include "platform/audio/audio_wav.h"
#include "platform/platform.h"

namespace plat::audio {

namespace {

// 1,024 samples (about 21 ms) a callback keep the sound within about 45 ms of the program; a
// smaller block would wake the device thread more often than a waiting program is worth.
constexpr int kDeviceSamples = 1024;

// Without a device, or while it sleeps, the program's own thread keeps the machine's time
// (programClock).
enum class Output { virtualTime, device, programClock };

// After this much silence the device is closed (its thread would otherwise wake for every
// block of silence) until something sounds again.
constexpr uint64_t kSilenceBeforeSleep = 3 * kSampleRate;

struct AudioState {
    Output output = Output::virtualTime;
    std::chrono::steady_clock::time_point clockStart;
    uint64_t samplesKept = 0;
    hw::WavWriter wav;
    bool capture = false;
    std::vector<int16_t> captured;
    std::vector<int16_t> block;
    double samplesDue = 0.0;
    bool toldNoDevice = false;
    std::atomic<uint64_t> silentSamples{0};  // written by the device's callback
    bool deviceAsleep = false;               // closed for silence, reopened at the next sound
};

AudioState& state() {
    static AudioState s;
    return s;
}

void runSilently(size_t samples) {
    hw::withMachine([&](hw::Machine& m) { m.run(nullptr, samples); });
}

void fillFromMachine(int16_t* out, size_t n) {
    std::atomic<uint64_t>& silence = state().silentSamples;
    hw::withMachine([&](hw::Machine& m) {
        m.run(out, n);
        silence = m.silent() ? silence + n : 0;
    });
}

bool openDevice() {
    AudioState& s = state();
    if (!device::open(kSampleRate, kDeviceSamples, fillFromMachine)) return false;
    s.output = Output::device;
    s.silentSamples = 0;
    hw::withMachine([](hw::Machine& m) { m.setRealTime(true); });
    device::play();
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

bool machineSilent() {
    return hw::withMachine([](hw::Machine& m) { return m.silent(); });
}

// Called on the program's thread, never inside the machine's lock (closing and opening wait
// for the device's callback, which takes that lock).
void sleepDeviceWhenSilent() {
    AudioState& s = state();
    if (s.output != Output::device || s.silentSamples < kSilenceBeforeSleep) return;
    device::close();
    s.deviceAsleep = true;
    startProgramClock();
}

void wakeDeviceWhenSounding() {
    AudioState& s = state();
    if (!s.deviceAsleep || machineSilent()) return;
    if (openDevice()) {
        s.deviceAsleep = false;
        return;
    }
    // Still the program's clock: the device may open at a later sound (a page not yet touched),
    // or it went away and the program goes on without sound.
    if (!device::mayOpenLater()) s.deviceAsleep = false;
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
    const bool fmCard = !options.noFm && !options.noSound && hw::oplChipAvailable();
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
    if (openDevice()) return;
    startProgramClock();
    // A device that may open later (the browser's, before the page's first key or click) is
    // treated as one asleep for silence: it is opened when something sounds.
    s.deviceAsleep = device::mayOpenLater();
    if (s.deviceAsleep) {
        hw::withMachine([](hw::Machine& m) { m.setRealTime(true); });
    } else {
        sayNoDevice(device::lastError());
    }
}

void stop() {
    AudioState& s = state();
    device::shutdown();
    s.deviceAsleep = false;
    s.wav.finish();
    s.output = Output::virtualTime;
}

void keepTime() {
    AudioState& s = state();
    // The interrupt handler's own port accesses happen inside this run: nothing to add then.
    if (hw::onMachineThread) return;
    sleepDeviceWhenSilent();
    if (s.output != Output::programClock) return;
    const std::chrono::duration<double> gone = std::chrono::steady_clock::now() - s.clockStart;
    const auto due = static_cast<uint64_t>(gone.count() * kSampleRate);
    if (due > s.samplesKept) {
        runSilently(due - s.samplesKept);
        s.samplesKept = due;
    }
    wakeDeviceWhenSounding();
}

void afterPortWrite() {
    if (!hw::onMachineThread) wakeDeviceWhenSounding();
}

bool deviceOpen() {
    return state().output == Output::device;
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
