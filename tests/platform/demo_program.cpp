// SPDX-License-Identifier: GPL-3.0-or-later
// A small program on the platform alone, for end-to-end checks of both backends: it draws
// colour bars, shows the mouse cursor and waits at its "screen" the way the game does (one
// poll, idle when nothing came). Keys: Esc ends (status 0), 's' spins without idling (the
// watchdog's case), 'p' cycles the palette, any other key is traced. A click paints a dot.
#include <array>

#include "platform/platform.h"
#include "platform/runner.h"

namespace {

void drawBars() {
    uint8_t* plane = plat::videoPlane();
    for (int y = 0; y < plat::kPlaneHeight; ++y) {
        for (int x = 0; x < plat::kPlaneWidth; ++x) plane[y * plat::kPlaneWidth + x] = x / 20;
    }
    plat::markPlaneChanged();
}

void cyclePalette(int shift) {
    std::array<uint8_t, 16> regs{};
    const uint8_t standard[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                  0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
    for (int i = 0; i < 16; ++i) regs[i] = standard[(i + shift) % 16];
    plat::setEgaPalette(regs);
}

void demo() {
    plat::setVideoMode(plat::VideoMode::ega);
    plat::mouseReset();
    plat::mouseShowCursor();
    drawBars();
    plat::TraceEvent("start").num("display", 4).emit();
    int shift = 0;
    for (;;) {
        if (plat::keyAvailable()) {
            const uint16_t key = plat::readKey();
            plat::TraceEvent("key").num("word", key).emit();
            if ((key & 0xFF) == 27) return;
            if ((key & 0xFF) == 's') {
                for (;;) plat::keyAvailable();
            }
            if ((key & 0xFF) == 'p') cyclePalette(++shift);
            continue;
        }
        const plat::MouseStatus m = plat::mouseStatus();
        if (m.buttons & 1) {
            plat::videoPlane()[m.y * plat::kPlaneWidth + m.x / 2] = 15;
            plat::markPlaneChanged();
        }
        plat::idle();
    }
}

}  // namespace

int main(int argc, char** argv) {
    return plat::runMain(argc, argv, demo);
}
