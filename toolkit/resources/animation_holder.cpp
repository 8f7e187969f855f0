// SPDX-License-Identifier: GPL-3.0-or-later
// The animation holder: one masked sprite moved over the current screen through the sprite
// engine, for the intro's flights.
#include <vector>

#include "core/display.h"
#include "core/settings.h"
#include "toolkit/resources/resources.h"

// Carries the holder's state in globals from one call to the next. reserveHolder claims a memory
// block ahead of time; openHolder finds an image and its mask, sets up the sprite, and gives that
// block up just before the sprite engine opens its background. placeHolder or jumpHolder then sets
// the position that updateHolder hands to the engine, and closeHolder releases everything. The
// margins and holderFrames are read while opening, so they must be set before openHolder.
int16_t holderFrames = 0;
int16_t holderLeftMargin = 0, holderRightMargin = 0, holderTopMargin = 0, holderBottomMargin = 0;
SpriteContext holderSprite{};
NamedBlock* holderReserve = nullptr;
NamedBlock* holderWork = nullptr;

namespace {

constexpr const char* kReserveName = "Animation Holder";
constexpr uint8_t kHolderDepth = 20;

BlockHolder reserveBlock;  // the reserve until the sprite engine's background takes its place
TkBitmap holderImage{}, holderMask{};
SpritePixels imageFrames[kMaxHolderFrames], maskFrames[kMaxHolderFrames];
int framesInTables = 0;
bool reserveIsBackground = false;          // holderReserve now is the engine's background
std::vector<BlockHolder> convertedBlocks;  // the "CGA Convert" images of the open holder

// One image of a collection: the block it lies in and where.
struct HolderImage {
    // A view, not a copy: the collection or converted block behind it must outlive the sprite that
    // uses the pixels.
    std::span<const uint8_t> block;
    ImageRecord record;

    SpritePixels pixels() const {
        return block.subspan(record.pixelOffset, size_t(record.rowBytes) * record.height);
    }
    TkBitmap bitmap() const {
        return TkBitmap{0,
                        0,
                        0,
                        static_cast<uint8_t>(record.rowBytes),
                        0,
                        0,
                        static_cast<int16_t>(record.width),
                        static_cast<int16_t>(record.height)};
    }
};

// Without conversion the result points into the caller's collection. With it, the result points
// into a new block that convertedBlocks owns until releaseImages.
bool takeImage(const NamedBlock* collection, int index, bool convert, HolderImage& out) {
    if (!collection) return false;
    if (convert) {
        BlockHolder converted = convertImage(collection, index, kShipImagesSize);
        if (!converted) return false;
        // Taken before the move below, which leaves converted without its block.
        const auto bytes = converted->span();
        convertedBlocks.push_back(std::move(converted));
        // A converted block holds one image, so its header is at offset 0 and its pixels follow at
        // kImageHeaderSize.
        out = HolderImage{bytes, ImageRecord{0, kImageHeaderSize, bytes[kImageRowBytesAt],
                                             bytes[kImageWidthAt], bytes[kImageHeightAt]}};
        return true;
    }
    const ImageLookup found =
        findImage(collection->span(), index,
                  cgaClassDisplay(shellState.displayCode) ? PixelDepth::Cga : PixelDepth::Ega);
    if (!found.ok()) return false;
    out = HolderImage{collection->span(), found.record};
    return true;
}

bool sameSize(const HolderImage& a, const HolderImage& b) {
    return a.record.width == b.record.width && a.record.height == b.record.height;
}

// The pixel tables of images 1..holderFrames; they stop at the first frame that is missing or
// not the sprite's size.
void fillFrameTables(const NamedBlock* images, const NamedBlock* masks, bool convert,
                     const HolderImage& shape) {
    // Counts only frames whose image and mask both passed: if image 3 fails, this ends at 2 and
    // placeHolder offers the engine just those two.
    framesInTables = 0;
    const int wanted = std::min<int>(holderFrames, kMaxHolderFrames);
    for (int i = 0; i < wanted; ++i) {
        HolderImage image, mask;
        if (!takeImage(images, i + 1, convert, image) || !takeImage(masks, i + 1, convert, mask) ||
            !sameSize(image, shape) || !sameSize(mask, shape))
            return;
        imageFrames[i] = image.pixels();
        maskFrames[i] = mask.pixels();
        framesInTables = i + 1;
    }
}

// The reserve has one of two owners: the engine, once it is the background, or reserveBlock before
// that. The flag decides which of them frees it.
void releaseReserve() {
    if (!holderReserve) return;
    if (reserveIsBackground) {
        spriteEngineCloseBackground();
    } else {
        reserveBlock.reset();
    }
    holderReserve = nullptr;
    reserveIsBackground = false;
}

// The sprite and the frame count are reset together with the converted blocks, because their
// pixels may lie in those blocks.
void releaseImages() {
    convertedBlocks.clear();
    holderSprite = SpriteContext{};
    framesInTables = 0;
}

}  // namespace

bool reserveHolder() {
    releaseReserve();
    reserveBlock =
        allocNamed(kReserveName,
                   cgaClassDisplay(shellState.displayCode) ? kHolderReserveCga : kHolderReserveEga);
    holderReserve = reserveBlock.get();
    return holderReserve != nullptr;
}

bool openHolder(const NamedBlock* images, const NamedBlock* masks, int index, bool convert) {
    releaseImages();
    const bool converting = convert && cgaClassDisplay(shellState.displayCode);
    HolderImage image, mask;
    // Image and mask are checked before the reserve is touched, so a failure here leaves the
    // reserve held.
    if (!takeImage(images, index, converting, image) ||
        !takeImage(masks, index, converting, mask) || !sameSize(image, mask))
        return false;

    spriteSetDisplay(shellState.displayCode);
    holderImage = image.bitmap();
    holderMask = mask.bitmap();
    spriteInit(&holderSprite, &holderImage, &holderMask, holderLeftMargin, holderRightMargin,
               holderTopMargin, holderBottomMargin, kHolderDepth);
    spriteSetPixels(&holderSprite, image.pixels(), mask.pixels());
    // A short frame table does not make the open fail; the sprite still has the image chosen by
    // index.
    if (holderFrames > 0) fillFrameTables(images, masks, converting, image);

    // The reserve is freed before the engine opens so that its memory is available for the
    // background.
    if (!reserveIsBackground) {
        reserveBlock.reset();
        holderReserve = nullptr;
    }
    holderReserve = spriteEngineOpen();
    reserveIsBackground = holderReserve != nullptr;
    holderWork = spriteWorkAlloc(&holderImage, 2);
    return holderReserve && holderWork;
}

void placeHolder(int16_t x, int16_t y, int frame) {
    if (holderFrames > 0) {
        spriteSelectFrame(&holderSprite, std::span<const SpritePixels>(imageFrames, framesInTables),
                          std::span<const SpritePixels>(maskFrames, framesInTables), frame);
    }
    spriteSetPosition(&holderSprite, x, y);
}

void jumpHolder(int16_t x, int16_t y) {
    // Measured from the old position, so this must come before spriteSetPosition. The margins
    // cover the side the sprite leaves: a jump of 30 right and 8 up gives left 30, right 0, top 0,
    // bottom 8.
    const int dx = x - holderSprite.x, dy = y - holderSprite.y;
    const auto reach = [](int d) { return static_cast<int16_t>(d > 0 ? d : 0); };
    spriteSetMargins(&holderSprite, reach(dx), reach(-dx), reach(dy), reach(-dy));
    spriteSetPosition(&holderSprite, x, y);
}

void updateHolder() {
    SpriteContext* list[1] = {&holderSprite};
    spriteUpdate(list, 1);
}

void hideHolder() {
    spriteHide(&holderSprite);
}

void closeHolder() {
    releaseReserve();
    if (holderWork) spriteWorkFree();
    holderWork = nullptr;
    releaseImages();
}
