// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes image collections: any bytes taken as a collection (and as its masks) are drawn,
// converted for CGA and moved as the animation holder's sprite. Bad offsets, sizes and counts
// must be refused, never read past the block.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/runner.h"
#include "shell/shell_state.h"
#include "toolkit/resources/resources.h"

namespace {

void drawEvery(const NamedBlock* images) {
    for (int index = 0; index <= 3; ++index) {
        drawImage(images, index, 100, 60);
        drawImage(images, index, -3, 195);
        drawImageConverted(images, index, 40, 40, kShipImagesSize);
    }
}

void animate(const NamedBlock* images) {
    holderFrames = 3;
    holderLeftMargin = holderTopMargin = 4;
    if (reserveHolder() && openHolder(images, images, 1, true)) {
        for (int step = 0; step < 4; ++step) {
            placeHolder(static_cast<int16_t>(300 + 4 * step), static_cast<int16_t>(-2 + 2 * step),
                        step);
            updateHolder();
        }
        jumpHolder(10, 10);
        updateHolder();
        hideHolder();
        updateHolder();
    }
    closeHolder();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static plat::HeadlessSession session;
    if (size >= 65536) return 0;
    const BlockHolder images = allocNamed("fuzz.cmb", size);
    if (!images) return 0;
    std::copy_n(data, size, images->bytes.begin());
    const int16_t display = size % 2 ? 2 : 4;  // CGA: converted images and holder
    shellState.displayCode = display;
    tkSetDisplay(static_cast<uint8_t>(display));
    drawEvery(images.get());
    animate(images.get());
    return 0;
}
