// SPDX-License-Identifier: GPL-3.0-or-later
// The recycling machine on the screen: its art, the items in the gray number font, the gauge,
// the round and score fields, the Vexonaut and the animations of a push and a score.
#include <array>
#include <cstdio>

#include "core/settings.h"
#include "core/translate.h"
#include "drills/drill_engine.h"
#include "drills/recycler/recycler_internal.h"
#include "platform/platform.h"
#include "shell/main_screen.h"
#include "sound/sound.h"
#include "toolkit/menus.h"
#include "toolkit/resources/art_format.h"
#include "toolkit/toolkit.h"
#include "wiz/wiz.h"

namespace recycler {

RecyclerArt art{};

namespace {

using namespace sound_effect;

// Speaker sound 19 is built with the others, though nothing plays it.
constexpr std::array<SoundPair, 8> kSounds = {kGaugeSegment, kColumnPush,    kItemsDestroyed,
                                              kLanding,      kItemsRecycled, SoundPair{0, 19},
                                              kFootstep,     kFlyIn};

// Colours: the EGA colour and the CGA colour (0..3) of the screen's areas.
struct Colour {
    uint8_t ega, cga;
};
constexpr Colour kCell = {15, 3};  // the cells: the gray font's key colour
constexpr Colour kStrip = {1, 0};  // the Vexonaut's strip: the blue of space
constexpr Colour kPanel = {0, 0};  // the round and score panel
constexpr uint8_t kPanelTextEga = 0xF0, kPanelTextCga = 0x30;
// The gauge has a segment per equation of the round's goal (six or five), spread over the same
// height, so that the goal's last equation fills it.
constexpr int kGaugeX = 18, kGaugeBottom = 133, kGaugeTop = 53;
constexpr int kGaugeSoundTicks = 5;

// Items are centred on the first 25 pixels from their x (three digits fill them).
constexpr int kItemWidth = 25;

// The frames of the equation window and the two chambers, as the picture has them (corners
// inclusive, the width inwards). The picture gives them CGA colour 2 and the metal colour 1,
// which the two-colour displays both show as one dot of a pair lit: the same grey. There they
// are drawn again in a colour of their own.
struct Frame {
    int left, top, right, bottom, width;
};
constexpr Frame kMachineFrames[] = {
    {78, 133, 248, 150, 2},  // the window
    {78, 153, 248, 169, 1},  // the recycling chamber
    {78, 172, 248, 188, 1},  // the zap chamber
};
constexpr uint8_t kTwoColourFrame = 0;  // black: no dot lit

void paintSolid(int left, int top, int right, int bottom, Colour colour) {
    TkPort saved;
    tkGetPort(&saved);
    tkPenMode(kTkCopy);
    std::array<uint8_t, 8> pattern;
    if (tkCgaClass()) {
        pattern.fill(static_cast<uint8_t>((colour.cga & 3) * 0x55));
    } else {
        pattern = tkSolidPattern(colour.ega);
    }
    tkPenPattern(pattern);
    const TkRect rect{static_cast<int16_t>(left), static_cast<int16_t>(top),
                      static_cast<int16_t>(right), static_cast<int16_t>(bottom)};
    tkPaintRect(&rect);
    tkSetPort(&saved);
}

int glyphOfSign(char c) {
    switch (c) {
        case '+':
            return kGlyphPlus;
        case '-':
            return kGlyphMinus;
        case 'x':
            return kGlyphTimes;
        case ':':
            return kGlyphDivide;
        case '=':
            return kGlyphEquals;
        default:
            return kGlyphBlank;
    }
}

// The glyph codes of an item (a sign, or a number's digits), and their width.
struct ItemGlyphs {
    int codes[3] = {};
    int count = 0;
    int width = 0;
};

ItemGlyphs glyphsOf(RecyclerItem item) {
    ItemGlyphs g;
    if (item == kRecyclerEmpty) return g;
    if (isRecyclerSign(item)) {
        g.codes[g.count++] = glyphOfSign(recyclerSignChar(item));
    } else {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%u", static_cast<unsigned>(item & 0xFF));
        for (const char* d = digits; *d && g.count < 3; ++d) g.codes[g.count++] = *d - '0';
    }
    for (int i = 0; i < g.count; ++i) g.width += kGrayGlyphWidths[g.codes[i]];
    return g;
}

// Draws the glyphs from x; answers the x after them.
int drawGlyphs(const ItemGlyphs& g, int x, int y) {
    PortKeeper keep;
    tkPenMode(kTkCopy);
    for (int i = 0; i < g.count; ++i) {
        drawFontGlyph(art.gray, g.codes[i], x, y);
        x += kGrayGlyphWidths[g.codes[i]];
    }
    return x;
}

void paintCell(int x, int y) {
    paintSolid(x + kCellLeft, y + kCellTop, x + kCellRight, y + kCellBottom, kCell);
}

// An item's glyphs centred on the 25 pixels from x, at y.
void drawItemGlyphs(int x, int y, RecyclerItem item) {
    const ItemGlyphs g = glyphsOf(item);
    drawGlyphs(g, x + (kItemWidth - g.width) / 2, y);
}

// An item at (x, y): its cell painted white, then its glyphs.
void drawItem(int x, int y, RecyclerItem item) {
    paintCell(x, y);
    drawItemGlyphs(x, y, item);
}

// An item drawn with its top at itemY, of which only what falls inside the cell at (x, cellY)
// shows: the lines between the cells stay as the picture has them.
void drawItemInCell(int x, int cellY, int itemY, RecyclerItem item) {
    PortKeeper keep;
    TkPort port;
    tkGetPort(&port);
    port.clipLeft = static_cast<int16_t>(x + kCellLeft);
    port.clipTop = static_cast<int16_t>(cellY + kCellTop);
    port.clipRight = static_cast<int16_t>(x + kCellRight - 1);
    port.clipBottom = static_cast<int16_t>(cellY + kCellBottom - 1);
    tkSetPort(&port);
    drawItemGlyphs(x, itemY, item);
}

// A number right-aligned at x 300 on a strip of the panel.
void drawPanelNumber(int top, int bottom, long value) {
    paintSolid(284, top, 312, bottom, kPanel);
    char text[24];
    std::snprintf(text, sizeof text, "%ld", value);
    TkPort saved;
    tkGetPort(&saved);
    tkPenMode(kTkCopy);
    tkTextColor(tkCgaClass() ? kPanelTextCga : kPanelTextEga);
    tkMoveTo(static_cast<int16_t>(300 - tkTextWidth(text)), static_cast<int16_t>(bottom - 1));
    tkDrawText(text);
    tkSetPort(&saved);
}

// The collection holds `count` whole images.
bool collectionComplete(const NamedBlock* block, int count) {
    if (!block) return false;
    const PixelDepth depth = tkCgaClass() ? PixelDepth::Cga : PixelDepth::Ega;
    for (int i = 1; i <= count; ++i) {
        if (!findImage(block->span(), i, depth).ok()) return false;
    }
    return true;
}

bool pictureWhole(const NamedBlock* block) {
    if (!block) return false;
    const PictureFormat format = tkCgaClass() ? PictureFormat::Cga : PictureFormat::Ega;
    return decodePicture(block->span(), format).ok();
}

// CGA in its two-colour mode and Hercules.
bool twoColourDisplay() {
    return shellState.displayCode == 0 || shellState.displayCode == 1;
}

void drawTwoColourFrames() {
    const Colour colour{0, kTwoColourFrame};
    for (const Frame& f : kMachineFrames) {
        const int w = f.width;
        // Each fill takes its right column and leaves out its bottom row.
        paintSolid(f.left, f.top, f.right, f.top + w, colour);
        paintSolid(f.left, f.bottom + 1 - w, f.right, f.bottom + 1, colour);
        paintSolid(f.left, f.top, f.left + w - 1, f.bottom + 1, colour);
        paintSolid(f.right + 1 - w, f.top, f.right, f.bottom + 1, colour);
    }
}

bool fail(const char* text) {
    releaseArt();
    showLoadFailure(text);
    return false;
}

bool loadPicture() {
    const char* name = tkCgaClass() ? "a4scrcga.pak" : "act4scr.pak";
    char path[kMaxPathText];
    artFolderPath(path, kProgramDisk, tkDrawingCode());
    // TRANSLATORS: load failure in a box at x 3, at most 297 pixels; keep the codes
    if (!locateFile(path, name, kProgramDisk)) return fail(tr("main pic File not found for act4."));
    art.screen = loadProgramResource(name, kScreenSize, false);
    // TRANSLATORS: load failure in a box at x 3, at most 297 pixels; keep the codes
    if (!pictureWhole(art.screen.get())) return fail(tr("couldn't load act4 picture."));
    return true;
}

void waitSteps(int ticks) {
    waitTicks(static_cast<uint32_t>(ticks));
}

// Waits as waitTicks does, dropping every key and click that comes meanwhile or came before:
// nothing typed while the machine is not ready acts once it is.
void waitDroppingInput(int ticks) {
    const uint32_t start = getTicks();
    while (getTicks() - start <= static_cast<uint32_t>(ticks)) {
        flushEvents();
        waitOneTick();
    }
    flushEvents();
}

}  // namespace

bool loadArt() {
    art = RecyclerArt{};
    const bool cga = tkCgaClass();
    art.parts = loadProgramResource(cga ? "act4cga.clp" : "act4ega.clp",
                                    cga ? kPartsSizeCga : kPartsSizeEga, false);
    if (!collectionComplete(art.parts.get(), kPartImages)) {
        // TRANSLATORS: load failure in a box at x 3, at most 297 pixels; keep the codes
        return fail(tr("couldn't load act4 graphics."));
    }
    if (!loadPicture()) return false;
    art.walker = loadProgramResource(cga ? "walkercg.clp" : "walkereg.clp",
                                     cga ? kWalkerSizeCga : kWalkerSizeEga, false);
    if (!collectionComplete(art.walker.get(), kWalkerImages)) {
        // TRANSLATORS: load failure in a box at x 3, at most 297 pixels; keep the codes
        return fail(tr("couldn't load needed graphics."));
    }
    switch (openNumberFont(kGrayFontFile, art.gray)) {
        case NumberFontResult::kLoaded:
            break;
        case NumberFontResult::kNotFound:
            // TRANSLATORS: load failure in a box at x 3, at most 297 pixels; keep the codes
            return fail(tr("Needed file not found. 3.9"));
        default:
            // TRANSLATORS: load failure in a box at x 3, at most 297 pixels; keep the codes
            return fail(tr("couldn't load gray font."));
    }
    if (!art.sounds.prepare(kSounds, SpeakerSounds::OnFailure::stop)) return fail("? sound file");
    return true;
}

void releaseArt() {
    art.sounds.release();
    closeNumberFont(art.gray);
    art = RecyclerArt{};
}

// ----- the machine

void drawColumn(int column) {
    const RecyclerColumn& col = recyclerMachine.columns[column - 1];
    for (int s = 0; s < kRecyclerSlots; ++s) drawItem(itemX(column), slotY(s), col[s]);
}

void drawChambers(int column) {
    drawItem(itemX(column), kRecycleY, recyclerMachine.recycle[column - 1]);
    drawItem(itemX(column), kZapY, recyclerMachine.zap[column - 1]);
}

void drawMachine() {
    for (int c = 1; c <= kRecyclerColumns; ++c) {
        drawColumn(c);
        drawChambers(c);
    }
}

namespace {

int gaugeSegments() {
    return recyclerGame.goal < 1 ? 1 : recyclerGame.goal > 8 ? 8 : recyclerGame.goal;
}

// The top of segment n (1 at the bottom).
int gaugeSegmentY(int n) {
    const int segments = gaugeSegments();
    if (n < 1) n = 1;
    if (n > segments) n = segments;
    return segments == 1 ? kGaugeBottom
                         : kGaugeBottom - (kGaugeBottom - kGaugeTop) * (n - 1) / (segments - 1);
}

}  // namespace

void drawGauge() {
    for (int n = 1; n <= gaugeSegments(); ++n) {
        const bool lit = n <= recyclerGame.equations;
        drawImage(art.parts.get(), lit ? kGaugeLit : kGaugeDark, kGaugeX,
                  static_cast<int16_t>(gaugeSegmentY(n)));
    }
}

void lightGaugeSegment(int count) {
    if (count < 1 || count > gaugeSegments()) return;
    playSound(kGaugeSegment);
    drawImage(art.parts.get(), kGaugeLit, kGaugeX, static_cast<int16_t>(gaugeSegmentY(count)));
    // The speaker plays one sound at a time: the gauge's is heard to its end (about a quarter
    // of a second) before the score goes on to the recycled items' rise and its own sound.
    waitSteps(kGaugeSoundTicks);
}

void drawRoundInfo() {
    drawPanelNumber(21, 31, recyclerGame.round);
    drawPanelNumber(31, 41, recyclerGame.round * 10L);
}

void drawScore() {
    drawPanelNumber(55, 65, recyclerGame.score);
}

void drawScreen() {
    showPicture(art.screen.get(), 0);
    if (twoColourDisplay()) drawTwoColourFrames();
    tkDrawMenuBar();
    drawHelpLabel();
    drawMachine();
    drawGauge();
    drawRoundInfo();
    drawScore();
    drawWalker(walkerX(recyclerGame.column), kStandLeft);
}

namespace {

void showBox(int image, const char* name) {
    plat::TraceEvent("recycler-box").str("box", name).num("round", recyclerGame.round).emit();
    drawImage(art.parts.get(), image, kBoxX, kBoxY);
    if (image == kRoundBox) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%d", recyclerGame.round);
        int x = kBoxNumberX;
        TkPort saved;
        tkGetPort(&saved);
        tkPenMode(kTkCopy);
        for (const char* d = digits; *d; ++d) {
            drawFontGlyph(art.gray, *d - '0', x, kBoxNumberY);
            x += kGrayGlyphWidths[*d - '0'];
        }
        tkSetPort(&saved);
    }
    waitDroppingInput(30);
    drawScreen();
}

}  // namespace

void showRoundBox() {
    showBox(kRoundBox, "round");
}

void showGameOverBox() {
    showBox(kGameOverBox, "over");
}

void showFinishedBox() {
    showBox(kFinishedBox, "finished");
}

// ----- the Vexonaut

namespace {
int walkerShownX = -1;
}

void drawWalker(int x, int image) {
    if (walkerShownX >= 0) {
        paintSolid(walkerShownX, kWalkerRow, walkerShownX + 16, kWalkerRow + 22, kStrip);
    }
    drawImage(art.walker.get(), image, static_cast<int16_t>(x), kWalkerRow);
    walkerShownX = x;
}

void walkToColumn(int from, int to) {
    if (from == to) return;
    const int step = to > from ? 1 : -1;
    for (int c = from; c != to; c += step) {
        const int x0 = walkerX(c);
        for (int frame = 1; frame <= 10; ++frame) {
            const int x = x0 + step * kColumnStep * frame / 10;
            const int first = step > 0 ? kWalkRight : kWalkLeft;
            drawWalker(x, first + frame % kWalkCycle);
            if (frame == 1 || frame == 6) playSound(kFootstep);
            waitOneTick();
        }
    }
    drawWalker(walkerX(to), step > 0 ? kStandRight : kStandLeft);
    stopSound();
}

void flyIn() {
    // The figure the screen was drawn with is erased by the first step of the flight.
    playSound(kFlyIn);
    for (int x = 236; x > walkerX(5); x -= 2) {
        drawWalker(x, kFly + (x / 4) % 2);
        if (x % 4 == 0) waitOneTick();
    }
    playSound(kLanding);
    drawWalker(walkerX(5), kStandLeft);
    waitSteps(3);
    walkToColumn(5, 3);
    recyclerGame.column = 3;
    playSound(kReady);
    waitSteps(4);
    stopSound();
}

void shakeHead() {
    const int x = walkerX(recyclerGame.column);
    for (int k = 0; k < 4; ++k) {
        drawWalker(x, k % 2 ? kStandLeft : kStandRight);
        waitSteps(3);
    }
    drawWalker(x, kStandLeft);
}

void searchAnimation() {
    const int x = walkerX(recyclerGame.column);
    for (int k = 0; k < 3; ++k) {
        drawWalker(x, kFly + k % 2);
        waitSteps(2);
    }
    drawWalker(x, kStandLeft);
}

// ----- the animations

void animatePush(int column, bool destroyed) {
    if (destroyed) {
        playSound(kItemsDestroyed);
        for (int i = kZapFlash1; i <= kZapFlash3; ++i) {
            drawImage(art.parts.get(), i, static_cast<int16_t>(itemX(column) + kCellLeft), kZapY);
            waitSteps(2);
        }
    }
    playSound(kColumnPush);
    // Half way: every item is half a slot lower, seen only through the cells, so the lines
    // between them and the window's frame stay whole. The bottom item is on its way out.
    const int x = itemX(column);
    const RecyclerColumn& col = recyclerMachine.columns[column - 1];
    const RecyclerItem leaving = recyclerMachine.recycle[column - 1];
    for (int s = 0; s < kRecyclerSlots; ++s) {
        paintCell(x, slotY(s));
        drawItemInCell(x, slotY(s), slotY(s) - kSlotStep / 2, col[s]);
        drawItemInCell(x, slotY(s), slotY(s) + kSlotStep / 2,
                       s < kRecyclerWindowSlot ? col[s + 1] : leaving);
    }
    waitSteps(2);
    drawColumn(column);
    drawChambers(column);
    waitSteps(1);
    stopSound();
}

void flyAnswer() {
    // A copy of the window's equation, set close in the gray font on a white label, flies
    // from the window to the gauge segment it is about to light. Each step saves what lies
    // under the label and puts it back afterwards.
    ItemGlyphs items[kRecyclerColumns];
    int width = 4;
    for (int c = 0; c < kRecyclerColumns; ++c) {
        items[c] = glyphsOf(recyclerMachine.columns[c][kRecyclerWindowSlot]);
        width += items[c].width;
    }
    const TkRect probe{0, 0, static_cast<int16_t>(width + 16), kCellBottom};
    const BlockHolder buffer =
        allocNamed("moveanswer", static_cast<size_t>(tkSaveBufferSize(probe)));
    if (!buffer) {
        plat::writeStdout("malloc ERROR in moveanswer!!!\n");
        fatalError(" out of memory");
    }
    const int fromX = itemX(1), fromY = slotY(kRecyclerWindowSlot);
    const int toX = 2, toY = gaugeSegmentY(recyclerGame.equations) + 1;
    constexpr int kSteps = 16;
    tkHideCursor();
    for (int step = 1; step <= kSteps; ++step) {
        const int x = fromX + (toX - fromX) * step / kSteps;
        const int y = fromY + (toY - fromY) * step / kSteps;
        const TkRect label{static_cast<int16_t>(x), static_cast<int16_t>(y),
                           static_cast<int16_t>(x + width), static_cast<int16_t>(y + kCellBottom)};
        tkSetSaveBuffer(buffer->span());
        tkSaveRect(&label);
        paintSolid(label.left, label.top, label.right, label.bottom, kCell);
        int gx = x + 2;
        for (const ItemGlyphs& g : items) gx = drawGlyphs(g, gx, y);
        waitSteps(1);
        tkSetRestoreBuffer(buffer->span());
        tkRestoreRect(&label);
    }
    tkShowCursor();
}

void raiseRecycled() {
    // Each recycled item leaves its chamber and rises through the column's cells to the slot
    // it returns to; what lies under it is saved at each cell and put back as it moves on.
    const RecyclerRow recycled = recyclerMachine.recycle;
    const TkRect probe{0, 0, static_cast<int16_t>(kCellRight - kCellLeft + 16), kCellBottom};
    const BlockHolder buffer =
        allocNamed("moverecycle", static_cast<size_t>(tkSaveBufferSize(probe)));
    if (!buffer) {
        plat::writeStdout("malloc ERROR in moverecycle!!!. Out of memory.\n");
        fatalError(" out of memory");
    }
    bool any = false;
    for (RecyclerItem item : recycled) any = any || item != kRecyclerEmpty;
    if (any) playSound(kItemsRecycled);
    tkHideCursor();
    for (int c = 1; c <= kRecyclerColumns; ++c) {
        const RecyclerItem item = recycled[c - 1];
        const int target = lowestEmptySlot(c);
        if (item == kRecyclerEmpty || target < 0) continue;
        const int x = itemX(c);
        paintCell(x, kRecycleY);
        for (int s = kRecyclerWindowSlot; s >= target; --s) {
            const TkRect cell{static_cast<int16_t>(x + kCellLeft), static_cast<int16_t>(slotY(s)),
                              static_cast<int16_t>(x + kCellRight),
                              static_cast<int16_t>(slotY(s) + kCellBottom)};
            tkSetSaveBuffer(buffer->span());
            tkSaveRect(&cell);
            drawItem(x, slotY(s), item);
            waitSteps(1);
            if (s == target) break;  // it stays there
            tkSetRestoreBuffer(buffer->span());
            tkRestoreRect(&cell);
        }
    }
    tkShowCursor();
    stopSound();
}

}  // namespace recycler

void moveanswer() {
    recycler::flyAnswer();
}

void moverecycle() {
    recycler::raiseRecycled();
}
