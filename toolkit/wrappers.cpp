// SPDX-License-Identifier: GPL-3.0-or-later
// One wrapper per command: build the argument block, issue the command, answer the result.
#include "toolkit/toolkit_internal.h"

namespace {

// A null block marks a command that takes no arguments, so this form only suits routines that
// never read args.
uint16_t issue(uint16_t command) {
    return tkCommand(command, nullptr);
}

// The block lives in the caller's full expression, so its address is good only until the command
// returns; spans and pointers inside it still refer to the caller's memory. The type is lost in
// the const void*, so the compiler cannot catch an Args that differs from the struct the command's
// routine reads.
template <typename Args>
uint16_t issue(uint16_t command, const Args& args) {
    return tkCommand(command, &args);
}

uint16_t issueCode(uint16_t command, uint8_t value) {
    return issue(command, TkCodeArgs{value});
}

// Whether x and y are a position or a distance depends on the command alone; the block is the
// same.
uint16_t issuePoint(uint16_t command, int16_t x, int16_t y) {
    return issue(command, TkPointArgs{x, y});
}

}  // namespace

uint16_t tkSetDisplay(uint8_t displayCode) {
    return issueCode(kTkSetDisplay, displayCode);
}
void tkOpen() {
    // The answer is dropped because a command without a result leaves the cell as it was, so the
    // value could belong to an earlier command.
    issue(kTkOpen);
}
void tkClose() {
    issue(kTkClose);
}
void tkSetPalette(std::span<const uint8_t, 16> palette) {
    // The fixed extent makes the compiler insist on 16 bytes; inside the block it becomes an
    // ordinary span with a run-time size.
    issue(kTkSetPalette, TkConstBufferArgs{palette});
}
void tkBlackPalette() {
    issue(kTkBlackPalette);
}
void tkResetPalette() {
    issue(kTkResetPalette);
}
void tkSetVgaColors(std::span<const uint8_t, 48> rgb) {
    issue(kTkSetVgaColors, TkConstBufferArgs{rgb});
}
uint16_t tkDetectHercules() {
    return issue(kTkDetectHercules);
}
void tkSetWorkBuffer(std::span<uint8_t> buffer) {
    issue(kTkSetWorkBuffer, TkBufferArgs{buffer});
}
uint16_t tkPrintScreen() {
    return issue(kTkPrintScreen);
}

void tkSetPort(const TkPort* port) {
    // The caller's record is itself the argument block. Passing port through issue would hand over
    // the address of the pointer instead of the record.
    tkCommand(kTkSetPort, port);
}
void tkGetPort(TkPort* port) {
    // Here the block is the output: the record is filled through a const void*, so port must point
    // to a TkPort that is not itself const.
    tkCommand(kTkGetPort, port);
}
void tkGetDefaultPort(TkPort* port) {
    tkCommand(kTkGetDefaultPort, port);
}
void tkSetPortFrame(const TkPortFrame* frame) {
    tkCommand(kTkSetPortFrame, frame);
}
void tkPenMode(uint8_t mode) {
    issueCode(kTkPenMode, mode);
}
void tkPenPattern(std::span<const uint8_t, 8> pattern) {
    issue(kTkPenPattern, TkConstBufferArgs{pattern});
}
void tkPenSize(uint8_t width, uint8_t height) {
    issue(kTkPenSize, TkPenSizeArgs{width, height});
}
void tkTextColor(uint8_t colour) {
    issueCode(kTkTextColor, colour);
}
void tkTextInverse(uint8_t value) {
    // There is no separate command for this. With ink in the high nibble, 0x7F gives 0x0F, ink 0
    // on paper 15; any other value gives 0xF0, ink 15 on paper 0.
    issueCode(kTkTextColor, value == 0x7F ? 0x0F : 0xF0);
}
void tkSetPortSpare(uint16_t value) {
    issue(kTkSetPortSpare, TkWordArgs{value});
}
void tkMove(int16_t dx, int16_t dy) {
    issuePoint(kTkMove, dx, dy);
}
void tkMoveTo(int16_t x, int16_t y) {
    issuePoint(kTkMoveTo, x, y);
}
void tkNop() {
    issue(kTkNop);
}

uint16_t tkLine(int16_t dx, int16_t dy) {
    return issuePoint(kTkLine, dx, dy);
}
uint16_t tkLineTo(int16_t x, int16_t y) {
    return issuePoint(kTkLineTo, x, y);
}
void tkPaintRect(const TkRect* rect) {
    tkCommand(kTkPaintRect, rect);
}
void tkFrameRect(const TkRect* rect) {
    tkCommand(kTkFrameRect, rect);
}
uint16_t tkPenInRect(const TkRect* rect) {
    return tkCommand(kTkPenInRect, rect);
}
void tkDrawBitmap(const TkBitmap* bitmap) {
    tkCommand(kTkDrawBitmap, bitmap);
}
void tkDrawBitmapKeyed(const TkBitmap* bitmap) {
    tkCommand(kTkDrawBitmapKeyed, bitmap);
}
void tkSetBitmapSource(std::span<const uint8_t> segment) {
    issue(kTkSetBitmapSource, TkConstBufferArgs{segment});
}
void tkSetBitmapDest(std::span<uint8_t> segment) {
    // Unlike the bitmap source, this span is writable, since off-screen ports draw into it.
    issue(kTkSetBitmapDest, TkBufferArgs{segment});
}
void tkSetKeyColor(uint8_t colour) {
    issueCode(kTkSetKeyColor, colour);
}
void tkSaveRect(const TkRect* rect) {
    tkCommand(kTkSaveRect, rect);
}
void tkRestoreRect(const TkRect* rect) {
    tkCommand(kTkRestoreRect, rect);
}
void tkSetSaveBuffer(std::span<uint8_t> buffer) {
    issue(kTkSetSaveBuffer, TkBufferArgs{buffer});
}
void tkSetRestoreBuffer(std::span<const uint8_t> buffer) {
    issue(kTkSetRestoreBuffer, TkConstBufferArgs{buffer});
}
void tkConvertToCga(std::span<const uint8_t> source, std::span<uint8_t> destination) {
    issue(kTkConvertToCga, TkConvertArgs{source, destination});
}
void tkUnpackBitmap(std::span<const uint8_t> source, std::span<uint8_t> destination,
                    uint16_t length) {
    issue(kTkUnpackBitmap, TkUnpackArgs{source, destination, length});
}

void tkDrawText(const char* text) {
    // No length travels with the pointer, so the terminating NUL is the only end mark.
    issue(kTkDrawText, TkTextArgs{text});
}
uint16_t tkTextWidth(const char* text) {
    return issue(kTkTextWidth, TkTextArgs{text});
}

void tkShowPicture(std::span<const uint8_t> picture) {
    issue(kTkShowPicture, TkConstBufferArgs{picture});
}
uint16_t tkShowPictureFile(int handle) {
    return issue(kTkShowPictureFile, TkFileArgs{handle});
}
void tkShowPictureCga(std::span<const uint8_t> egaPicture) {
    issue(kTkShowPictureCga, TkConstBufferArgs{egaPicture});
}

void tkShowCursor() {
    issue(kTkShowCursor);
}
void tkHideCursor() {
    issue(kTkHideCursor);
}
void tkHideCursorFlag() {
    issue(kTkHideCursorFlag);
}
uint16_t tkKeyAvailable() {
    return issue(kTkKeyAvailable);
}
