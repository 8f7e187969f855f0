// SPDX-License-Identifier: GPL-3.0-or-later
// Screenshots: the plane in the colours it is shown in, as a PNG.
#include <array>
#include <vector>

#include "platform/platform_state.h"

namespace plat::detail {

bool writePlanePng(const std::string& path) {
    std::vector<uint8_t> rgb(static_cast<size_t>(kPlaneWidth) * kPlaneHeight * 3);
    const auto& plane = state().video.plane;
    std::array<uint32_t, 256> lut{};
    for (int i = 0; i < 256; ++i) lut[i] = shownColour(static_cast<uint8_t>(i));
    for (size_t i = 0; i < plane.size(); ++i) {
        const uint32_t c = lut[plane[i]];
        rgb[i * 3] = static_cast<uint8_t>(c >> 16);
        rgb[i * 3 + 1] = static_cast<uint8_t>(c >> 8);
        rgb[i * 3 + 2] = static_cast<uint8_t>(c);
    }
    return writePng(path, PngImage{kPlaneWidth, kPlaneHeight, 3, rgb.data(), 0.0});
}

}  // namespace plat::detail
