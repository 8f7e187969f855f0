// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and shutdown of the sound drivers: the FM card if it answers its probe, else the
// speaker driver. Only one of the two is ever active.
#include "core/settings.h"
#include "sound/sound.h"
#include "sound/sound_drivers.h"

namespace {

volatile int loopCounter = 0;

void emptyLoop() {
    for (int i = 0; i < 10000; ++i) loopCounter = i;
}

}  // namespace

int16_t initSound() {
    if (fmProbe()) {
        fmReset();
        shellState.fmPresent = 1;
    } else {
        shellState.fmPresent = 0;
        speakerDriverInstall();
    }
    return shellState.fmPresent;
}

void shutdownSound() {
    silenceSound();
    if (shellState.fmPresent) {
        if (!fmEngineInstalled()) return;
        fmEngineRemove();
        // The silence just queued may not have had its sequencer pass; key the voices off here
        // so that no note outlives the engine.
        fmKeyOffAll();
        return;
    }
    // Two empty loops, as long as the silence sequence needs to get under way.
    emptyLoop();
    emptyLoop();
    speakerDriverRemove();
}
