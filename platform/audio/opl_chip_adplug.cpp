// SPDX-License-Identifier: GPL-3.0-or-later
// The FM chip emulated by AdPlug's CEmuopl, as an OPL2.
#include <adplug/emuopl.h>

#include "platform/audio/opl_chip.h"

namespace plat::hw {

// Backs the opaque chip handle of opl_chip.h with an AdPlug emulator, so callers hold only a
// pointer whose deleter runs here, where the type is complete.
struct OplChip {
    // The two flags ask for 16-bit samples and no stereo, matching the one int16_t per sample that
    // renderOplChip's buffer holds.
    explicit OplChip(int sampleRate) : emulator(sampleRate, true, false) {}
    CEmuopl emulator;
};

void OplChipDeleter::operator()(OplChip* chip) const {
    delete chip;
}

bool oplChipAvailable() {
    return true;
}

OplChipPointer makeOplChip(int sampleRate) {
    OplChipPointer chip(new OplChip(sampleRate));
    chip->emulator.settype(Copl::TYPE_OPL2);
    chip->emulator.init();
    return chip;
}

void writeOplChip(OplChip& chip, uint8_t reg, uint8_t value) {
    chip.emulator.write(reg, value);
}

void renderOplChip(OplChip& chip, int16_t* out, int n) {
    chip.emulator.update(out, n);
}

}  // namespace plat::hw
