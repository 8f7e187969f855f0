// SPDX-License-Identifier: GPL-3.0-or-later
// The zapping phase: ten pieces of litter drift from right to left across the play area, the
// pupil aims the scope with the arrow keys and fires with any character key until the charge
// is spent or nothing is left to zap.
#include <array>

#include "core/settings.h"
#include "drills/drill_engine.h"
#include "drills/laser/trash_items.h"
#include "drills/laser/trash_zapper.h"
#include "platform/platform.h"
#include "sound/sound.h"
#include "toolkit/input/events.h"
#include "toolkit/toolkit.h"
#include "wiz/wiz.h"

namespace {

constexpr int16_t kBeamY = 125;
// For about a second after the laser runs out, shots still being pressed act on nothing that
// follows (the next answer, the scoreboard).
constexpr uint32_t kAfterShotsTicks = 19;
constexpr uint32_t kBeamFlashMs = 40;

// What one phase holds: its pictures, its speaker sounds, the litter and the scope.
struct Phase {
    ImageCollection trash;
    ImageCollection hot;
    SpeakerSounds sounds;
    TrashItem items[kTrashItems]{};
    Scope scope;
    bool cga = false;
};

constexpr std::array<SoundPair, 2> kPhaseSounds = {sound_effect::kLaserShot, sound_effect::kZap};

bool loadPhase(Phase& phase, ArtFailure& failure) {
    phase.trash = loadFrames("trash.cmb", kTrashSize, kTrashKinds, failure);
    phase.hot = loadFrames("hot.cmb", kTrashSize, kTrashKinds, failure);
    laserButton = loadFrames("button.cmb", kButtonSize, kButtonCharged, failure);
    const bool soundsReady = phase.sounds.prepare(kPhaseSounds, SpeakerSounds::OnFailure::goOn);
    return phase.trash && phase.hot && laserButton && soundsReady;
}

void freePhase(Phase& phase) {
    phase.trash.reset();
    phase.hot.reset();
    laserButton.reset();
    phase.sounds.release();
}

std::array<uint8_t, 8> patternOf(uint8_t byte) {
    std::array<uint8_t, 8> pattern;
    pattern.fill(byte);
    return pattern;
}

void paintBlack(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    tkPenMode(kTkCopy);
    tkPenPattern(patternOf(0));
    const TkRect rect{left, top, right, bottom};
    tkPaintRect(&rect);
}

void paintPlayArea() {
    paintBlack(kPlayLeft, kPlayTop, kPlayRight, kPlayBottom);
}

void setUpItems(Phase& phase) {
    for (int i = 0; i < kTrashItems; ++i) {
        const int16_t kind = randomTrashKind();
        int16_t width = 0, height = 0;
        const ImageLookup found = findImage(phase.trash.get()->span(), kind,
                                            phase.cga ? PixelDepth::Cga : PixelDepth::Ega);
        if (found.ok()) {
            width = static_cast<int16_t>(found.record.width);
            height = static_cast<int16_t>(found.record.height);
        }
        phase.items[i] = newTrashItem(kind, width, height, phase.cga);
    }
    phase.items[0].active = true;
}

// The scope in exclusive-or: drawn twice, it is gone.
void drawScope(const Scope& s) {
    tkPenMode(kTkXor);
    tkPenPattern(patternOf(tkCgaClass() ? 255 : 68));
    tkMoveTo(s.left, s.centreY());
    tkLineTo(s.right(), s.centreY());
    tkMoveTo(s.centreX(), s.top);
    tkLineTo(s.centreX(), s.bottom());
    const TkRect inner{static_cast<int16_t>(s.left + 4), static_cast<int16_t>(s.top + 4),
                       static_cast<int16_t>(s.right() - 4), static_cast<int16_t>(s.bottom() - 4)};
    tkFrameRect(&inner);
}

// The two beams from the play area's bottom corners to the scope's centre, drawn and erased
// again after a flash long enough for the window to show them.
void flashBeams(const Scope& s) {
    tkPenMode(kTkXor);
    tkPenPattern(patternOf(litSegmentByte()));
    for (int pass = 0; pass < 2; ++pass) {
        for (const int16_t from : {kPlayLeft, kPlayRight}) {
            tkMoveTo(from, kBeamY);
            tkLineTo(s.centreX(), s.centreY());
        }
        if (pass == 0) plat::idleFor(kBeamFlashMs);
    }
}

void zapItem(Phase& phase, int target) {
    TrashItem& item = phase.items[target];
    drawImageInPort(phase.hot.get(), item.kind, item.x, item.y);
    waitTicks(2);
    playSound(sound_effect::kZap);
    waitTicks(2);
    paintBlack(item.x, item.y, static_cast<int16_t>(item.x + item.width - 1),
               static_cast<int16_t>(item.y + item.height));
    item.zapped = true;
    activateItem(phase.items, kTrashItems, target + 1);
    stopSound();
}

void fire(Phase& phase) {
    DrillState& d = drillState;
    if (d.charge <= 0) return;
    const int target = findTarget(phase.items, kTrashItems, phase.scope);
    --d.charge;
    paintSegment(d.charge, false);
    drawButton(kButtonFiring);
    waitOneTick();
    drawButton(kButtonNormal);
    flashBeams(phase.scope);
    playSound(sound_effect::kLaserShot);
    if (target >= 0) zapItem(phase, target);
    plat::TraceEvent("zap").num("charge", d.charge).num("hit", target).emit();
}

void moveItems(Phase& phase) {
    for (int i = 0; i < kTrashItems; ++i) {
        TrashItem& item = phase.items[i];
        if (!item.active || item.zapped) continue;
        drawImageInPort(phase.trash.get(), item.kind, item.x, item.y);
        if (stepTrashItem(phase.items, kTrashItems, i, phase.cga) && phase.cga) {
            paintBlack(item.x, item.y, static_cast<int16_t>(item.x + item.width - 1),
                       static_cast<int16_t>(item.y + item.height));
        }
    }
}

// A press on the laser button fires, as a key does.
bool clickedFire(const WizEvent& event) {
    return event.kind == kEventButtonDown && onLaserButton(event.x, event.y);
}

// The event is taken while the scope still shows: a poll that finds nothing lets the window
// present the screen, and a present between erasing and redrawing would make the scope flicker.
void frameLoop(Phase& phase) {
    while (!drillQuit()) {
        drawScope(phase.scope);
        waitOneTick();
        WizEvent event{};
        fetchDrillEvent(&event);
        drawScope(phase.scope);
        if (event.kind == kEventExtKey) {
            // One step a frame while an arrow is held; the repeats that came meanwhile go.
            dropKeyRepeats(event);
            moveScope(phase.scope, event.scan);
        }
        if (event.kind == kEventKey || clickedFire(event)) fire(phase);
        moveItems(phase);
        if (drillState.charge <= 0 || !anyTrashInPlay(phase.items, kTrashItems)) break;
    }
}

// What is left of the charge runs out of the gauge segment by segment.
void drainCharge() {
    DrillState& d = drillState;
    while (d.charge > 0) {
        --d.charge;
        paintSegment(d.charge, false);
        playSound(sound_effect::kChargeChime);
        waitOneTick();
    }
}

}  // namespace

void runZappingPhase() {
    if (drillState.charge <= 0) return;
    releaseDrillSounds();
    Phase phase;
    phase.cga = tkCgaClass();
    ArtFailure failure;
    if (loadPhase(phase, failure)) {
        plat::TraceEvent("zap-phase").num("charge", drillState.charge).emit();
        flushEvents();
        // The pointer stays in sight: a click on the laser button fires.
        TkPort saved;
        tkGetPort(&saved);
        const TkPort play = playAreaPort();
        tkSetPort(&play);
        paintPlayArea();
        setUpItems(phase);
        frameLoop(phase);
        dropInputFor(kAfterShotsTicks);
        tkSetPort(&saved);
        paintColourRect(kPlayLeft, kPlayTop, kPlayRight, kPlayBottom, kLaserBackground);
        plat::TraceEvent("zap-phase-end").num("charge", drillState.charge).emit();
        drainCharge();
        waitTicks(10);
        flushEvents();
    } else {
        reportArtFailure(failure, "trash.cmb 4800 hot.cmb 4800 button.cmb 4950");
    }
    freePhase(phase);
    prepareDrillSounds();
}
