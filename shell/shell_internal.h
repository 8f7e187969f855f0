// SPDX-License-Identifier: GPL-3.0-or-later
// What the shell's own files share: drawing helpers and the parts of the program the main
// screen offers only once they exist.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/translate.h"
#include "toolkit/toolkit.h"

namespace shell {

// Whether record files (choosing, viewing, deleting) are in the build; without them their menu
// items stay dimmed.
constexpr bool kRecordFilesAvailable = true;

constexpr int16_t kYourDataSubject = 8;
constexpr int16_t kFractionsSubject = 5;
constexpr int16_t kReviewSubject = 6;
constexpr int16_t kTopLevel = 6;
constexpr int16_t kHorizontalFormat = 3;

// A solid fill: the EGA-class colour, or the CGA-class pattern byte.
inline std::array<uint8_t, 8> solidColour(uint8_t egaColour, uint8_t cgaByte) {
    if (!tkCgaClass()) return tkSolidPattern(egaColour);
    std::array<uint8_t, 8> p;
    p.fill(cgaByte);
    return p;
}

// The text colour of the status line and the Help label.
inline uint8_t statusTextColour() {
    return tkCgaClass() ? 0x0F : 0xF8;
}

// Puts the choice of a menu and item into the word tkMenuSelect reports.
constexpr uint16_t menuChoice(int16_t menu, int16_t item) {
    return static_cast<uint16_t>((menu & 0xFF) | (item << 8));
}

// A fatal message as it ends on the screen (the catalogs hold it without the line's end).
inline std::string withNewline(const char* message) {
    return std::string(message) + "\n";
}

// The fatal message of a start-up picture that cannot be shown.
inline std::string pictureFailedMessage(const char* file) {
    return withNewline(
        formatMessage(tr("Can't show %s: the file is missing or damaged."), file).c_str());
}

// The messages shared by several commands.
void showOkBox(int x, int y, const char* const* lines, int count, uint16_t align);

}  // namespace shell
