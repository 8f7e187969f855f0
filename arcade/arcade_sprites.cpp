// SPDX-License-Identifier: GPL-3.0-or-later
// The arcade's frames and its 41 sprites: where the pixels come from (the program's data on
// EGA-class displays, the CLIPS files on CGA-class ones), the station pictures, the sprites'
// set-up with their depths and margins, and the carrier ship's arrival.
#include <array>
#include <string>
#include <vector>

#include "arcade/arcade_internal.h"
#include "arcade/sprite_file.h"
#include "core/display.h"
#include "core/settings.h"
#include "core/translate.h"
#include "sound/sound.h"
#include "toolkit/resources/embedded_art.h"
#include "toolkit/resources/resources.h"
#include "wiz/wiz.h"

namespace arcade {

// Loads the arcade's pixels and binds them to the sprites that the game moves. Two tables drive
// everything: kSpriteInfo gives each sprite its frame set, and kFrameSetInfo says where that set's
// frames lie in the CLIPS files. loadArcadeFrames fills the blocks and cuts them into spans, then
// setUpSprites attaches those spans, so they must run in that order. After that, showFrame picks a
// frame and a position, and updateSprites passes the whole list to the sprite engine. The display
// class decides the pixel depth and with it each size and offset, so it must not change while the
// art is loaded.
SpriteContext sprites[kSpriteCount];
// Entry i points to sprites[i] once setUpSprites has run; until then the pointers are null, so
// updateSprites has to wait for it.
SpriteContext* spriteList[kSpriteCount];

namespace {

// The frame sets, in the order of the images in the two CLIPS files.
enum FrameSet : uint8_t {
    // The values index kFrameSetInfo, the frame tables and the set bitmaps alike, so a new set
    // needs its row at the same position in kFrameSetInfo.
    kSetVexonaut,
    kSetWalkRight,
    kSetWalkLeft,
    kSetCarrier,
    kSetPad,
    kSetTimer0,
    kSetTimer1,
    kSetTimer2,
    kSetMarker,
    kSetBase,
    kSetLight,
    kSetLife,
    kSetRock,
    kSetMine,
    kSetComet,
    kSetExplosion,
    kSetStar0,
    kSetStar1,
    kSetStar2,
    kSetFuel0,
    kSetFuel1,
    kSetFuel2,
    kSetGem,
    kSetPopup,
    kFrameSets
};

struct FrameSetInfo {
    uint8_t file;   // 0: CLIPS1, 1: CLIPS2
    uint8_t first;  // its first entry in the file
    uint8_t count;
    uint8_t width, height;
};

// Within a file, each first is the previous first plus its count (0, 5, 15, 25, 28 and so on). A
// gap or a changed order would break the offsets, because entryBuffers ends each entry where the
// next one begins.
constexpr FrameSetInfo kFrameSetInfo[kFrameSets] = {
    {0, 0, 5, 12, 10},  {0, 5, 10, 12, 10}, {0, 15, 10, 12, 10}, {0, 25, 3, 40, 20},
    {0, 28, 2, 24, 5},  {0, 30, 4, 10, 6},  {0, 34, 2, 4, 10},   {0, 36, 2, 6, 8},
    {0, 38, 4, 6, 5},   {0, 42, 3, 16, 5},  {0, 45, 1, 6, 6},    {0, 46, 1, 8, 6},
    {1, 0, 4, 12, 10},  {1, 4, 4, 10, 10},  {1, 8, 2, 14, 8},    {1, 10, 4, 20, 20},
    {1, 14, 1, 12, 10}, {1, 15, 1, 12, 10}, {1, 16, 1, 12, 10},  {1, 17, 1, 12, 10},
    {1, 18, 1, 12, 10}, {1, 19, 1, 12, 10}, {1, 20, 1, 12, 10},  {1, 21, 3, 16, 7},
};
// Must equal first + count of each file's last set: 46 + 1 and 21 + 3.
constexpr int kClipEntries[2] = {47, 24};

// The images and masks names serve as block names on both display classes, but are opened as files
// only on CGA-class ones.
struct ClipFile {
    const char* images;
    const char* masks;
    const char* embedded;  // the EGA frames in the program's data
};
constexpr ClipFile kClipFiles[2] = {{"CLIPS1.CGA", "MCLIPS1.CGA", "arcadeClips1"},
                                    {"CLIPS2.CGA", "MCLIPS2.CGA", "arcadeClips2"}};

struct SpriteInfo {
    FrameSet set;
    uint8_t depth;
    int8_t left, right, top, bottom;
};

// The row number is the sprite's number. Sprites may share a set, as the ten lights in rows 31 to
// 40 do, and then use the same pixels.
constexpr SpriteInfo kSpriteInfo[kSpriteCount] = {
    {kSetCarrier, 18, 6, 6, 0, 0},  {kSetWalkRight, 20, 4, 0, 0, 0},
    {kSetRock, 2, 0, 4, 0, 0},      {kSetRock, 1, 0, 4, 0, 0},
    {kSetMine, 4, 0, 4, 0, 0},      {kSetMine, 4, 0, 4, 0, 0},
    {kSetVexonaut, 21, 0, 0, 0, 0}, {kSetTimer0, 42, 0, 0, 2, 0},
    {kSetWalkLeft, 20, 0, 4, 0, 0}, {kSetPad, 10, 0, 0, 0, 0},
    {kSetPad, 10, 0, 0, 0, 0},      {kSetPad, 10, 0, 0, 0, 0},
    {kSetPad, 10, 0, 0, 0, 0},      {kSetMarker, 42, 0, 0, 1, 1},
    {kSetBase, 42, 0, 0, 1, 1},     {kSetExplosion, 21, 8, 8, 8, 8},
    {kSetStar0, 18, 0, 0, 0, 0},    {kSetStar1, 18, 0, 0, 0, 0},
    {kSetStar2, 18, 0, 0, 0, 0},    {kSetPopup, 18, 0, 0, 0, 0},
    {kSetFuel0, 18, 0, 0, 0, 0},    {kSetGem, 18, 0, 0, 0, 0},
    {kSetFuel1, 18, 0, 0, 0, 0},    {kSetRock, 1, 0, 4, 0, 0},
    {kSetRock, 1, 0, 4, 0, 0},      {kSetFuel2, 18, 0, 0, 0, 0},
    {kSetMine, 1, 0, 4, 0, 0},      {kSetMine, 1, 0, 4, 0, 0},
    {kSetComet, 4, 0, 4, 0, 0},     {kSetTimer1, 42, 0, 0, 2, 0},
    {kSetTimer2, 42, 0, 0, 2, 0},   {kSetLight, 40, 0, 0, 0, 0},
    {kSetLight, 40, 0, 0, 0, 0},    {kSetLight, 40, 0, 0, 0, 0},
    {kSetLight, 40, 0, 0, 0, 0},    {kSetLight, 40, 0, 0, 0, 0},
    {kSetLight, 40, 0, 0, 0, 0},    {kSetLight, 40, 0, 0, 0, 0},
    {kSetLight, 40, 0, 0, 0, 0},    {kSetLight, 40, 0, 0, 0, 0},
    {kSetLight, 40, 0, 0, 0, 0},
};

// Where the carrier ship stands after its arrival.
constexpr int kCarrierStandX = 18, kCarrierY = 164;

// Room for the larger of the two formats: 32 bytes by 32 rows is 1024 on EGA-class displays,
// against 512 on CGA-class ones.
constexpr int kStationBufferSize = 1100;
constexpr const char* kStationBufferName = "Station";

// The loaded pixels: per CLIPS file one block of images and one of masks, the frames' spans
// into them, and the four station pictures.
BlockHolder clipImages[2];
BlockHolder clipMasks[2];
// These spans own nothing; they point into clipImages and clipMasks and are good only as long as
// those blocks are.
std::array<std::vector<SpritePixels>, kFrameSets> imageFrames, maskFrames;
BlockHolder stationBuffers[kStations];
// Only width and height are filled in here. The pixels reach a sprite through spriteSelectFrame.
std::array<TkBitmap, kFrameSets> setImages{}, setMasks{};

PixelDepth depth() {
    return cgaClassDisplay(shellState.displayCode) ? PixelDepth::Cga : PixelDepth::Ega;
}

// Where each entry of a CLIPS file lies in its block.
std::vector<size_t> entryOffsets(int file, size_t& total) {
    std::vector<size_t> offsets(kClipEntries[file], 0);
    total = 0;
    // Lays the file's frames end to end. If a 12 by 10 frame takes 60 bytes, the first set's five
    // frames lie at 0 to 240 and the next set starts at 300.
    for (const FrameSetInfo& set : kFrameSetInfo) {
        if (set.file != file) continue;
        const size_t bytes = size_t(imageRowBytes(set.width, depth())) * set.height;
        for (int f = 0; f < set.count; ++f) {
            offsets[set.first + f] = total;
            total += bytes;
        }
    }
    return offsets;
}

std::vector<std::span<uint8_t>> entryBuffers(NamedBlock* block, int file) {
    size_t total = 0;
    const std::vector<size_t> offsets = entryOffsets(file, total);
    std::vector<std::span<uint8_t>> buffers;
    for (int e = 0; e < kClipEntries[file]; ++e) {
        // The last entry has no successor, so it ends at the block's total size.
        const size_t end = e + 1 < kClipEntries[file] ? offsets[e + 1] : total;
        buffers.push_back(block->span().subspan(offsets[e], end - offsets[e]));
    }
    return buffers;
}

// One CLIPS file's images or masks into its block: 0 or the failure's text.
const char* fillClipBlock(int file, bool masks, BlockHolder& block) {
    size_t total = 0;
    // Called for the total alone; entryBuffers works out the same offsets again once the block
    // exists.
    entryOffsets(file, total);
    const char* name = masks ? kClipFiles[file].masks : kClipFiles[file].images;
    block = allocNamed(name, total);
    if (!block) return tr("Low memory");
    const std::vector<std::span<uint8_t>> buffers = entryBuffers(block.get(), file);
    if (!cgaClassDisplay(shellState.displayCode)) {
        // The masks' art has the images' name with "Mask" added, such as arcadeClips1Mask.
        const std::string embedded = std::string(kClipFiles[file].embedded) + (masks ? "Mask" : "");
        return readSpriteEntries(embeddedArt(embedded), buffers) ? nullptr : tr("Low memory");
    }
    const SpriteFileResult loaded = loadSpriteFile(name, buffers);
    return loaded == SpriteFileResult::kOk ? nullptr : artFailureText(name, loaded);
}

// Needs all four blocks in place, since it dereferences them without a check.
void takeFrameTables() {
    for (int s = 0; s < kFrameSets; ++s) {
        const FrameSetInfo& set = kFrameSetInfo[s];
        size_t total = 0;
        const std::vector<size_t> offsets = entryOffsets(set.file, total);
        const size_t bytes = size_t(imageRowBytes(set.width, depth())) * set.height;
        // Emptied first, so that a second load replaces the old spans instead of adding to them.
        imageFrames[s].clear();
        maskFrames[s].clear();
        for (int f = 0; f < set.count; ++f) {
            imageFrames[s].push_back(
                clipImages[set.file]->span().subspan(offsets[set.first + f], bytes));
            maskFrames[s].push_back(
                clipMasks[set.file]->span().subspan(offsets[set.first + f], bytes));
        }
        setImages[s] = TkBitmap{0, 0, 0, 0, 0, 0, set.width, set.height};
        setMasks[s] = setImages[s];
    }
    // The lights' bitmaps are 6 pixels wide on CGA-class displays.
    if (cgaClassDisplay(shellState.displayCode))
        setImages[kSetLight].width = setMasks[kSetLight].width = 6;
}

}  // namespace

int clipEntryCount(int file) {
    return kClipEntries[file & 1];
}

// Finds the set whose range holds the entry: entry 27 of file 0 falls in the carrier's 25 to 27
// and gives 40 by 20. With no match the rectangle is empty.
TkRect clipEntrySize(int file, int entry) {
    for (const FrameSetInfo& set : kFrameSetInfo) {
        if (set.file == file && entry >= set.first && entry < set.first + set.count) {
            return TkRect{0, 0, set.width, set.height};
        }
    }
    return TkRect{};
}

// Null means success. On a failure the blocks already filled stay allocated until
// releaseArcadeArt, and the frame tables are not rebuilt.
const char* loadArcadeFrames() {
    for (int file = 0; file < 2; ++file) {
        if (const char* failure = fillClipBlock(file, false, clipImages[file])) return failure;
        if (const char* failure = fillClipBlock(file, true, clipMasks[file])) return failure;
    }
    takeFrameTables();
    return nullptr;
}

const char* loadStationPictures() {
    std::array<std::span<uint8_t>, kStations> buffers;
    const size_t needed = size_t(stationRowBytes()) * 32;
    for (int s = 0; s < kStations; ++s) {
        stationBuffers[s] = allocNamed(kStationBufferName, kStationBufferSize);
        if (!stationBuffers[s]) return tr("Low memory");
        // The loader gets exactly one picture's bytes per buffer, not the whole 1100.
        buffers[s] = stationBuffers[s]->span().first(needed);
    }
    const char* name = cgaClassDisplay(shellState.displayCode) ? "STATS.CGA" : "STATS.EGA";
    const SpriteFileResult loaded = loadSpriteFile(name, buffers);
    return loaded == SpriteFileResult::kOk ? nullptr : artFailureText(name, loaded);
}

const char* artFailureText(const char* name, SpriteFileResult result) {
    // Static, so that the returned pointer outlives the call; the next failure overwrites the
    // text.
    static std::string text;
    // TRANSLATORS: message box at x 85, at most 215 pixels; %s is a DOS file name
    if (result == SpriteFileResult::kNotFound) {
        text = formatMessage(tr("Can't find %s"), name);
    } else if (result == SpriteFileResult::kDamaged) {
        // Worded as the drills word a picture that keeps an activity out.
        // TRANSLATORS: message box at x 85, at most 215 pixels; %s is a DOS file name
        text = formatMessage(tr("The picture \"%s\" is damaged."), name);
    } else {
        // TRANSLATORS: message box at x 85, at most 215 pixels; %s is a DOS file name
        text = formatMessage(tr("The picture \"%s\" can't be read."), name);
    }
    return text.c_str();
}

// The frame tables are emptied along with the blocks, because their spans would point into
// released memory. lifeIconPixels and stationPixels then return empty spans.
void releaseArcadeArt() {
    for (int file = 0; file < 2; ++file) {
        clipImages[file].reset();
        clipMasks[file].reset();
    }
    for (auto& tables : {&imageFrames, &maskFrames}) {
        for (auto& frames : *tables) frames.clear();
    }
    for (BlockHolder& block : stationBuffers) block.reset();
}

std::span<const uint8_t> stationPixels(int index) {
    // The mask keeps the index within 0 to 3, so 5 means picture 1.
    const NamedBlock* block = stationBuffers[index & 3].get();
    if (!block) return {};
    return block->span().first(size_t(stationRowBytes()) * 32);
}

std::span<const uint8_t> lifeIconPixels() {
    return imageFrames[kSetLife].empty() ? SpritePixels{} : imageFrames[kSetLife][0];
}

// A row is 64 pixels: 16 bytes at two bits per pixel, 32 at four.
int stationRowBytes() {
    return cgaClassDisplay(shellState.displayCode) ? 16 : 32;
}

int lifeIconRowBytes() {
    return cgaClassDisplay(shellState.displayCode) ? 2 : 4;
}

// Needs the sizes and spans from loadArcadeFrames. False means that the work picture could not be
// allocated, although the sprites themselves are already set up by then.
bool setUpSprites() {
    for (int i = 0; i < kSpriteCount; ++i) {
        const SpriteInfo& info = kSpriteInfo[i];
        spriteInit(&sprites[i], &setImages[info.set], &setMasks[info.set], info.left, info.right,
                   info.top, info.bottom, info.depth);
        spriteComputeBox(&sprites[i]);
        spriteSelectFrame(&sprites[i], imageFrames[info.set], maskFrames[info.set], 0);
        spriteList[i] = &sprites[i];
    }
    // The work picture is sized by the largest frame, so that a group is composed in one go.
    return spriteWorkAlloc(&setImages[kSetCarrier], 7) != nullptr;
}

int frameCount(int sprite) {
    return kFrameSetInfo[kSpriteInfo[sprite].set].count;
}

// The frame must be below frameCount(sprite). Callers follow with updateSprites, which can serve
// several changed sprites at once.
void showFrame(int sprite, int frame, int x, int y) {
    const FrameSet set = kSpriteInfo[sprite].set;
    spriteSelectFrame(&sprites[sprite], imageFrames[set], maskFrames[set], frame);
    spriteSetPosition(&sprites[sprite], static_cast<int16_t>(x), static_cast<int16_t>(y));
}

void updateSprites() {
    spriteUpdate(spriteList, kSpriteCount);
}

void hideAllSprites() {
    for (SpriteContext& s : sprites) spriteHide(&s);
    updateSprites();
}

void hideAllButCarrier() {
    // Starts at 1 because row 0 of kSpriteInfo is the carrier.
    for (int i = 1; i < kSpriteCount; ++i) spriteHide(&sprites[i]);
    updateSprites();
}

void renewBackground(void (*drawScenery)()) {
    const SpriteContext& carrier = sprites[kCarrier];
    // Read before hideAllSprites, as carrier is a reference and would show the hidden state
    // afterwards. A carrier already waiting to be hidden counts as not shown.
    const bool carrierShown = carrier.active && !carrier.hidePending;
    hideAllSprites();
    drawScenery();
    spriteEngineOpen();
    if (!carrierShown) return;
    // The carrier comes back at its standing place with frame 0, wherever it was before.
    showFrame(kCarrier, 0, kCarrierStandX, kCarrierY);
    updateSprites();
}

void carrierArrival() {
    playSound(sound_effect::kFlyIn);
    int x = 300;
    // Sets x itself, which is what brings the loops below to an end; the first position drawn is
    // therefore 294, not 300.
    const auto moveTo = [&](int to) {
        x = to;
        showFrame(kCarrier, 0, x, kCarrierY);
        updateSprites();
        waitTicks(1);
    };
    while (x > 82) moveTo(x - 6);
    while (x > 10) moveTo(x - 4);
    while (x < 20) moveTo(x + 4);
    x = kCarrierStandX;
    for (int step = 0; step < 8; ++step) {
        // Runs through the carrier's three frames as 0, 1, 2, 0, 1, 2, 0, 1; the call after the
        // loop returns it to frame 0.
        showFrame(kCarrier, step % 3, x, kCarrierY);
        updateSprites();
        waitTicks(1);
    }
    showFrame(kCarrier, 0, x, kCarrierY);
    showTimerLights();
    updateSprites();
    playSound(sound_effect::kReady);
}

}  // namespace arcade
