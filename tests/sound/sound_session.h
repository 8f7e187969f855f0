// SPDX-License-Identifier: GPL-3.0-or-later
// A headless session with the sound drivers started, virtual time stepped by hand and the
// rendered samples kept, plus the measurements the sound tests make on them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/settings.h"
#include "platform/audio/audio.h"
#include "platform/runner.h"
#include "sound/sound.h"
#include "sound/sound_drivers.h"

constexpr double kSamplesPerMs = plat::audio::kSampleRate / 1000.0;
// One driver interrupt: 1,365 timer clocks.
constexpr double kDriverTickMs = 1365.0 * 1000.0 / 1193182.0;

class SoundSession {
public:
    explicit SoundSession(bool fmCard, bool noSound = false) {
        plat::Options options;
        options.noFm = !fmCard;
        options.noSound = noSound;
        session_.emplace(options);
        plat::audio::setCapture(true);
        shellState.soundOn = 1;
        initSound();
    }
    ~SoundSession() {
        shutdownSound();
        plat::audio::setCapture(false);
    }

    plat::HeadlessSession& session() { return *session_; }

    // Lets ms of virtual time pass in 1 ms steps, as the headless idle does.
    void advance(double ms) {
        for (; ms >= 1.0; ms -= 1.0) plat::audio::advanceVirtualTime(1.0);
        if (ms > 0) plat::audio::advanceVirtualTime(ms);
    }
    // Everything rendered since the last call.
    std::vector<int16_t> takeSamples() { return plat::audio::takeCapture(); }

private:
    std::optional<plat::HeadlessSession> session_;
};

inline double peak(std::span<const int16_t> samples) {
    int most = 0;
    for (int16_t s : samples) most = std::max(most, std::abs(int{s}));
    return most;
}

// The frequency of a steady tone: rising zero crossings, placed between samples by linear
// interpolation, counted from the first to the last.
inline double measuredFrequency(std::span<const int16_t> samples) {
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            const double t = (i - 1) + double(-samples[i - 1]) / (samples[i] - samples[i - 1]);
            if (first < 0) first = t;
            last = t;
            ++crossings;
        }
    }
    if (crossings < 2) return 0.0;
    return (crossings - 1) / ((last - first) / plat::audio::kSampleRate);
}

// Milliseconds from the start to the last sample louder than `threshold`.
inline double soundingMs(std::span<const int16_t> samples, int threshold) {
    size_t lastLoud = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(int{samples[i]}) > threshold) lastLoud = i + 1;
    }
    return lastLoud / kSamplesPerMs;
}

// The level of a sound as heard: the RMS of its loudest 50 ms, in dB of full scale.
inline double loudestLevelDb(std::span<const int16_t> samples) {
    const size_t window = static_cast<size_t>(50 * kSamplesPerMs);
    double loudest = 1.0;
    for (size_t start = 0; start + window <= samples.size(); start += window / 10) {
        double sum = 0;
        for (size_t i = start; i < start + window; ++i) sum += double(samples[i]) * samples[i];
        loudest = std::max(loudest, std::sqrt(sum / window));
    }
    return 20 * std::log10(loudest / 32768.0);
}

// Sign changes a second: it rises with the pitch and with the strength of the upper partials.
inline double crossingsPerSecond(std::span<const int16_t> samples) {
    int changes = 0;
    for (size_t i = 1; i < samples.size(); ++i) changes += (samples[i - 1] < 0) != (samples[i] < 0);
    return samples.empty() ? 0.0 : changes * (plat::audio::kSampleRate / double(samples.size()));
}

inline uint16_t wordAt(std::span<const uint8_t> bytes, int index) {
    return static_cast<uint16_t>(bytes[2 * index] | (bytes[2 * index + 1] << 8));
}
