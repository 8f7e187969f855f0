// SPDX-License-Identifier: GPL-3.0-or-later
// The sprite-context engine: background capture, the work picture, and the update that
// rebuilds each changed area off screen and copies it to the screen in one go.
#include <algorithm>
#include <vector>

#include "core/display.h"
#include "core/settings.h"
#include "toolkit/resources/resources.h"
#include "toolkit/sprites/sprites.h"

namespace {

// A rectangle as the grouping works on it: right = left + width, bottom = top + height.
struct Box {
    int left, top, width, height;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
};

// State shared by all sprite lists. The two holders own their pictures; drawList only borrows the
// callers' sprites and is rebuilt for each group.
struct Engine {
    int pixelsPerByte = 2;
    int16_t clipTop = 0;  // of the screen frame the copies go through
    BlockHolder background;
    BlockHolder work;
    std::vector<SpriteContext*> drawList;
    long screenCopies = 0;
};

Engine engine;

// The original's CGA frames stopped one pixel short of the plane; the whole plane is kept here.
constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;

// Rounds up to whole bytes: 9 pixels at 4 a byte give 8 / 4 + 1 = 3. The width must be at least 1.
int rowBytesFor(int width) {
    return (width - 1) / engine.pixelsPerByte + 1;
}
// A full 320 pixel row at 4 or 2 pixels a byte, whatever the size of the area being rebuilt.
int backgroundRowBytes() {
    return engine.pixelsPerByte == 4 ? 80 : 160;
}

// The box is what gets redrawn, and the previous position is not stored, so the margins must cover
// the distance moved since the last update or old pixels stay on screen. A 16 pixel wide bitmap at
// x = 50 with side margins of 4 has a box from 46 up to, not including, 70; it can move 4 pixels
// either way and still be erased.
Box boxOf(const SpriteContext* s) {
    return Box{s->x - s->leftMargin, s->y - s->topMargin, s->boxWidth, s->boxHeight};
}

// Ranges that only touch do not overlap: a region at 10 of size 5 and a candidate at 15 give 5 <
// 5, which is false.
bool overlapAlong(int regionStart, int regionSize, int candidateStart, int candidateSize) {
    if (regionStart < candidateStart) return candidateStart - regionStart < regionSize;
    return regionStart - candidateStart < candidateSize;
}

bool overlaps(const Box& r, const Box& c) {
    return overlapAlong(r.left, r.width, c.left, c.width) &&
           overlapAlong(r.top, r.height, c.top, c.height);
}

// The smallest box around both. It can take in ground that neither covers, and with it further
// sprites.
Box unite(const Box& a, const Box& b) {
    const int left = std::min(a.left, b.left), top = std::min(a.top, b.top);
    const int right = std::max(a.right(), b.right()), bottom = std::max(a.bottom(), b.bottom());
    return Box{left, top, right - left, bottom - top};
}

// The clip edges are inclusive, so callers pass width - 1 and height - 1.
TkPortFrame frameAt(int originX, int originY, int rowBytes, int clipRight, int clipBottom) {
    return TkPortFrame{static_cast<int16_t>(originX),
                       static_cast<int16_t>(originY),
                       0,
                       static_cast<uint8_t>(rowBytes),
                       0,
                       0,
                       static_cast<int16_t>(clipRight),
                       static_cast<int16_t>(clipBottom)};
}

// The frame of a default screen port, with the engine's clip top.
TkPortFrame screenFrame() {
    // Built anew for each copy, so a clip top set between updates applies from the next one.
    TkPort p;
    initPort(&p);
    return TkPortFrame{p.originX,  p.originY,      p.pixelBase, p.rowBytes,
                       p.clipLeft, engine.clipTop, p.clipRight, p.clipBottom};
}

// A memory bitmap of width x height pixels drawn with its top-left pixel at (x, y).
TkBitmap memoryBitmap(int x, int y, int pixelOffset, int rowBytes, int width, int height) {
    return TkBitmap{static_cast<int16_t>(x),
                    static_cast<int16_t>(y),
                    static_cast<uint16_t>(pixelOffset),
                    static_cast<uint8_t>(rowBytes),
                    0,
                    0,
                    static_cast<int16_t>(width),
                    static_cast<int16_t>(height)};
}

// Draws one of a sprite's bitmaps into the work frame with the sprite at (x, y) of the frame.
void composeBitmap(const TkBitmap* bitmap, SpritePixels pixels, int x, int y, uint8_t mode) {
    // Mask and image are checked separately, so a sprite without a mask still has its image drawn.
    if (!bitmap || pixels.empty()) return;
    tkPenMode(mode);
    tkSetBitmapSource(pixels);
    const TkBitmap b = memoryBitmap(x, y, 0, bitmap->rowBytes, bitmap->width, bitmap->height);
    tkDrawBitmap(&b);
}

// Builds the screen area (left, top, width, height) in the work picture: the background, then
// the sprites of the draw list in order; then copies it to the screen.
void composeTile(int left, int top, int width, int height) {
    const int rowBytes = rowBytesFor(width);
    const int ppb = engine.pixelsPerByte;
    // The tile's top-left pixel is (0, 0) of this frame; whatever part of a sprite lies outside
    // the tile is clipped away.
    const TkPortFrame work = frameAt(0, 0, rowBytes, width - 1, height - 1);
    tkSetPortFrame(&work);
    tkSetBitmapDest(engine.work->span());
    tkPenMode(kTkCopy);
    tkSetBitmapSource(engine.background->span());
    const int skew = left % ppb;  // the area may start inside a byte of the background
    // For left = 101, top = 10 at 4 pixels a byte, the source starts at byte 10 * 80 + 25 = 825,
    // which holds pixels 100 to 103. Drawing it at x = -1, one pixel wider, clips pixel 100 and
    // puts 101 in column 0.
    const TkBitmap back = memoryBitmap(-skew, 0, top * backgroundRowBytes() + left / ppb,
                                       backgroundRowBytes(), width + skew, height);
    tkDrawBitmap(&back);

    for (const SpriteContext* s : engine.drawList) {
        // Leaving the sprite out is what erases it: only the background and its neighbours reach
        // the screen.
        if (s->hidePending) continue;
        // The mask must go first: its zero bits clear the sprite's shape from the picture, and the
        // image is then combined into the cleared place.
        composeBitmap(s->mask, s->maskPixels, s->x - left, s->y - top, kTkAnd);
        composeBitmap(s->image, s->imagePixels, s->x - left, s->y - top, kTkOr);
    }

    tkPenMode(kTkCopy);
    // From here the work picture is the source and the screen the target, so the tile must be
    // finished by now.
    const TkPortFrame screen = screenFrame();
    tkSetPortFrame(&screen);
    tkSetBitmapSource(engine.work->span());
    const TkBitmap composed = memoryBitmap(left, top, 0, rowBytes, width, height);
    tkDrawBitmap(&composed);
    ++engine.screenCopies;
}

// The region, cut to the screen, in tiles the work picture can hold (normally one).
void composeRegion(const Box& region) {
    const int left = std::max(region.left, 0), top = std::max(region.top, 0);
    const int right = std::min(region.right(), kScreenWidth);
    const int bottom = std::min(region.bottom(), kScreenHeight);
    // An area wholly off the screen, or a picture not allocated, draws nothing; redrawGroup still
    // clears the sprites' flags.
    if (left >= right || top >= bottom || !engine.work || !engine.background) return;
    const size_t capacity = engine.work->size();
    if (capacity == 0) return;
    // A tile is never wider than one row filling the whole work picture, so rows below is at least
    // 1 and the loops advance. With 800 bytes at 4 pixels a byte, a 100 by 50 region has rows of
    // 25 bytes; 32 rows fit, giving tiles 32 and 18 rows high.
    const int tileWidth =
        static_cast<int>(std::min<size_t>(right - left, capacity * engine.pixelsPerByte));
    const size_t rows = capacity / static_cast<size_t>(rowBytesFor(tileWidth));
    const int tileHeight = static_cast<int>(std::min<size_t>(bottom - top, rows));
    for (int y = top; y < bottom; y += tileHeight) {
        for (int x = left; x < right; x += tileWidth) {
            composeTile(x, y, std::min(tileWidth, right - x), std::min(tileHeight, bottom - y));
        }
    }
}

// Gathers every active, not yet grouped sprite overlapping the seed's growing region.
Box gatherGroup(SpriteContext* const* list, int count, int seed) {
    // The seed is put in without setting its grouped flag; the j == seed test keeps it from being
    // added twice.
    Box region = boxOf(list[seed]);
    engine.drawList.clear();
    engine.drawList.push_back(list[seed]);
    for (int j = 0; j < count; ++j) {
        SpriteContext* s = list[j];
        if (j == seed || !s || !s->active || s->grouped || !overlaps(region, boxOf(s))) continue;
        region = unite(region, boxOf(s));
        s->grouped = 1;
        engine.drawList.push_back(s);
        // The restart cannot go on forever, since each one follows a sprite being marked grouped,
        // and marked sprites are skipped.
        j = -1;  // the wider region may reach sprites passed over before
    }
    return region;
}

// Straight insertion by depth: equal depths keep their list order.
void sortByDepth(std::vector<SpriteContext*>& sprites) {
    for (size_t i = 1; i < sprites.size(); ++i) {
        SpriteContext* s = sprites[i];
        size_t j = i;
        // The strict comparison stops at an equal depth, which keeps the sort stable.
        while (j > 0 && sprites[j - 1]->depth > s->depth) {
            sprites[j] = sprites[j - 1];
            --j;
        }
        sprites[j] = s;
    }
}

void redrawGroup(SpriteContext* const* list, int count, int seed) {
    const Box region = gatherGroup(list, count, seed);
    sortByDepth(engine.drawList);
    composeRegion(region);
    for (SpriteContext* s : engine.drawList) {
        // Hiding is completed only after the region was composed: the sprite had to be active
        // until then for gatherGroup to find it from a neighbour.
        if (s->hidePending) s->active = s->hidePending = 0;
        s->dirty = 0;
    }
}

}  // namespace

// Row bytes already computed for sprites are not updated; spriteComputeBox must run again after a
// change of pixels per byte.
void spriteSetDisplay(int16_t displayCode) {
    engine.pixelsPerByte = cgaClassDisplay(displayCode) ? 4 : 2;
}

NamedBlock* spriteEngineOpen() {
    spriteSetDisplay(shellState.displayCode);
    const size_t size = engine.pixelsPerByte == 4 ? 25500 : 34600;
    // A picture that is large enough is reused. One that is too small is freed before the new one
    // is requested, and pointers to it returned earlier become invalid.
    if (engine.background && engine.background->size() < size) spriteEngineCloseBackground();
    if (!engine.background) {
        engine.background = allocNamed(kSpriteBackgroundName, size);
        if (!engine.background) return nullptr;
    }
    // The port is saved only after the allocation succeeded, so the null return above leaves it
    // untouched.
    TkPort caller;
    tkGetPort(&caller);
    tkPenMode(kTkCopy);
    tkSetBitmapDest(engine.background->span());
    const TkPortFrame back =
        frameAt(0, 0, backgroundRowBytes(), kScreenWidth - 1, kScreenHeight - 1);
    tkSetPortFrame(&back);
    const TkBitmap screen{0,
                          0,
                          0,
                          kTkScreenRowBytes,
                          0,
                          0,
                          static_cast<int16_t>(kScreenWidth),
                          static_cast<int16_t>(kScreenHeight)};
    // Takes the screen exactly as it is: sprites visible now become part of the background.
    tkDrawBitmap(&screen);
    tkSetPort(&caller);
    engine.screenCopies = 0;
    return engine.background.get();
}

// Pointers from spriteEngineOpen end here. Until it is opened again, spriteUpdate draws nothing
// but still clears the flags of dirty sprites.
void spriteEngineCloseBackground() {
    engine.background.reset();
}

// An existing picture may be too small for the new reference; composeRegion then works in more
// tiles. Call spriteWorkFree first to get one of another size.
NamedBlock* spriteWorkAlloc(const TkBitmap* reference, int count) {
    if (engine.work) return engine.work.get();
    if (!reference || count <= 0 || reference->width < 0 || reference->height < 0) return nullptr;
    // Leaves room for a box somewhat larger than the bitmap. For a 16 by 16 reference, count 2 and
    // 4 pixels a byte, a row is 23 / 4 + 1 = 6 bytes and the size 2 * 24 * 6 = 288.
    const size_t rowBytes = static_cast<size_t>((reference->width + 7) / engine.pixelsPerByte + 1);
    const size_t size = static_cast<size_t>(count) * (reference->height + 8) * rowBytes;
    engine.work = allocNamed(kSpriteWorkName, size);
    if (engine.work) engine.drawList.reserve(64);
    return engine.work.get();
}

void spriteWorkFree() {
    engine.work.reset();
}

// The bitmaps are kept by pointer and must outlive the sprite's use. Position, pixels and box are
// not set here; spriteSetPixels and spriteSetPosition follow before the first update.
void spriteInit(SpriteContext* ctx, TkBitmap* image, TkBitmap* mask, int16_t leftMargin,
                int16_t rightMargin, int16_t topMargin, int16_t bottomMargin, uint8_t depth) {
    ctx->image = image;
    ctx->mask = mask;
    ctx->leftMargin = leftMargin;
    ctx->rightMargin = rightMargin;
    ctx->topMargin = topMargin;
    ctx->bottomMargin = bottomMargin;
    ctx->depth = depth;
    ctx->active = ctx->dirty = ctx->grouped = ctx->hidePending = 0;
}

// Depends on the current pixels per byte, so the display must be set first. It writes the row
// bytes into the caller's bitmaps, the mask taking the image's value. A 16 pixel image with side
// margins of 4 at 4 pixels a byte gets 4 row bytes and a box 24 wide with 6. Without an image the
// old box stays.
void spriteComputeBox(SpriteContext* ctx) {
    if (!ctx->image) return;
    const int width = ctx->image->width, height = ctx->image->height;
    const auto rowBytes = static_cast<uint8_t>(rowBytesFor(width));
    ctx->image->rowBytes = rowBytes;
    if (ctx->mask) ctx->mask->rowBytes = rowBytes;
    ctx->boxWidth = static_cast<int16_t>(width + ctx->leftMargin + ctx->rightMargin);
    ctx->boxHeight = static_cast<int16_t>(height + ctx->topMargin + ctx->bottomMargin);
    ctx->boxRowBytes = static_cast<uint8_t>(rowBytesFor(ctx->boxWidth));
}

// Does not mark the sprite dirty; the new box counts from the next redraw or collision test.
void spriteSetMargins(SpriteContext* ctx, int16_t left, int16_t right, int16_t top,
                      int16_t bottom) {
    ctx->leftMargin = left;
    ctx->rightMargin = right;
    ctx->topMargin = top;
    ctx->bottomMargin = bottom;
    spriteComputeBox(ctx);
}

namespace {

// Only views of the pixels are kept, so the caller's memory must stay valid while the frame is in
// use.
void takePixels(SpriteContext* ctx, SpritePixels imagePixels, SpritePixels maskPixels) {
    ctx->imagePixels = imagePixels;
    ctx->maskPixels = maskPixels;
    // Each frame is its own source segment, starting at its first row.
    if (ctx->image) ctx->image->pixelOffset = 0;
    if (ctx->mask) ctx->mask->pixelOffset = 0;
}

}  // namespace

void spriteSetPixels(SpriteContext* ctx, SpritePixels imagePixels, SpritePixels maskPixels) {
    spriteComputeBox(ctx);
    takePixels(ctx, imagePixels, maskPixels);
}

// The box and row bytes are not recomputed, so all frames must have the size of the sprite's
// bitmaps. The index must exist in both tables, or image and mask would come from different
// frames.
void spriteSelectFrame(SpriteContext* ctx, std::span<const SpritePixels> imageTable,
                       std::span<const SpritePixels> maskTable, int index) {
    if (index < 0 || static_cast<size_t>(index) >= imageTable.size() ||
        static_cast<size_t>(index) >= maskTable.size())
        return;
    takePixels(ctx, imageTable[index], maskTable[index]);
}

// Marks the sprite dirty even when the position is unchanged, so this also serves to show a newly
// selected frame.
void spriteSetPosition(SpriteContext* ctx, int16_t x, int16_t y) {
    ctx->x = x;
    ctx->y = y;
    ctx->dirty = 1;
    ctx->active = 1;
}

// Only a request: the sprite stays active until the next update has erased it. An inactive sprite
// is left alone.
void spriteHide(SpriteContext* ctx) {
    if (!ctx->active) return;
    ctx->dirty = 1;
    ctx->hidePending = 1;
}

// Compares the boxes with their margins, so it can answer 1 before the bitmaps themselves meet.
// Whether either sprite is active is not checked.
int spriteCollide(const SpriteContext* a, const SpriteContext* b) {
    return overlaps(boxOf(a), boxOf(b)) ? 1 : 0;
}

// Null entries are allowed. The grouped flags are cleared first because they hold for one update
// only.
int spriteUpdate(SpriteContext* const* list, int count) {
    for (int i = 0; i < count; ++i) {
        if (list[i]) list[i]->grouped = 0;
    }
    TkPort caller;
    bool drew = false;
    for (int i = 0; i < count; ++i) {
        // A dirty sprite already drawn in an earlier group had its flag cleared there, so it does
        // not start a second one.
        if (!list[i] || !list[i]->dirty) continue;
        // The caller's port is saved once, before the first group changes it; an update with
        // nothing dirty leaves the port alone.
        if (!drew) tkGetPort(&caller);
        drew = true;
        redrawGroup(list, count, i);
    }
    if (drew) tkSetPort(&caller);
    return count;
}

// Rows above top are still composed in the work picture, but the copy leaves the screen there as
// it is.
void spriteSetClipTop(int16_t top) {
    engine.clipTop = top;
}

long spriteScreenCopies() {
    return engine.screenCopies;
}
