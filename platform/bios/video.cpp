// The 320 x 200 plane, the video modes and the colours each mode shows the plane values in.
#include <algorithm>

#include "platform/platform_state.h"

namespace plat {
namespace detail {
namespace {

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
        rgb |= static_cast<uint32_t>(primary * 0xAA + secondary * 0x55) << (8 * channel);
    }
    return rgb;
}

uint32_t vgaColour(const std::array<uint8_t, 48>& rgb, int index) {
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c) {
        const int v = rgb[index * 3 + c] & 63;
        out = out << 8 | static_cast<uint32_t>((v * 255 + 31) / 63);
    }
    return out;
}

uint32_t monoInk() {
    return state().video.mode == VideoMode::hercules ? kAmberWhite : kMonoWhite;
}

// Half of each channel: one dot of a mono pair lit.
uint32_t halfOf(uint32_t rgb) {
    return (rgb >> 1) & 0x7F7F7F;
}

}  // namespace

void resetColours(VideoMode mode) {
    VideoState& v = state().video;
    v.mode = mode;
    v.egaRegisters = kDefaultEgaRegisters;
    for (int i = 0; i < 16; ++i) {
        const uint32_t rgb = egaRegisterColour(kDefaultEgaRegisters[i]);
        for (int c = 0; c < 3; ++c) {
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

void convertPlane(uint32_t* pixels) {
    const VideoState& v = state().video;
    const int n = kPlaneWidth * kPlaneHeight;
    if (v.mode == VideoMode::cgaMono || v.mode == VideoMode::hercules) {
        const uint32_t ink = v.enabled ? monoInk() : 0;
        for (int i = 0; i < n; ++i) {
            const uint8_t p = v.plane[i];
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

void overlayCursor(uint32_t* pixels) {
    const MouseState& m = state().mouse;
    if (m.showCount != 0) return;
    const int width = presentedWidth();
    const int dotsPerPixel = width / kPlaneWidth;
    const int hotX = m.x / 2, hotY = m.y;
    for (int row = 0; row < 12; ++row) {
        const int y = hotY + row;
        if (y >= kPlaneHeight) break;
        for (int col = 0; col < 8; ++col) {
            const char c = kArrow[row][col];
            const int x = hotX + col;
            if (c == ' ' || x >= kPlaneWidth) continue;
            const uint32_t rgb = c == 'X' ? 0x000000 : 0xFFFFFF;
            for (int d = 0; d < dotsPerPixel; ++d) pixels[y * width + x * dotsPerPixel + d] = rgb;
        }
    }
}

}  // namespace detail

uint8_t* videoPlane() {
    return detail::state().video.plane.data();
}

void markPlaneChanged() {
    detail::state().video.planeChanged = true;
}

void setVideoMode(VideoMode mode) {
    detail::VideoState& v = detail::state().video;
    v.plane.fill(0);
    v.planeChanged = true;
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
    if (v.enabled == on) return;
    v.enabled = on;
    v.coloursChanged = true;
}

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
            const int lit = ((planeValue >> 1) & 1) + (planeValue & 1);
            return lit == 2 ? detail::monoInk() : lit == 1 ? half : 0;
        }
    }
    return 0;
}

}  // namespace plat
