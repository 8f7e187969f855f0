// SPDX-License-Identifier: GPL-3.0-or-later
// Sound effects: every sound is an FM number and a speaker number; the session's FM-present flag
// decides which one sounds, and its sound setting silences both. Speaker sounds are built into
// 2,000-byte slots by the activities that use them.
#include "core/settings.h"
#include "platform/platform.h"
#include "sound/sound.h"
#include "sound/sound_drivers.h"
#include "toolkit/resources/resources.h"

namespace {

constexpr const char* kSlotName = "speaker sound";

struct SpeakerSlot {
    BlockHolder block;
    size_t start = 0;  // byte offset of the sequence in the block
};

// Slots 1..40. The table is never destroyed: the sets of prepared sounds at file scope (the
// drills', the arcade's) release theirs as the process ends, after other statics have gone.
SpeakerSlot* const slots = new SpeakerSlot[kSpeakerSoundSlots + 1];

bool validSlot(int n) {
    return n >= 1 && n <= kSpeakerSoundSlots;
}

void traceSound(int8_t fmSound, int8_t speakerSound) {
    plat::TraceEvent("sound")
        .num("fm", fmSound)
        .num("speaker", speakerSound)
        .str("device", shellState.fmPresent ? "fm" : "speaker")
        .micros()
        .emit();
}

}  // namespace

void playSound(int8_t fmSound, int8_t speakerSound) {
    if (!shellState.soundOn) return;
    const int n = shellState.fmPresent ? fmSound : speakerSound;
    if (n <= 0) return;
    if (startSound(n)) traceSound(fmSound, speakerSound);
}

void stopSound() {
    if (shellState.soundOn) silenceSound();
}

bool startSound(int n) {
    if (shellState.fmPresent) {
        if (!fmEngineInstalled()) fmEngineInstall();
        fmQueueEffect(static_cast<int8_t>(n));
        return true;
    }
    if (!speakerSoundReady(n)) return false;
    const SpeakerSlot& slot = slots[n];
    speakerPlay(slot.block->span().subspan(slot.start));
    return true;
}

bool soundPlaying() {
    if (!shellState.soundOn) return false;
    return shellState.fmPresent ? fmEngineBusy() : speakerDriverBusy();
}

void silenceSound() {
    if (!shellState.fmPresent) {
        speakerPlay(kSpeakerSilence);
    } else if (!fmEngineInstalled()) {
        fmKeyOffAll();
    } else {
        startSound(0);
    }
}

int prepareSpeakerSound(int n) {
    if (!validSlot(n) || slots[n].block) return 0;
    BlockHolder block = allocNamed(kSlotName, kSpeakerSoundBytes);
    if (!block) return 0;
    slots[n].start = buildSpeakerSequence(n, block->span());
    slots[n].block = std::move(block);
    return 1;
}

int releaseSpeakerSound(int n) {
    if (!validSlot(n) || !slots[n].block) return 0;
    speakerForget(slots[n].block->span());
    slots[n] = SpeakerSlot{};
    return 1;
}

bool speakerSoundReady(int n) {
    return validSlot(n) && slots[n].block != nullptr;
}

void toggleSound() {
    // Switching off also silences what plays, so that nothing keeps sounding with sound off.
    if (shellState.soundOn) silenceSound();
    shellState.soundOn = shellState.soundOn ? 0 : 1;
}

SpeakerSounds::SpeakerSounds(std::initializer_list<SoundPair> effects, OnFailure rule) {
    prepare(std::span<const SoundPair>(effects.begin(), effects.size()), rule);
}

SpeakerSounds::SpeakerSounds(SpeakerSounds&& other) noexcept
    : built_(other.built_), count_(other.count_), ready_(other.ready_) {
    other.count_ = 0;
}

SpeakerSounds& SpeakerSounds::operator=(SpeakerSounds&& other) noexcept {
    if (this != &other) {
        release();
        built_ = other.built_;
        count_ = other.count_;
        ready_ = other.ready_;
        other.count_ = 0;
    }
    return *this;
}

bool SpeakerSounds::prepare(std::span<const SoundPair> effects, OnFailure rule) {
    ready_ = true;
    if (shellState.fmPresent) return ready_;
    for (const SoundPair effect : effects) {
        const int n = effect.speaker;
        // Each slot is built once, so a set never holds more sounds than there are slots.
        if (prepareSpeakerSound(n)) built_[count_++] = effect.speaker;
        if (speakerSoundReady(n)) continue;
        ready_ = false;
        if (rule == OnFailure::stop) break;
    }
    return ready_;
}

void SpeakerSounds::release() {
    for (size_t i = 0; i < count_; ++i) releaseSpeakerSound(built_[i]);
    count_ = 0;
}
