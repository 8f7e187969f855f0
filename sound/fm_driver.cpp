// SPDX-License-Identifier: GPL-3.0-or-later
// The FM card: its probe and reset, paced register writes, and the effect engine that runs the
// effect scripts from the timer interrupt. The program and the interrupt (on the sound thread)
// share only the effect queue: the program writes the head, the engine the tail. Everything
// else the engine owns while it is installed.
#include <algorithm>
#include <atomic>

#include "platform/platform.h"
#include "sound/fm_script.h"
#include "sound/sound.h"
#include "sound/sound_drivers.h"

namespace {

// Ports of the PC's interval timer, which counts down from about 1.193182 MHz. Each control byte
// selects a counter, announces its divisor as low byte then high byte, and picks the square-wave
// mode.
constexpr uint16_t kPitCounter0 = 0x40, kPitCounter2 = 0x42, kPitControl = 0x43;
constexpr uint8_t kChannel0Square = 0x36, kChannel2Square = 0xB6;
// 0x0555 is 1365, so counter 0 interrupts about 874 times a second (1193182 / 1365). That is 48
// times the BIOS rate, whose divisor is 65536.
constexpr uint16_t kFastDivisor = 0x0555;
constexpr int kVoices = 9;
// A channel number, not a voice number: it lies one past the last entry of kVoiceOperator, so code
// that touches a voice has to turn it away first.
constexpr int kNoVoice = 9;
constexpr uint8_t kKeyOn = 0x20;
constexpr uint8_t kSilentLevel = 0x3F;
// Marks a free loop level. It can't double as a count, which is why runRepeat caps counts at 254.
constexpr uint8_t kNoLoop = 0xFF;
// A script runs at most this many commands in one pass, so a pass stays short whatever it says.
constexpr int kMaxCommandsPerPass = 64;

// Operator offsets of the nine voices; the carrier is 3 higher.
constexpr uint8_t kVoiceOperator[kVoices] = {0, 1, 2, 8, 9, 10, 16, 17, 18};
// Frequency numbers of one octave, from A# (308) up to A (582). A note's octave goes into the
// block bits, so the same twelve values serve every octave.
constexpr uint16_t kSemitoneNumbers[12] = {0x134, 0x147, 0x15A, 0x16F, 0x184, 0x19C,
                                           0x1B4, 0x1CE, 0x1E9, 0x207, 0x225, 0x246};

uint16_t fmPort = kFmDefaultPort;

// What one channel's effect has reached. Starting or freeing an effect resets the whole record
// except keyOnBlock, which mirrors the card rather than the effect and so has to outlive it.
struct ChannelRecord {
    bool active = false;
    std::span<const FmCommand> script;
    // Index of the next command. It has already moved on while a command runs.
    size_t position = 0;
    uint8_t priority = 0;
    uint8_t loopCount[2] = {kNoLoop, kNoLoop};  // set to 0xFF when an effect starts
    size_t loopStart[2] = {0, 0};
    uint8_t keyOnBlock = 0;  // last value written to the voice's 0xB0 register
    uint16_t number = 0;     // frequency number
    uint8_t octave = 0;
    int16_t glide = 0;
    int16_t fade = 0;
    // Attenuation, 0 to 63. It is held apart from the scaling bits so that a fade can't carry into
    // them.
    uint8_t carrierLevel = kSilentLevel;
    uint8_t carrierScaling = 0;  // key scale level bits kept with the carrier's attenuation
    uint16_t wait = 0;
    uint32_t startOrder = 0;  // when the effect started, counted over all channels
};

// Gates voice 0's key, counted in timer interrupts rather than sequencer passes, so it can flip
// faster than a script could.
struct Pulse {
    bool on = false;
    uint16_t period = 1;
    uint16_t countdown = 1;
};

// Shared with the program.
std::atomic<int8_t> queue[kFmQueueSize];
// Indices into the ring. Equal values mean that nothing is queued.
std::atomic<uint8_t> queueHead{0};
std::atomic<uint8_t> queueTail{0};
// Bit c is set while channel c runs an effect. It is published once at the end of each pass, so
// callers can ask without reading the records.
std::atomic<uint16_t> activeChannels{0};

// The engine's own.
ChannelRecord channels[kFmChannels];
Pulse pulse;
int sequencerCountdown = kFmSequencerDivider;
uint32_t effectsStarted = 0;
bool installed = false;

// The card takes a register index at fmPort and its data one port higher. The values read are
// discarded: the reads only pass the time the chip needs after each write. The index stays
// selected until the data arrives, so no other register write may fall between the two.
void pacedWrite(uint8_t reg, uint8_t value, int readsAfterIndex, int readsAfterData) {
    plat::outPort(fmPort, reg);
    for (int i = 0; i < readsAfterIndex; ++i) plat::inPort(fmPort);
    plat::outPort(static_cast<uint16_t>(fmPort + 1), value);
    for (int i = 0; i < readsAfterData; ++i) plat::inPort(fmPort);
}

void engineWrite(uint8_t reg, uint8_t value) {
    pacedWrite(reg, value, 4, 23);
}

uint8_t modulator(int voice) {
    return kVoiceOperator[voice];
}
uint8_t carrier(int voice) {
    return static_cast<uint8_t>(kVoiceOperator[voice] + 3);
}

// Takes the write routine as a parameter so that the reset and the engine can each keep their own
// pacing. It leaves the channel record alone, so a caller in the engine must update the carrier's
// level and scaling itself.
void loadInstrument(int voice, const FmInstrument& k, void (*write)(uint8_t, uint8_t)) {
    const uint8_t m = modulator(voice), c = carrier(voice);
    write(0x20 + m, k.modCharacter);
    write(0x20 + c, k.carCharacter);
    write(0x40 + m, k.modLevel);
    write(0x40 + c, k.carLevel);
    write(0x60 + m, k.modAttackDecay);
    write(0x60 + c, k.carAttackDecay);
    write(0x80 + m, k.modSustainRelease);
    write(0x80 + c, k.carSustainRelease);
    write(0xE0 + m, k.modWave);
    write(0xE0 + c, k.carWave);
    write(static_cast<uint8_t>(0xC0 + voice), k.feedbackConnection);
}

// The engine's writes to 0xB0 and up go through here, because the chip's registers can't be read
// back and later key-offs, glides and pulses work from the stored copy.
void writeKey(int voice, ChannelRecord& ch, uint8_t value) {
    ch.keyOnBlock = value;
    engineWrite(static_cast<uint8_t>(0xB0 + voice), value);
}

// Key-off alone would let the old note's release ring on, so both operators are also set to full
// attenuation. The voice stays silent until an instrument or level command sets the levels again.
void silenceVoice(int voice, ChannelRecord& ch) {
    writeKey(voice, ch, ch.keyOnBlock & static_cast<uint8_t>(~kKeyOn));
    engineWrite(0x40 + modulator(voice), kSilentLevel);
    engineWrite(0x40 + carrier(voice), kSilentLevel);
}

// The low eight bits go to 0xA0; the top two share 0xB0 with the octave and the key bit. For
// note(5, kC), number 0x15A, this writes 0x5A and then 0x20 | 0x14 | 0x01 = 0x35.
void writeFrequency(int voice, ChannelRecord& ch, bool keyOn) {
    engineWrite(static_cast<uint8_t>(0xA0 + voice), static_cast<uint8_t>(ch.number));
    const auto value =
        static_cast<uint8_t>((keyOn ? kKeyOn : 0) | (ch.octave << 2) | ((ch.number >> 8) & 3));
    writeKey(voice, ch, value);
}

void keyVoiceOn(int voice, ChannelRecord& ch) {
    // The chip starts a new attack only when the key bit goes from 0 to 1, so a voice that is
    // still keyed must be released first.
    if (ch.keyOnBlock & kKeyOn) writeKey(voice, ch, ch.keyOnBlock & ~kKeyOn);  // retrigger
    writeFrequency(voice, ch, true);
}

// Moves the frequency number by d, changing octave to stay within one (512..1023) if it can.
void glideFrequency(int voice, ChannelRecord& ch) {
    // Halving the number while raising the octave keeps the pitch, apart from a lost low bit.
    // Example: note(6, kE) is 436; glide(-60) makes it 376, which is below 512 and becomes 752 in
    // octave 5.
    int number = ch.number + ch.glide;
    int octave = ch.octave;
    while (number > 0x3FF && octave < 7) {
        number >>= 1;
        ++octave;
    }
    while (number < 0x200 && octave > 0) {
        number <<= 1;
        --octave;
    }
    // Reached only at the ends of the range: above 1023 in octave 7, or below 1 in octave 0.
    ch.number = static_cast<uint16_t>(std::clamp(number, 1, 0x3FF));
    ch.octave = static_cast<uint8_t>(octave);
    // Passes the current key state on, so a glide neither revives a released voice nor upsets the
    // pulse's on and off phases.
    writeFrequency(voice, ch, ch.keyOnBlock & kKeyOn);
}

void writeCarrierLevel(int voice, ChannelRecord& ch) {
    engineWrite(0x40 + carrier(voice), ch.carrierScaling | ch.carrierLevel);
}

// Runs once for each tick of a wait. After instrument(kLaser), whose carrier level is 0, fade(4)
// and wait(4) give the levels 4, 8, 12 and 16.
void applyTick(int c) {
    ChannelRecord& ch = channels[c];
    if (c == kNoVoice) return;
    if (ch.glide != 0) glideFrequency(c, ch);
    if (ch.fade != 0) {
        ch.carrierLevel = static_cast<uint8_t>(std::clamp(ch.carrierLevel + ch.fade, 0, 63));
        writeCarrierLevel(c, ch);
    }
}

// Clearing the record also drops the priority to 0, so any effect may take the channel next. The
// pulse has to stop with channel 0, or its next flip would key the voice on again.
void freeChannel(int c) {
    ChannelRecord& ch = channels[c];
    if (c != kNoVoice) writeKey(c, ch, ch.keyOnBlock & static_cast<uint8_t>(~kKeyOn));
    if (c == 0) pulse.on = false;
    const uint8_t keyOnBlock = ch.keyOnBlock;
    ch = ChannelRecord{};
    ch.keyOnBlock = keyOnBlock;
}

void startEffect(int n);

// Looks only at the channel in the effect's header, so runCommand refuses any chain onto the
// running channel, not just a chain to the same effect.
bool startsOnChannel(int n, int c) {
    const std::span<const FmCommand> script = fmEffectScript(n);
    return !script.empty() && script[0].a == c;
}

// Opens the outer level first, then the inner one. runCommand has already stepped past the repeat,
// so the stored position is the first command of the body.
void runRepeat(ChannelRecord& ch, uint8_t count) {
    const int level = ch.loopCount[0] == kNoLoop ? 0 : (ch.loopCount[1] == kNoLoop ? 1 : -1);
    if (level < 0) return;  // two levels deep at most
    ch.loopCount[level] = std::min<uint8_t>(count, kNoLoop - 1);
    ch.loopStart[level] = ch.position;
}

// Closes the innermost open level. The test comes after the body: repeat(3) goes 3, 2, 1 and runs
// it three times, while a count of 0 or 1 runs it once.
void runAgain(ChannelRecord& ch) {
    const int level = ch.loopCount[1] != kNoLoop ? 1 : (ch.loopCount[0] != kNoLoop ? 0 : -1);
    if (level < 0) return;
    if (ch.loopCount[level] > 1) {
        --ch.loopCount[level];
        ch.position = ch.loopStart[level];
    } else {
        ch.loopCount[level] = kNoLoop;
    }
}

// Stops what started before the hush. Effects queued after it in the same pass have started
// too by the time it runs (a stop followed at once by the next effect); they keep playing.
void hushAll(int except) {
    // The start order tells old from new. If a hush and then a laser shot are queued together, the
    // hush gets number n and the shot n + 1; channel 3 advances before channel 9, yet the shot
    // survives.
    const uint32_t hushStarted = channels[except].startOrder;
    const auto startedLater = [&](int c) {
        return channels[c].active && channels[c].startOrder > hushStarted;
    };
    for (int c = 0; c < kFmChannels; ++c) {
        if (c != except && channels[c].active && !startedLater(c)) freeChannel(c);
    }
    // Also reaches the voices the loop above passed over: those without an active effect and the
    // hushing channel's own, if it has one.
    for (int v = 0; v < kVoices; ++v) {
        if (startedLater(v)) continue;
        writeKey(v, channels[v], channels[v].keyOnBlock & static_cast<uint8_t>(~kKeyOn));
    }
    if (!startedLater(0)) pulse.on = false;
}

void runVoiceCommand(int c, ChannelRecord& ch, const FmCommand& cmd) {
    if (c == kNoVoice) return;  // channel 9 has no voice to play on
    switch (cmd.op) {
        case FmOp::instrument: {
            const auto all = fmInstruments();
            // An unknown instrument number leaves the voice as it was.
            if (cmd.a >= all.size()) break;
            const FmInstrument& k = all[cmd.a];
            loadInstrument(c, k, engineWrite);
            // Remembered so that later volume and fade commands can rewrite the register without
            // losing the instrument's key scaling.
            ch.carrierLevel = k.carLevel & 0x3F;
            ch.carrierScaling = k.carLevel & 0xC0;
            break;
        }
        case FmOp::note:
            // The unsigned cast keeps the index inside the table even if the tone is negative.
            ch.number = kSemitoneNumbers[static_cast<uint16_t>(cmd.b) % 12];
            ch.octave = cmd.a & 7;
            keyVoiceOn(c, ch);
            break;
        case FmOp::frequency:
            ch.number = static_cast<uint16_t>(std::clamp<int>(cmd.b, 1, 0x3FF));
            ch.octave = cmd.a & 7;
            keyVoiceOn(c, ch);
            break;
        case FmOp::keyOff:
            writeKey(c, ch, ch.keyOnBlock & static_cast<uint8_t>(~kKeyOn));
            break;
        case FmOp::volume:
            ch.carrierLevel = cmd.a & 0x3F;
            writeCarrierLevel(c, ch);
            break;
        case FmOp::bright:
            engineWrite(0x40 + modulator(c), cmd.a & 0x3F);
            break;
        default:
            break;
    }
}

void runCommand(int c) {
    ChannelRecord& ch = channels[c];
    if (ch.position >= ch.script.size()) {  // a script without an end stops at its last command
        freeChannel(c);
        return;
    }
    // The position moves on before the command runs, as the loops rely on it. The reference points
    // into the script, not the record, so it stays valid when the command frees the channel.
    const FmCommand& cmd = ch.script[ch.position++];
    switch (cmd.op) {
        case FmOp::wait:
            ch.wait = static_cast<uint16_t>(std::max<int16_t>(cmd.b, 0));
            break;
        case FmOp::glide:
            ch.glide = cmd.b;
            break;
        case FmOp::fade:
            ch.fade = cmd.b;
            break;
        case FmOp::repeat:
            runRepeat(ch, cmd.a);
            break;
        case FmOp::again:
            runAgain(ch);
            break;
        case FmOp::pulse:
            if (c == 0) {
                pulse.period = static_cast<uint16_t>(std::max<int16_t>(cmd.b, 1));
                pulse.countdown = pulse.period;
                pulse.on = true;
            }
            break;
        case FmOp::pulseOff:
            pulse.on = false;
            break;
        case FmOp::chain:
            // The chained effect is only set up here; its commands run when its channel's turn
            // comes. Channels advance in ascending order, so effect 10 on channel 4 starts its
            // voices on 5 and 6 in this same pass, while effect 19 on channel 8 gets its voice on
            // 7 one tick later.
            if (!startsOnChannel(cmd.a, c)) startEffect(cmd.a);  // never restarts itself
            break;
        case FmOp::hush:
            hushAll(c);
            break;
        // A header command met in mid-script ends the effect, just as end does.
        case FmOp::channel:
        case FmOp::end:
            freeChannel(c);
            break;
        default:
            runVoiceCommand(c, ch, cmd);
            break;
    }
}

// wait(3) lets the next three passes apply glide and fade, and the third of them goes straight on
// to the following commands. wait(0) doesn't pause at all. Commands run until one sets a wait, the
// channel is freed or the limit is reached; a script cut off by the limit resumes in the next
// pass.
void advanceChannel(int c) {
    ChannelRecord& ch = channels[c];
    if (!ch.active) return;
    if (ch.wait > 0) {
        applyTick(c);
        if (--ch.wait > 0) return;
    }
    for (int i = 0; i < kMaxCommandsPerPass && ch.active && ch.wait == 0; ++i) runCommand(c);
}

void startEffect(int n) {
    const std::span<const FmCommand> script = fmEffectScript(n);
    if (script.empty() || script[0].op != FmOp::channel || script[0].a >= kFmChannels) return;
    const int c = script[0].a;
    const auto priority = static_cast<uint8_t>(std::clamp<int16_t>(script[0].b, 0, 255));
    if (c == 0) pulse.on = false;
    ChannelRecord& ch = channels[c];
    // An equal priority replaces the running effect, so an effect can restart itself. A free
    // channel has priority 0 and accepts anything.
    if (priority < ch.priority) return;
    if (c != kNoVoice) silenceVoice(c, ch);
    const uint8_t keyOnBlock = ch.keyOnBlock;
    ch = ChannelRecord{};
    ch.keyOnBlock = keyOnBlock;
    ch.priority = priority;
    ch.script = script;
    // Skips the header, which has been used up here.
    ch.position = 1;
    ch.active = true;
    ch.startOrder = ++effectsStarted;
}

void runSequencer() {
    // Pairs with the release store in fmQueueEffect: every entry before this head is visible.
    // Effects queued during the pass wait for the next one.
    const uint8_t head = queueHead.load(std::memory_order_acquire);
    uint8_t tail = queueTail.load(std::memory_order_relaxed);
    while (tail != head) {
        startEffect(queue[tail].load(std::memory_order_relaxed));
        tail = (tail + 1) % kFmQueueSize;
    }
    queueTail.store(tail, std::memory_order_release);
    // All queued effects are started before any channel advances, which is why hushAll has to
    // compare start orders.
    for (int c = 0; c < kFmChannels; ++c) advanceChannel(c);
    uint16_t active = 0;  // after the pass: a hush on channel 9 frees the channels before it
    for (int c = 0; c < kFmChannels; ++c) {
        if (channels[c].active) active |= static_cast<uint16_t>(1u << c);
    }
    activeChannels.store(active, std::memory_order_release);
}

}  // namespace

void fmWrite(uint8_t reg, uint8_t value) {
    pacedWrite(reg, value, 6, 35);
}

// Detects the chip by its timer. With the timers stopped and their flags cleared, the top three
// status bits must read 0; after timer 1 has started from 0xFF and had time to overflow, they must
// read 0xC0. The timers are stopped again whatever the result.
bool fmProbe() {
    fmPort = kFmDefaultPort;
    fmWrite(4, 0x60);
    fmWrite(4, 0x80);
    const uint8_t first = plat::inPort(fmPort);
    fmWrite(2, 0xFF);
    fmWrite(4, 0x21);
    for (int i = 0; i < 200; ++i) plat::inPort(fmPort);
    const uint8_t second = plat::inPort(fmPort);
    fmWrite(4, 0x60);
    fmWrite(4, 0x80);
    return (first & 0xE0) == 0 && (second & 0xE0) == 0xC0;
}

void fmReset() {
    for (int reg = 1; reg <= 245; ++reg) fmWrite(static_cast<uint8_t>(reg), 0);
    fmWrite(4, 6);
    for (int v = 0; v < kVoices; ++v) {  // pitch-bend centre, no note
        fmWrite(static_cast<uint8_t>(0xA0 + v), 0);
        fmWrite(static_cast<uint8_t>(0xB0 + v), 0);
    }
    const FmInstrument& k = fmDefaultInstrument();
    for (int v = 0; v < kVoices; ++v) fmWrite(0x40 + carrier(v), k.carLevel);  // volume 127
    fmWrite(0xBD, 0);                                                          // melodic mode
    for (int v = 0; v < kVoices; ++v) loadInstrument(v, k, fmWrite);
    fmWrite(0xBD, 0);
    fmWrite(8, 0);
    fmWrite(1, 0x20);  // waveform selection on, every operator on the sine
    for (int v = 0; v < kVoices; ++v) {
        fmWrite(0xE0 + modulator(v), 0);
        fmWrite(0xE0 + carrier(v), 0);
    }
}

// Writes to the card directly and doesn't update the engine's stored key bytes.
void fmKeyOffAll() {
    for (int v = 0; v < kVoices; ++v) fmWrite(static_cast<uint8_t>(0xB0 + v), 0);
    fmWrite(0xBD, 0);  // the five percussion voices
}

void fmEngineInstall() {
    // The chip honours the instruments' wave bytes only with this bit set; the buzz, for one, uses
    // wave 1 on its carrier.
    engineWrite(1, 0x20);
    engineWrite(8, 0);
    engineWrite(0xBD, 0);
    for (int v = 0; v < kVoices; ++v) {
        engineWrite(0x40 + modulator(v), kSilentLevel);
        engineWrite(0x40 + carrier(v), kSilentLevel);
    }
    for (ChannelRecord& ch : channels) ch = ChannelRecord{};
    pulse = Pulse{};
    sequencerCountdown = kFmSequencerDivider;
    activeChannels.store(0);
    // Drops whatever was queued before the engine was there to play it.
    queueTail.store(queueHead.load());
    // The handler goes in only after the records, pulse and countdown are reset, since it uses
    // them from its first call.
    plat::setTimerInterrupt(fmEngineInterrupt);
    plat::outPort(kPitControl, kChannel0Square);
    plat::outPort(kPitCounter0, kFastDivisor & 0xFF);
    plat::outPort(kPitCounter0, kFastDivisor >> 8);
    plat::outPort(kPitControl, kChannel2Square);
    plat::outPort(kPitCounter2, 8);
    plat::outPort(kPitCounter2, 0);
    installed = true;
}

void fmEngineRemove() {
    plat::setTimerInterrupt(nullptr);
    plat::outPort(kPitControl, kChannel0Square);
    // A divisor of 0 counts as 65536, which brings back the usual 18.2 interrupts a second. The
    // card isn't written here, so a voice that is keyed on stays on.
    plat::outPort(kPitCounter0, 0);
    plat::outPort(kPitCounter0, 0);
    installed = false;
}

bool fmEngineInstalled() {
    return installed;
}

void fmQueueEffect(int8_t n) {
    // No full check: a seventeenth effect before the next pass wraps onto the first.
    const uint8_t head = queueHead.load(std::memory_order_relaxed);
    queue[head].store(n, std::memory_order_relaxed);
    // The head moves only after the entry is stored, and with release order, so the engine never
    // sees an index whose effect isn't there yet.
    queueHead.store((head + 1) % kFmQueueSize, std::memory_order_release);
    plat::soundQueued();
}

bool fmEngineBusy() {
    return queueHead.load() != queueTail.load() || activeChannels.load() != 0;
}

uint16_t fmEngineActiveChannels() {
    return activeChannels.load();
}

std::span<const FmCommand> fmEngineChannelScript(int c) {
    if (c < 0 || c >= kFmChannels || !channels[c].active) return {};
    return channels[c].script;
}

void fmEngineInterrupt() {
    // pulse(40) flips the key on every 40th interrupt, about every 46 ms. Only the key bit
    // changes, so the pitch stays put.
    if (pulse.on && --pulse.countdown == 0) {
        writeKey(0, channels[0], channels[0].keyOnBlock ^ kKeyOn);
        pulse.countdown = pulse.period;
    }
    if (--sequencerCountdown == 0) {
        sequencerCountdown = kFmSequencerDivider;
        runSequencer();
    }
    // The BIOS tick count keeps its own clock: no BIOS handler to pass every 48th interrupt to.
}
