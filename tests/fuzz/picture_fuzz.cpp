// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the picture painter: any bytes, read into a picture block, shown with a palette
// variant on an EGA, a VGA or a CGA display. A damaged picture must be refused, never read
// past its block.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/runner.h"
#include "shell/shell_state.h"
#include "toolkit/resources/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static plat::HeadlessSession session;
    // As loadResource does: the file read into a fixed block, cut at its end.
    const BlockHolder block = allocNamed("Fuzz.pak", kPictureBlockSize);
    if (!block) return 0;
    std::copy_n(data, std::min(size, block->size()), block->bytes.begin());
    // The same bytes in a block of their own size, so a read past the file is caught too.
    const BlockHolder exact = allocNamed("Fuzz.pak", std::min(size, kPictureBlockSize));
    if (!exact) return 0;
    std::copy_n(data, exact->size(), exact->bytes.begin());
    // The display and the variant come from the input's length, so every combination is
    // reached without painting each input six times.
    const int16_t displays[] = {4, 3, 2};
    const int16_t display = displays[size % 3];
    shellState.displayCode = display;
    tkSetDisplay(static_cast<uint8_t>(display));
    const int variant = static_cast<int>(size / 3 % 2);
    showPicture(block.get(), variant);
    showPicture(exact.get(), variant);
    return 0;
}
