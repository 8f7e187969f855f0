// SPDX-License-Identifier: GPL-3.0-or-later
// The sound output: an audio device whose callback runs the emulated machine, real time kept by
// the program's own thread when there is no device, or virtual time (headless) with an optional
// WAV.
#include "platform/audio/audio.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <string>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_machine.h"
#include "platform/audio/audio_wav.h"
#include "platform/platform.h"
#include "platform/platform_state.h"

namespace plat::audio {

namespace {

// A sound heard after at least this much silence at the device is a sound's start (the
// `audio` trace line), not a quiet moment inside one.
constexpr uint64_t kSilenceBeforeStart = kSampleRate / 100;
// A device opened for something queued that has sounded nothing after this much (a stop, which
// the drivers queue too) sleeps again at once, without the usual silence.
constexpr uint64_t kQueuedSoundStartsWithin = kSampleRate / 50;

// Without a device, or while it sleeps, the program's own thread keeps the machine's time
// (programClock).
enum class Output { virtualTime, device, programClock };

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
    // Opened because the program queued something, and the machine has not sounded since.
    std::atomic<bool> openedForNothingYet{false};
    // The device's callback: zero samples in a row it has rendered, and when the first sample
    // of a sound after silence is heard (process microseconds, -1 when none is to be traced).
    uint64_t zerosInARow = 0;
    std::atomic<int64_t> soundHeardUs{-1};
};

AudioState& state() {
    static AudioState s;
    return s;
}

void runSilently(size_t samples) {
    hw::withMachine([&](hw::Machine& m) { m.run(nullptr, samples); });
}

// When the first sample of a sound after a silence will be heard: now, plus what the device
// still has to play before this block, plus the sample's place in the block. False when the
// block is all silence.
bool noteSoundStart(const int16_t* out, size_t n) {
    AudioState& s = state();
    size_t first = 0;
    while (first < n && out[first] == 0) ++first;
    if (first == n) {
        s.zerosInARow += n;
        return false;
    }
    if (s.zerosInARow + first >= kSilenceBeforeStart) {
        const int64_t ahead = std::max<int64_t>(device::delayUs(), 0);
        const int64_t heard =
            detail::processMicros() + ahead + static_cast<int64_t>(first) * 1000000 / kSampleRate;
        // The earliest start not yet traced stays: a later one must not hide it.
        int64_t none = -1;
        s.soundHeardUs.compare_exchange_strong(none, heard);
    }
    size_t last = n - 1;
    while (out[last] == 0) --last;
    s.zerosInARow = n - 1 - last;
    return true;
}

void fillFromMachine(int16_t* out, size_t n) {
    std::atomic<uint64_t>& silence = state().silentSamples;
    hw::withMachine([&](hw::Machine& m) {
        m.run(out, n);
        silence = m.silent() ? silence + n : 0;
    });
    if (noteSoundStart(out, n) || silence == 0) state().openedForNothingYet = false;
}

// Window runs: the `audio` line, when a sound's first sample is heard (written on the
// program's thread; the device's only notes the time).
void traceSoundHeard() {
    const int64_t us = state().soundHeardUs.exchange(-1);
    if (us >= 0) TraceEvent("audio").num("us", us).emit();
}

bool openDevice() {
    AudioState& s = state();
    s.zerosInARow = kSilenceBeforeStart;
    if (!device::open(kSampleRate, fillFromMachine)) return false;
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

// The silence, in samples, after which the open device sleeps.
uint64_t silenceBeforeSleep() {
    if (state().openedForNothingYet) return kQueuedSoundStartsWithin;
    return static_cast<uint64_t>(device::silenceBeforeCloseMs()) * kSampleRate / 1000;
}

// Called on the program's thread, never inside the machine's lock (closing and opening wait
// for the device's callback, which takes that lock).
void sleepDeviceWhenSilent() {
    AudioState& s = state();
    if (s.output != Output::device) return;
    if (s.silentSamples < silenceBeforeSleep()) return;
    device::close();
    s.deviceAsleep = true;
    s.openedForNothingYet = false;
    startProgramClock();
}

void wakeDevice() {
    AudioState& s = state();
    if (openDevice()) {
        s.deviceAsleep = false;
        return;
    }
    // Still the program's clock: the device may open at a later sound (a page not yet touched),
    // or it went away and the program goes on without sound.
    if (!device::mayOpenLater()) s.deviceAsleep = false;
}

void wakeDeviceWhenSounding() {
    AudioState& s = state();
    if (s.deviceAsleep && !machineSilent()) wakeDevice();
}

// The program's clock: the real time since the last look passes for the machine, but only up
// to an interrupt that makes it sound. The device, opened then, plays that sound from its
// first sample; the time the device did not play is the machine's to catch up on.
void passProgramTime() {
    AudioState& s = state();
    const std::chrono::duration<double> gone = std::chrono::steady_clock::now() - s.clockStart;
    const auto due = static_cast<uint64_t>(gone.count() * kSampleRate);
    if (due <= s.samplesKept) return;
    const bool stopAtSound = s.deviceAsleep;
    hw::withMachine([&](hw::Machine& m) {
        if (stopAtSound) {
            m.runSilentlyUntilSounding(due - s.samplesKept);
        } else {
            m.run(nullptr, due - s.samplesKept);
        }
    });
    s.samplesKept = due;
}

void sayNoDevice(const std::string& why) {
    AudioState& s = state();
    if (s.toldNoDevice) return;
    s.toldNoDevice = true;
    writeStderr("quorbix: no audio device (" + why + "); running without sound\n");
}

// Drops what the device rendered ahead. Window runs trace what that cut from a sound still
// playing (the `flush` line): the part of it that is never heard.
void restartDevice() {
    const bool sounding = !machineSilent();
    const int64_t dropped = device::restart();
    if (dropped <= 0) return;
    TraceEvent("flush")
        .num("us", detail::processMicros())
        .num("cut_us", sounding ? dropped : 0)
        .emit();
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
    traceSoundHeard();
    sleepDeviceWhenSilent();
    if (s.output != Output::programClock) return;
    passProgramTime();
    wakeDeviceWhenSounding();
}

// The interrupt has something new: the device's next samples should carry it. An open device
// drops what it rendered ahead. One asleep opens now (its first block starts at the machine's
// present, before the interrupt has started the sound, which is then heard at once whatever
// the program does meanwhile); if nothing sounds (a stop), it sleeps again after its first
// block.
void soundQueued() {
    AudioState& s = state();
    if (hw::onMachineThread) return;
    if (s.output == Output::device) {
        restartDevice();
    } else if (s.output == Output::programClock && s.deviceAsleep) {
        passProgramTime();
        s.openedForNothingYet = true;  // before the device's first block
        wakeDevice();
        if (s.output != Output::device) s.openedForNothingYet = false;
    }
}

void afterPortWrite() {
    if (!hw::onMachineThread) wakeDeviceWhenSounding();
}

bool deviceOpen() {
    return state().output == Output::device;
}

int msUntilAudioLooks() {
    AudioState& s = state();
    if (s.output != Output::device) return -1;
    const uint64_t silent = s.silentSamples, needed = silenceBeforeSleep();
    const uint64_t left = silent >= needed ? 0 : needed - silent;
    return static_cast<int>(left * 1000 / kSampleRate) + 1;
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
