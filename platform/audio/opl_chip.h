// SPDX-License-Identifier: GPL-3.0-or-later
// Platform-internal: the FM chip's sound, an emulated YM3812 (on the desktop AdPlug's CEmuopl,
// the MAME model). The browser's build has no FM synthesis: there the card is left out.
#pragma once

#include <cstdint>
#include <memory>

namespace plat::hw {

struct OplChip;
struct OplChipDeleter {
    void operator()(OplChip* chip) const;
};
using OplChipPointer = std::unique_ptr<OplChip, OplChipDeleter>;

// Whether this build can emulate the chip; without, the machine has no FM card.
bool oplChipAvailable();
// A chip just powered on, rendering at `sampleRate`; null without emulation.
OplChipPointer makeOplChip(int sampleRate);
void writeOplChip(OplChip& chip, uint8_t reg, uint8_t value);
// Renders n mono samples.
void renderOplChip(OplChip& chip, int16_t* out, int n);

}  // namespace plat::hw
