// SPDX-License-Identifier: GPL-3.0-or-later
// Display modes, palettes, start and stop, the cursor and keyboard commands, and the tone and
// delay helpers.
#include <algorithm>

#include "platform/platform.h"
#include "toolkit/toolkit_internal.h"

bool tkMenuDrawing = false;
bool tkMenuDimmed = false;
bool tkKeyboardMenuActive = false;
TkMenuColors tkMenuColors = kTkDefaultMenuColors;

namespace tk {

namespace {

// The Toolkit's standard 16 colours for VGA, as 6-bit red, green, blue.
constexpr std::array<uint8_t, 48> kStandardVgaColours = {
    0,  0,  0,  0,  0,  42, 0,  42, 0,  0,  42, 42, 42, 0,  0,  42, 0,  42, 42, 21, 0,  42, 42, 42,
    21, 21, 21, 21, 21, 63, 21, 63, 21, 21, 63, 63, 63, 21, 21, 63, 21, 63, 63, 63, 21, 63, 63, 63};

plat::VideoMode modeForCode(uint8_t code) {
    switch (code) {
        case 0:
            return plat::VideoMode::cgaMono;
        case 1:
            return plat::VideoMode::hercules;
        case 2:
            return plat::VideoMode::cga4;
        case 3:
            return plat::VideoMode::vga;
        default:
            return plat::VideoMode::ega;
    }
}

bool egaDisplay() {
    return state.drawingCode >= 4;
}
bool vgaDisplay() {
    return state.drawingCode == 3;
}

plat::VideoMode biosModeAtSetDisplay = plat::VideoMode::text;

}  // namespace

void setDisplay(const void* args, uint16_t& result) {
    const auto* a = static_cast<const TkCodeArgs*>(args);
    if (!a) return;
    biosModeAtSetDisplay = plat::videoMode();
    state.displayCode = a->value;
    state.drawingCode = a->value == 0 ? 2 : a->value;
    plat::setVideoMode(modeForCode(a->value));
    state.port = state.defaultPort;
    result = state.drawingCode;
}

void open(const void*, uint16_t&) {
    plat::mouseReset();
    plat::mouseSetRange(0, 639, 0, 199);
    tkMenuColors = kTkDefaultMenuColors;
}

void close(const void*, uint16_t&) {
    plat::mouseReset();
    plat::setVideoMode(plat::VideoMode::text);
}

void setPalette(const void* args, uint16_t&) {
    if (egaDisplay()) {
        const auto* a = static_cast<const TkConstBufferArgs*>(args);
        if (a && a->buffer.size() >= 16) plat::setEgaPalette(a->buffer.first<16>());
    } else if (vgaDisplay()) {
        plat::setVgaColours(kStandardVgaColours);
    } else {
        plat::setVideoEnabled(true);
    }
}

void blackPalette(const void*, uint16_t&) {
    if (egaDisplay()) {
        plat::setEgaPalette(std::array<uint8_t, 16>{});
    } else if (vgaDisplay()) {
        plat::setVgaColours(std::array<uint8_t, 48>{});
    } else {
        plat::setVideoEnabled(false);
    }
}

void resetPalette(const void*, uint16_t&) {
    if (vgaDisplay()) plat::setVgaColours(kStandardVgaColours);
}

void setVgaColors(const void* args, uint16_t&) {
    const auto* a = static_cast<const TkConstBufferArgs*>(args);
    if (!a || a->buffer.size() < 48 || !vgaDisplay()) return;
    std::array<uint8_t, 48> intensities{};
    std::transform(a->buffer.begin(), a->buffer.begin() + 48, intensities.begin(),
                   [](uint8_t b) { return static_cast<uint8_t>(b & 0x3F); });
    plat::setVgaColours(intensities);
}

// No Hercules card exists behind the platform.
void detectHercules(const void*, uint16_t& result) {
    result = 0;
}

void showCursor(const void*, uint16_t&) {
    if (!tkKeyboardMenuActive) plat::mouseShowCursor();
}

void hideCursor(const void*, uint16_t&) {
    if (!tkKeyboardMenuActive) plat::mouseHideCursor();
}

void hideCursorFlag(const void*, uint16_t&) {
    plat::mouseHideCursor();
    state.cursorFlag = true;
}

void keyAvailable(const void*, uint16_t& result) {
    result = plat::keyAvailable() ? 1 : 0;
}

ScreenTouch::ScreenTouch() {
    plat::mouseHideCursor();
}

ScreenTouch::~ScreenTouch() {
    plat::mouseShowCursor();
}

}  // namespace tk

// ---------------------------------------------------------------------------------------------
// Tone and delay helpers

namespace {

constexpr uint16_t kTimerChannel2 = 0x42;
constexpr uint16_t kTimerControl = 0x43;
constexpr uint16_t kSpeakerGate = 0x61;
constexpr uint8_t kSpeakerBits = 0x03;  // timer 2 gate and speaker data

uint8_t rememberedGate = 0;
uint32_t delayCalibration = 0;  // 1 once calibrateDelay has run: delayLoop counts hundredths

}  // namespace

void speakerOn(uint16_t divisor) {
    plat::outPort(kTimerControl, 0xB6);
    plat::outPort(kTimerChannel2, static_cast<uint8_t>(divisor & 0xFF));
    plat::outPort(kTimerChannel2, static_cast<uint8_t>(divisor >> 8));
    rememberedGate = plat::inPort(kSpeakerGate);
    plat::outPort(kSpeakerGate, static_cast<uint8_t>(rememberedGate | kSpeakerBits));
}

void speakerOff() {
    plat::outPort(kSpeakerGate, static_cast<uint8_t>(rememberedGate & ~kSpeakerBits));
}

// A PC of the program's time counted to n twice in about n / 4 milliseconds. Here the wait is
// that long on every machine; once calibrated, n counts hundredths of a second as the
// calibrated loop did.
void delayLoop(uint16_t n) {
    plat::idleFor(delayCalibration ? uint32_t{n} * 10u : (n + 3u) / 4u);
}

namespace {

int hundredthsNow() {
    const plat::DosTime t = plat::dosGetTime();
    return ((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths;
}

}  // namespace

// The original measured its loop against the DOS clock; here the pause is timed already, so
// calibrating only switches delayLoop to counting hundredths of a second. The clock is still
// read so that a DOS clock that does not move is noticed: then nothing changes.
void calibrateDelay() {
    const int start = hundredthsNow();
    plat::idleFor(20);
    delayCalibration = hundredthsNow() != start ? 1u : 0u;
}
