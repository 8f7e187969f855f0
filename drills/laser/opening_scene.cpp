// SPDX-License-Identifier: GPL-3.0-or-later
// The opening scene of Raraz Uduvaz: the trash alien's bag drifts across the play area with
// three pieces of litter trailing behind it. Any input ends it at once.
#include "core/settings.h"
#include "drills/drill_engine.h"
#include "drills/laser/trash_items.h"
#include "drills/laser/trash_zapper.h"
#include "sound/sound.h"
#include "toolkit/input/events.h"
#include "toolkit/toolkit.h"

namespace {

constexpr int16_t kBagY = 45;
constexpr int16_t kBelowBag = 65;  // the pieces' bottom edge, below the bag's top

struct Scene {
    ImageCollection bag;
    ImageCollection trash;
    TrashItem items[kSceneItems]{};  // 0 the bag, 1..3 the pieces
    bool cga = false;
};

PixelDepth depth(bool cga) {
    return cga ? PixelDepth::Cga : PixelDepth::Ega;
}

bool frameSize(const NamedBlock* block, int index, bool cga, int16_t& width, int16_t& height) {
    const ImageLookup found = findImage(block->span(), index, depth(cga));
    width = height = 0;
    if (!found.ok()) return false;
    width = static_cast<int16_t>(found.record.width);
    height = static_cast<int16_t>(found.record.height);
    return true;
}

void setUpScene(Scene& scene) {
    TrashItem& bag = scene.items[0];
    bag = TrashItem{};
    bag.kind = 1;
    frameSize(scene.bag.get(), 1, scene.cga, bag.width, bag.height);
    bag.x = static_cast<int16_t>(scene.cga ? kPlayRight - bag.width + 3 : kPlayRight + 1);
    bag.y = kBagY;
    bag.active = true;
    for (int i = 1; i < kSceneItems; ++i) {
        const int16_t kind = randomTrashKind();
        int16_t width = 0, height = 0;
        frameSize(scene.trash.get(), kind, scene.cga, width, height);
        TrashItem& item = scene.items[i];
        item = newTrashItem(kind, width, height, scene.cga);
        item.y = static_cast<int16_t>(bag.height - height + kBelowBag);
    }
}

// EGA-class: out once the right edge passes the play area's left edge; CGA-class: once x is
// below 69.
bool outOfScene(const TrashItem& item, bool cga) {
    return cga ? item.x < 69 : item.x + item.width < kPlayLeft;
}

// The next comes in once this one's right edge, plus a gap, is left of 265.
bool roomForNext(const TrashItem& item, int gap) {
    return item.x + item.width + gap < kPlayRight;
}

void stepScene(Scene& scene) {
    for (int i = 0; i < kSceneItems; ++i) {
        TrashItem& item = scene.items[i];
        if (!item.active) continue;
        drawImageInPort(i == 0 ? scene.bag.get() : scene.trash.get(), i == 0 ? 1 : item.kind,
                        item.x, item.y);
        item.x = static_cast<int16_t>(item.x - 2);
        const int gap = i == 0 ? (scene.cga ? 80 : 30) : (scene.cga ? 50 : 8);
        if (roomForNext(item, gap)) activateItem(scene.items, kSceneItems, i + 1);
        if (outOfScene(item, scene.cga)) {
            item.active = false;
            item.gone = true;
        }
    }
}

bool anyActive(const Scene& scene) {
    for (const TrashItem& item : scene.items) {
        if (item.active) return true;
    }
    return false;
}

void playScene(Scene& scene) {
    playSound(sound_effect::kBagDrift);
    setEventTimestamps(true);
    while (anyActive(scene)) {
        WizEvent event{};
        getEvent(&event);
        if (event.kind != kEventNone) break;
        stepScene(scene);
        waitOneTick();
    }
    stopSound();
    setEventTimestamps(false);
}

}  // namespace

void playOpeningScene() {
    Scene scene;
    scene.cga = tkCgaClass();
    ArtFailure failure;
    scene.bag = loadFrames("trashbag.cmb", kBagSize, 1, failure);
    scene.trash = loadFrames("trash.cmb", kTrashSize, kTrashKinds, failure);
    const SpeakerSounds sounds({sound_effect::kBagDrift}, SpeakerSounds::OnFailure::goOn);
    if (scene.bag && scene.trash && sounds.ready()) {
        tkHideCursor();
        TkPort saved;
        tkGetPort(&saved);
        const TkPort play = playAreaPort();
        tkSetPort(&play);
        setUpScene(scene);
        playScene(scene);
        tkSetPort(&saved);
        tkShowCursor();
    } else {
        reportArtFailure(failure, "trashbag.cmb 900 trash.cmb 4800");
    }
}
