// SPDX-License-Identifier: GPL-3.0-or-later
// The 320 x 200 plane, the video modes and the colours each mode shows the plane values in.
#include <algorithm>

#include "platform/platform_state.h"

namespace plat {
namespace detail {
namespace {

// Holds the plane's colours and turns plane values into the pixels a window shows. Drawing code
// writes the plane and marks rows, and the palette and mode setters raise coloursChanged.
// updateShownPicture uses up both marks: it converts the rows concerned, lays the arrow over them,
// compares them with the picture shown last and answers the rectangles that differ. convertPlane
// and overlayCursor do the same conversion for a whole picture without any comparison.
constexpr std::array<uint8_t, 16> kDefaultEgaRegisters{
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
constexpr std::array<uint32_t, 4> kCgaColours{0x000000, 0x55FFFF, 0xFF55FF, 0xFFFFFF};
constexpr uint32_t kMonoWhite = 0xFFFFFF;
constexpr uint32_t kAmberWhite = 0xFFD890;

// rgbRGB: bits 0-2 the primary blue, green, red (2/3 of full), bits 3-5 the secondary (1/3).
uint32_t egaRegisterColour(uint8_t reg) {
    uint32_t rgb = 0;
    for (int channel = 0; channel < 3; ++channel) {  // blue, green, red
        const int primary = (reg >> channel) & 1;
        const int secondary = (reg >> (channel + 3)) & 1;
        // Register 0x14 has primary red and secondary green set, which gives 0xAA5500, a brown.
        rgb |= static_cast<uint32_t>(primary * 0xAA + secondary * 0x55) << (8 * channel);
    }
    return rgb;
}

uint32_t vgaColour(const std::array<uint8_t, 48>& rgb, int index) {
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c) {
        const int v = rgb[index * 3 + c] & 63;
        // Scales 0-63 to 0-255, rounded to nearest: 42 becomes 170 and 63 becomes 255. Red is
        // taken first and so ends in the top byte.
        out = out << 8 | static_cast<uint32_t>((v * 255 + 31) / 63);
    }
    return out;
}

uint32_t monoInk() {
    return state().video.mode == VideoMode::hercules ? kAmberWhite : kMonoWhite;
}

// Half of each channel: one dot of a mono pair lit.
uint32_t halfOf(uint32_t rgb) {
    // The mask drops the bit each channel shifts into the one below it: 0xFFD890 becomes 0x7F6C48.
    return (rgb >> 1) & 0x7F7F7F;
}

}  // namespace

// Both palettes go back to the same 16 default colours whichever mode is set, and a picture that
// was switched off comes back on.
void resetColours(VideoMode mode) {
    VideoState& v = state().video;
    v.mode = mode;
    v.egaRegisters = kDefaultEgaRegisters;
    for (int i = 0; i < 16; ++i) {
        const uint32_t rgb = egaRegisterColour(kDefaultEgaRegisters[i]);
        for (int c = 0; c < 3; ++c) {
            // 8-bit levels go down to 6 bits, red first as vgaColour reads them: 0xAA becomes 42,
            // which vgaColour turns back into 170.
            v.vgaRgb[i * 3 + c] = static_cast<uint8_t>(((rgb >> (16 - 8 * c)) & 0xFF) * 63 / 255);
        }
    }
    v.enabled = true;
    v.coloursChanged = true;
}

int presentedWidth() {
    const VideoMode m = state().video.mode;
    return m == VideoMode::cgaMono || m == VideoMode::hercules ? 2 * kPlaneWidth : kPlaneWidth;
}

// The buffer must hold presentedWidth() times kPlaneHeight pixels. The arrow is not drawn here;
// overlayCursor adds it afterwards.
void convertPlane(uint32_t* pixels) {
    const VideoState& v = state().video;
    const int n = kPlaneWidth * kPlaneHeight;
    if (v.mode == VideoMode::cgaMono || v.mode == VideoMode::hercules) {
        const uint32_t ink = v.enabled ? monoInk() : 0;
        for (int i = 0; i < n; ++i) {
            const uint8_t p = v.plane[i];
            // Bit 1 is the left dot and bit 0 the right, so a plane value of 2 lights the left one
            // alone.
            pixels[2 * i] = (p & 2) ? ink : 0;
            pixels[2 * i + 1] = (p & 1) ? ink : 0;
        }
        return;
    }
    std::array<uint32_t, 256> lut{};
    for (int i = 0; i < 256; ++i) lut[i] = shownColour(static_cast<uint8_t>(i));
    for (int i = 0; i < n; ++i) pixels[i] = lut[v.plane[i]];
}

// The mouse arrow, hot spot top left: 'X' black outline, '.' white fill.
constexpr const char* kArrow[] = {
    "X       ", "XX      ", "X.X     ", "X..X    ", "X...X   ", "X....X  ",
    "X.....X ", "X......X", "X...XXXX", "X..X    ", "X.X     ", "XX      ",
};

// Must match the number of strings in kArrow, since it bounds the row index into that table.
constexpr int kArrowRows = 12;

// The arrow's part on plane row y, drawn over that row of a converted picture.
void overlayCursorRow(int y, uint32_t* line) {
    const MouseState& m = state().mouse;
    const int row = y - m.y;
    if (m.showCount != 0 || row < 0 || row >= kArrowRows) return;
    const int dotsPerPixel = presentedWidth() / kPlaneWidth;
    // Driver x runs 0-639 over 320 plane columns, so it is halved; y is already in plane rows.
    const int hotX = m.x / 2;
    for (int col = 0; col < 8; ++col) {
        const char c = kArrow[row][col];
        const int x = hotX + col;
        if (c == ' ' || x >= kPlaneWidth) continue;
        const uint32_t rgb = c == 'X' ? 0x000000 : 0xFFFFFF;
        for (int d = 0; d < dotsPerPixel; ++d) line[x * dotsPerPixel + d] = rgb;
    }
}

void overlayCursor(uint32_t* pixels) {
    const int width = presentedWidth();
    for (int y = 0; y < kPlaneHeight; ++y) overlayCursorRow(y, pixels + y * width);
}

namespace {

// Bottoms are exclusive: after a rectangle with bottom 10, a change in row 13 joins it and one in
// row 14 starts another.
constexpr int kJoinRows = 4;  // changed rows closer than this share a rectangle

// Row y changed in columns left..right-1: it joins the last rectangle when close to it (or
// when no more are allowed), else starts one.
void addChangedRow(ChangedRect* out, int& n, int maxRects, int left, int y, int right) {
    // Rows must arrive from top to bottom, because only the last rectangle is looked at. maxRects
    // must be at least 1: at 0 the first row would still be written to out[0].
    if (n > 0 && (y - out[n - 1].bottom < kJoinRows || n == maxRects)) {
        ChangedRect& r = out[n - 1];
        r.left = std::min(r.left, left);
        r.right = std::max(r.right, right);
        r.bottom = y + 1;
        return;
    }
    out[n++] = ChangedRect{left, y, right, y + 1};
}

// Writes `after` over `before` and adds the columns that differ, if any.
void takeRow(uint32_t* before, const uint32_t* after, int width, int y, ChangedRect* out, int& n,
             int maxRects) {
    int left = 0, right = width;
    while (left < width && before[left] == after[left]) ++left;
    // Past this return some column differs, which is what stops the search from the right without
    // a bounds check.
    if (left == width) return;
    while (before[right - 1] == after[right - 1]) --right;
    std::copy(after + left, after + right, before + left);
    addChangedRow(out, n, maxRects, left, y, right);
}

void convertRow(int y, uint32_t* line, const std::array<uint32_t, 256>& lut) {
    const VideoState& v = state().video;
    const uint8_t* in = v.plane.data() + y * kPlaneWidth;
    if (v.mode == VideoMode::cgaMono || v.mode == VideoMode::hercules) {
        const uint32_t ink = v.enabled ? monoInk() : 0;
        for (int x = 0; x < kPlaneWidth; ++x) {
            line[2 * x] = (in[x] & 2) ? ink : 0;
            line[2 * x + 1] = (in[x] & 1) ? ink : 0;
        }
        return;
    }
    for (int x = 0; x < kPlaneWidth; ++x) line[x] = lut[in[x]];
}

// The rows the arrow covers now (bottom exclusive; empty while hidden).
void arrowRows(int& top, int& bottom) {
    const MouseState& m = state().mouse;
    // A hidden arrow gives the empty range 0 to 0, so the row loops in updateShownPicture do
    // nothing for it.
    top = m.showCount == 0 ? std::clamp(m.y, 0, kPlaneHeight) : 0;
    bottom = m.showCount == 0 ? std::min(top + kArrowRows, kPlaneHeight) : 0;
}

}  // namespace

// Brings the kept picture up to date and answers how many rectangles of out were filled, in
// presented pixels, which are twice as wide as plane pixels in the mono modes. Rows marked but
// found equal to the kept picture yield no rectangle, so redrawing the same content costs a
// comparison and no repaint.
int updateShownPicture(ShownPicture& picture, bool everything, ChangedRect* out, int maxRects) {
    VideoState& v = state().video;
    const int width = presentedWidth();
    const bool all = everything || v.coloursChanged || picture.width != width;
    // Cleared only after being read into `all`; rowsDrawn is likewise copied before it is emptied,
    // so each mark is used by one call.
    v.coloursChanged = false;
    if (picture.width != width) picture.pixels.assign(static_cast<size_t>(width) * kPlaneHeight, 0);
    picture.width = width;
    picture.row.resize(width);
    std::array<bool, kPlaneHeight> rows = v.rowsDrawn;
    v.rowsDrawn.fill(false);
    int top = 0, bottom = 0;
    arrowRows(top, bottom);
    // The rows the arrow covered last time are redone to wipe it off, and those it covers now to
    // draw it, even if the plane did not change there.
    for (int y = picture.arrowTop; y < picture.arrowBottom; ++y) rows[y] = true;
    for (int y = top; y < bottom; ++y) rows[y] = true;
    picture.arrowTop = top;
    picture.arrowBottom = bottom;
    std::array<uint32_t, 256> lut{};
    for (int i = 0; i < 256; ++i) lut[i] = shownColour(static_cast<uint8_t>(i));
    int n = 0;
    for (int y = 0; y < kPlaneHeight; ++y) {
        if (!all && !rows[y]) continue;
        convertRow(y, picture.row.data(), lut);
        // The arrow goes onto the scratch row before the comparison, so an arrow that has not
        // moved counts as no change.
        overlayCursorRow(y, picture.row.data());
        takeRow(picture.pixels.data() + static_cast<size_t>(y) * width, picture.row.data(), width,
                y, out, n, maxRects);
    }
    // The caller wants the whole picture whatever differs, so the rectangles found are replaced by
    // one. The loop above was still needed to refresh the kept pixels.
    if (everything) {
        out[0] = ChangedRect{0, 0, width, kPlaneHeight};
        n = 1;
    }
    return n;
}

int findChangedRects(const uint32_t* before, const uint32_t* after, int width, int height,
                     ChangedRect* out, int maxRects) {
    // takeRow writes the new pixels over the old, so it works on a copy and the caller's picture
    // stays as it was.
    std::vector<uint32_t> copy(before, before + static_cast<size_t>(width) * height);
    int n = 0;
    for (int y = 0; y < height; ++y) {
        const size_t at = static_cast<size_t>(y) * width;
        takeRow(copy.data() + at, after + at, width, y, out, n, maxRects);
    }
    return n;
}

}  // namespace detail

uint8_t* videoPlane() {
    return detail::state().video.plane.data();
}

void markPlaneChanged() {
    detail::VideoState& v = detail::state().video;
    v.planeChanged = true;
    v.rowsDrawn.fill(true);
}

// Here bottom is inclusive, unlike in ChangedRect. Rows outside the plane are cut off: -5 to 3
// marks rows 0 to 3, and a range wholly outside marks nothing.
void markPlaneRowsChanged(int top, int bottom) {
    detail::VideoState& v = detail::state().video;
    top = std::max(top, 0);
    bottom = std::min(bottom, kPlaneHeight - 1);
    if (top > bottom) return;
    v.planeChanged = true;
    std::fill(v.rowsDrawn.begin() + top, v.rowsDrawn.begin() + bottom + 1, true);
}

// The plane is cleared along with the palettes, because the same plane value means another colour
// in another mode.
void setVideoMode(VideoMode mode) {
    detail::VideoState& v = detail::state().video;
    v.plane.fill(0);
    markPlaneChanged();
    detail::resetColours(mode);
}

VideoMode videoMode() {
    return detail::state().video.mode;
}

void setEgaPalette(std::span<const uint8_t, 16> registers) {
    detail::VideoState& v = detail::state().video;
    for (int i = 0; i < 16; ++i) v.egaRegisters[i] = registers[i] & 0x3F;
    v.coloursChanged = true;
}

void setVgaColours(std::span<const uint8_t, 48> rgb) {
    detail::VideoState& v = detail::state().video;
    for (int i = 0; i < 48; ++i) v.vgaRgb[i] = rgb[i] & 0x3F;
    v.coloursChanged = true;
}

void setVideoEnabled(bool on) {
    detail::VideoState& v = detail::state().video;
    // Setting the same state again must not raise coloursChanged, which would make the next update
    // convert all rows.
    if (v.enabled == on) return;
    v.enabled = on;
    v.coloursChanged = true;
}

// One colour for each plane value, even in the mono modes where the window shows two dots. Bits
// above those the mode uses are ignored, so in EGA mode 0x12 shows as 2.
uint32_t shownColour(uint8_t planeValue) {
    const detail::VideoState& v = detail::state().video;
    if (!v.enabled) return 0;
    switch (v.mode) {
        case VideoMode::text:
            return 0;
        case VideoMode::ega:
            return detail::egaRegisterColour(v.egaRegisters[planeValue & 15]);
        case VideoMode::vga:
            return detail::vgaColour(v.vgaRgb, planeValue & 15);
        case VideoMode::cga4:
            return detail::kCgaColours[planeValue & 3];
        case VideoMode::cgaMono:
        case VideoMode::hercules: {
            // A plane pixel is two dots; at plane resolution it shows as their mix.
            const uint32_t half = detail::halfOf(detail::monoInk());
            // Values 1 and 2 both light one dot and look the same here, though convertPlane puts
            // that dot on different sides.
            const int lit = ((planeValue >> 1) & 1) + (planeValue & 1);
            return lit == 2 ? detail::monoInk() : lit == 1 ? half : 0;
        }
    }
    return 0;
}

}  // namespace plat
