// SPDX-License-Identifier: GPL-3.0-or-later
// The sprite-context engine: masked bitmaps moved over a captured background without flicker.
// Every changed area is rebuilt off screen (background, then the sprites that touch it, back to
// front) and copied to the screen in one go.
#pragma once

#include <cstdint>
#include <span>

#include "toolkit/toolkit.h"

struct NamedBlock;

// The pixels of one image or mask frame (rows of the bitmap's row bytes).
using SpritePixels = std::span<const uint8_t>;

struct SpriteContext {
    int16_t active;       // on screen; takes part in redraws
    int16_t dirty;        // redrawn at the next update
    int16_t grouped;      // joined a redraw group during the current update
    int16_t hidePending;  // at the next redraw: not drawn, becomes inactive
    int16_t x, y;         // the bitmap's top-left corner on screen
    uint8_t depth;        // lower depths are drawn first (further back)
    TkBitmap* image;      // its width and height give the sprite's size
    TkBitmap* mask;       // same size as the image
    SpritePixels imagePixels;
    SpritePixels maskPixels;
    int16_t leftMargin, rightMargin, topMargin, bottomMargin;
    int16_t boxWidth, boxHeight;  // the bitmap's size plus the margins
    uint8_t boxRowBytes;
};

// Allocation names (tests make them fail).
constexpr const char* kSpriteBackgroundName = "Sprite Background";
constexpr const char* kSpriteWorkName = "Sprite Work";

// Pixels a byte (4 for display codes up to 2, else 2) and the screen frame's size.
void spriteSetDisplay(int16_t displayCode);
// Allocates the background picture and captures the current screen into it; null when memory
// is short. Call it when the screen shows the finished background; call it again (it reuses
// the picture) after drawing new static content.
NamedBlock* spriteEngineOpen();
void spriteEngineCloseBackground();
// The work picture, sized for `count` bitmaps like the reference; an existing one is returned
// unchanged. Null when memory is short.
NamedBlock* spriteWorkAlloc(const TkBitmap* reference, int count);
void spriteWorkFree();

void spriteInit(SpriteContext* ctx, TkBitmap* image, TkBitmap* mask, int16_t leftMargin,
                int16_t rightMargin, int16_t topMargin, int16_t bottomMargin, uint8_t depth);
void spriteComputeBox(SpriteContext* ctx);
void spriteSetMargins(SpriteContext* ctx, int16_t left, int16_t right, int16_t top, int16_t bottom);
void spriteSetPixels(SpriteContext* ctx, SpritePixels imagePixels, SpritePixels maskPixels);
// Entry `index` of the two frame tables becomes the current frame (an index outside the
// tables keeps the frame). Does not mark the sprite dirty.
void spriteSelectFrame(SpriteContext* ctx, std::span<const SpritePixels> imageTable,
                       std::span<const SpritePixels> maskTable, int index);
void spriteSetPosition(SpriteContext* ctx, int16_t x, int16_t y);  // shows, moves, redraws
void spriteHide(SpriteContext* ctx);  // an active sprite disappears at the next update
int spriteCollide(const SpriteContext* a, const SpriteContext* b);  // boxes overlap: 1
// Redraws every dirty sprite of the list with everything overlapping it. Answers count.
int spriteUpdate(SpriteContext* const* list, int count);

// The screen's clip top for the engine's screen copies (the arcade lets the Vexonaut vanish
// into a station below y 42); 0 restores the full screen.
void spriteSetClipTop(int16_t top);

// Screen copies made by spriteUpdate since the engine was opened (one per group or tile).
long spriteScreenCopies();
