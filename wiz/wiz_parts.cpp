// Template parts shared by the dialogs: rectangle frames and the arrow buttons' pictures.
#include "wiz/wiz.h"

namespace {
int16_t i16(int value) {
    return static_cast<int16_t>(value);
}
}  // namespace

// Builds a closed outline of five points, the last repeating the first. The shape points at this
// object's own array and the result points at its shape member, so the frame must stay in place
// while the shape is in use.
WizShape* WizFrame::set(int left, int top, int right, int bottom, WizShape* next) {
    points[0] = {i16(left), i16(top)};
    points[1] = {i16(right), i16(top)};
    points[2] = {i16(right), i16(bottom)};
    points[3] = {i16(left), i16(bottom)};
    points[4] = points[0];
    shape = WizShape{0, 0, kWizNormalColour, 0, kTkCopy, 5, points, next, 1, 1};
    return &shape;
}

WizShape* setWizDoubleFrame(WizFrame& outer, WizFrame& inner, int width, int height,
                            WizShape* next) {
    // The inner frame is built first because the outer one links to it. A width of 100 and a
    // height of 50 give corners (0,0)-(100,49) outside and (2,2)-(98,47) inside.
    WizShape* in = inner.set(2, 2, width - 2, height - 3, next);
    return outer.set(0, 0, width, height - 1, in);
}

void WizArrowPicture::build(bool pointsUp, bool cga) {
    static const char* const kRowsUp[] = {"...#...", "..###..", ".#####.",
                                          "#######", "..###..", "..###.."};
    const int perByte = cga ? 4 : 2;
    const int bits = 8 / perByte;
    const int rowBytes = 8 / perByte;
    const uint8_t paper = cga ? 3 : 15;
    pixels.fill(0);
    for (int y = 0; y < 6; ++y) {
        // The down arrow is the same rows read from the bottom up.
        const char* row = kRowsUp[pointsUp ? y : 5 - y];
        for (int x = 0; x < 8; ++x) {
            // Column 7 only pads the row to whole bytes and takes the paper value.
            const uint8_t value = (x < 7 && row[x] == '#') ? 0 : paper;
            // The leftmost pixel goes in the highest bits: x = 1 shifts by 4 with four pixels per
            // byte and by 0 with two.
            const int shift = 8 - bits * (x % perByte + 1);
            pixels[static_cast<size_t>(y * rowBytes + x / perByte)] |=
                static_cast<uint8_t>(value << shift);
        }
    }
    bitmap = TkBitmap{0, 0, 0, static_cast<uint8_t>(rowBytes), 0, 0, 7, 6};
    picture = WizPicture{
        &bitmap, std::span<const uint8_t>(pixels.data(), 6 * rowBytes), kTkCopy, 3, 2, nullptr};
}
