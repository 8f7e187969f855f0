// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/audio_machine.h"

#include <algorithm>

namespace plat::hw {

namespace {

// Port writes set up a timer, a speaker and an FM card, and time then passes for all of them in
// integer units that count both timer clocks and samples. run either mixes sound in blocks or,
// without a buffer, passes the time silently. Both ways count untilInterrupt_ down and call the
// handler when it runs out. The handler may write ports in the middle of a block, so FM samples
// are rendered lazily, up to the sample at which a register changes.
constexpr uint16_t kPitCounter0 = 0x40, kPitCounter2 = 0x42, kPitControl = 0x43;
constexpr uint16_t kSpeakerPort = 0x61;
constexpr uint16_t kFmIndex = 0x388, kFmData = 0x389;
constexpr size_t kBlock = 1024;
constexpr double kMicrosecondsPerSample = 1e6 / kSampleRate;

double unitsToMicroseconds(uint64_t units) {
    return static_cast<double>(units) * 1e6 / (static_cast<double>(kUnitsPerClock) * kPitHz);
}

}  // namespace

// withMachine tests this before locking: a port access from the interrupt handler comes from a
// thread that already holds the mutex, which must not be locked twice.
thread_local bool onMachineThread = false;

Machine& machine() {
    static Machine instance;
    return instance;
}

std::mutex& machineMutex() {
    static std::mutex mutex;
    return mutex;
}

// The handler and real-time mode are dropped too, so both have to be set after a reset.
void Machine::reset(bool fmCard) {
    pit_ = Pit{};
    speaker_.reset();
    opl_.reset();
    fmCard_ = fmCard;
    port61_ = 0;
    handler_ = nullptr;
    untilInterrupt_ = interruptPeriod();
    synthesising_ = false;
    realTime_ = false;
}

void Machine::out(uint16_t port, uint8_t value) {
    switch (port) {
        case kPitCounter0:
            if (pit_.writeCount(0, value)) untilInterrupt_ = interruptPeriod();
            break;
        case kPitCounter2:
            if (pit_.writeCount(2, value)) {
                speaker_.setCount(pit_.channel(2).count, pit_.channel(2).mode);
            }
            break;
        case kPitControl:
            pit_.writeControl(value);
            break;
        case kSpeakerPort:
            port61_ = value;
            speaker_.setPort61(value);
            break;
        case kFmIndex:
            if (fmCard_) opl_.writeIndex(value);
            break;
        case kFmData:
            if (!fmCard_) break;
            // Samples before the current one must be rendered with the old register values first.
            // A write at sample 300 renders 0 to 299 here, and the rest follow with the new value.
            if (synthesising_) flushFm(sampleIndex_);
            opl_.writeData(value);
            break;
        default:
            break;
    }
}

uint8_t Machine::in(uint16_t port) {
    if (port == kSpeakerPort) return port61_;
    if (port == kFmIndex && fmCard_) return opl_.readStatus();
    return 0xFF;  // nothing answers: the bus floats high
}

void Machine::interrupt() {
    if (handler_) handler_();
}

void Machine::run(int16_t* out, size_t n) {
    if (!out) {
        runSilently(n);
        return;
    }
    while (n > 0) {
        const size_t block = std::min(n, kBlock);
        synthesise(out, block);
        out += block;
        n -= block;
    }
}

void Machine::runSilently(size_t n) {
    passSilently(n, false);
}

void Machine::runSilentlyUntilSounding(size_t n) {
    passSilently(n, true);
}

void Machine::passSilently(size_t n, bool untilSounding) {
    uint64_t left = n * kUnitsPerSample;
    while (untilInterrupt_ <= left) {
        opl_.passTime(unitsToMicroseconds(untilInterrupt_));
        left -= untilInterrupt_;
        // Reloaded before the handler runs, so that a timer count written by the handler replaces
        // this period and is not overwritten.
        untilInterrupt_ = interruptPeriod();
        interrupt();
        if (untilSounding && !silent()) {
            left %= kUnitsPerSample;  // up to the next sample boundary
            break;
        }
    }
    // After an early stop a new short period could end within the remainder. Staying one unit
    // below it keeps untilInterrupt_ above zero without missing an interrupt.
    const uint64_t step = std::min(left, untilInterrupt_ - 1);  // all that is left, unless stopped
    opl_.passTime(unitsToMicroseconds(step));
    untilInterrupt_ -= step;
}

void Machine::synthesise(int16_t* out, size_t n) {
    fmBuffer_.assign(n, 0);
    speakerBuffer_.resize(n);
    fmDone_ = 0;
    synthesising_ = true;
    for (size_t k = 0; k < n; ++k) {
        k = skipQuietSamples(k, n);
        if (k == n) break;
        sampleIndex_ = k;
        uint64_t left = kUnitsPerSample;
        // An interrupt that falls exactly on the end of a sample belongs to that sample; a short
        // period can fire several times within one.
        while (untilInterrupt_ <= left) {
            speaker_.advance(untilInterrupt_);
            left -= untilInterrupt_;
            untilInterrupt_ = interruptPeriod();
            interrupt();
        }
        speaker_.advance(left);
        untilInterrupt_ -= left;
        speakerBuffer_[k] = speaker_.finishSample();
        opl_.passTime(kMicrosecondsPerSample);
    }
    flushFm(n);
    synthesising_ = false;
    for (size_t k = 0; k < n; ++k) {
        const int mixed = speakerBuffer_[k] + fmBuffer_[k];
        out[k] = static_cast<int16_t>(std::clamp(mixed, -32767, 32767));
    }
}

// Real time, while nothing sounds: the samples before the next interrupt are 0 (only the
// interrupt can change that), so they pass in one step. Answers the sample to make next.
size_t Machine::skipQuietSamples(size_t k, size_t n) {
    if (!realTime_ || !speaker_.quiet() || (fmCard_ && !opl_.skippingSilence())) return k;
    // Counts whole samples that end strictly before the interrupt. With exactly three samples
    // left, two are skipped and the third is made normally, as its end raises the interrupt.
    const size_t quiet = std::min<size_t>(n - k, (untilInterrupt_ - 1) / kUnitsPerSample);
    if (quiet == 0) return k;
    std::fill_n(speakerBuffer_.begin() + static_cast<std::ptrdiff_t>(k), quiet, int16_t{0});
    untilInterrupt_ -= quiet * kUnitsPerSample;
    opl_.passTime(static_cast<double>(quiet) * kMicrosecondsPerSample);
    return k + quiet;
}

void Machine::flushFm(size_t upTo) {
    if (!fmCard_ || upTo <= fmDone_) return;
    opl_.render(fmBuffer_.data() + fmDone_, static_cast<int>(upTo - fmDone_));
    fmDone_ = upTo;
}

}  // namespace plat::hw
