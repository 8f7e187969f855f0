// SPDX-License-Identifier: GPL-3.0-or-later
// The Toolkit: the program's drawing, text, palette, cursor and picture kernel behind one
// command entry. Every drawing operation of the program goes through it; nothing else touches
// the video plane, the palette or the mouse cursor.
//
// The other parts never call the entry directly: each command has a thin wrapper (tkPaintRect,
// tkDrawText, ...) that builds the command's argument block and issues it. Blocks of memory
// that the original program named by far pointers (bitmap source, off-screen destination,
// save and restore buffers, the work buffer) are spans here; every access through them is
// bounds-checked, and an access outside its span is skipped.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// ---------------------------------------------------------------------------------------------
// Records

// A rectangle: left <= x <= right and top <= y < bottom (the bottom row is exclusive).
struct TkRect {
    int16_t left;
    int16_t top;
    int16_t right;
    int16_t bottom;
};

// The drawing state. The Toolkit holds one current port; callers keep copies and swap them
// with tkGetPort / tkSetPort.
struct TkPort {
    int16_t originX;  // added to tkMoveTo positions and to the clip rectangle
    int16_t originY;
    uint16_t pixelBase;  // off-screen ports: offset of the pixels in the destination segment
    uint8_t rowBytes;    // off-screen ports: bytes per row; kTkScreenRowBytes means the screen
    int16_t clipLeft;    // clip rectangle, inclusive on all four edges
    int16_t clipTop;
    int16_t clipRight;
    int16_t clipBottom;
    std::array<uint8_t, 8> pattern;  // fill and line pattern (see the colour model below)
    int16_t penX;                    // text baseline start, line start
    int16_t penY;
    uint8_t penWidth;
    uint8_t penHeight;
    uint8_t penMode;    // transfer mode 0..7 (TkPenMode)
    uint8_t textColor;  // ink in the high nibble, paper in the low nibble
};

// The frame of a port, replaced as a whole by tkSetPortFrame. It has the layout of a TkBitmap
// (tkFrameAsBitmap) so that a whole frame can be copied as one bitmap.
struct TkPortFrame {
    int16_t originX;
    int16_t originY;
    uint16_t pixelBase;
    uint8_t rowBytes;
    int16_t clipLeft;
    int16_t clipTop;
    int16_t clipRight;
    int16_t clipBottom;
};

// A block of pixels to draw. Image records in art files begin with these fields (16 bytes:
// x 0, y 2, pixelOffset 4, rowBytes 6, offsetX 8, offsetY 10, width 12, height 14).
// The pixels drawn are the source area offsetX <= sx < width, offsetY <= sy < height: for an
// image (offsets 0) its width x height pixels, for a screen source or a port frame used as a
// bitmap the left, top, right and bottom of the area. The area's top-left pixel lands at
// (x, y) relative to the current port's origin.
struct TkBitmap {
    int16_t x;
    int16_t y;
    uint16_t pixelOffset;  // first pixel row inside the source segment (tkSetBitmapSource)
    uint8_t rowBytes;      // bytes per source row; kTkScreenRowBytes: the screen is the source
    int16_t offsetX;       // left of the source area
    int16_t offsetY;       // top of the source area
    int16_t width;         // right of the source area (exclusive)
    int16_t height;        // bottom of the source area (exclusive)
};

constexpr uint8_t kTkScreenRowBytes = 0x80;
constexpr int kTkWorkBufferSize = 32600;

// Transfer modes (penMode): what happens where the source is set.
enum TkPenMode : uint8_t {
    kTkCopy = 0,
    kTkOr = 1,
    kTkXor = 2,
    kTkBic = 3,  // AND inverted source: clear where the source is set
    kTkNotCopy = 4,
    kTkNotOr = 5,
    kTkNotXor = 6,
    kTkAnd = 7,
};

// Colour model.
// EGA-class displays (codes 3, 4): colours 0..15. A pattern byte carries two colours; lines and
// narrow fills dither by row (pattern[y mod 4], high nibble on even x, low nibble on odd x),
// fills wider than 8 pixels use the high nibble of pattern[0]. Solid colour n is the pattern of
// eight bytes (n << 4) | n (tkSolidPattern).
// CGA-class displays (codes 0..2): the pattern is a true 8 x 8 pattern of 2-bit pixels, one
// byte per row, leftmost pixel in the top bits; solid colours are 0x00, 0x55, 0xAA, 0xFF.
// textColor: ink in the high nibble, paper in the low; ink == paper draws the ink only; 0 is
// white on black. CGA-class displays use the low two bits of each nibble.
constexpr std::array<uint8_t, 8> tkSolidPattern(uint8_t colour) {
    const uint8_t b = static_cast<uint8_t>(((colour & 15) << 4) | (colour & 15));
    return {b, b, b, b, b, b, b, b};
}

// The full-screen picture format: 16 palette bytes, then (count, value) run pairs.
constexpr int kTkPicturePaletteBytes = 16;
constexpr int kTkEgaPictureBytes = 32000;  // 160 bytes a row, 200 rows, 4 bits a pixel
constexpr int kTkCgaPictureBytes = 16384;  // the CGA memory image: even rows, then odd rows

// The image records tkConvertToCga works on: the source's 4-bpp pixels start at byte 46, the
// converted 2-bpp pixels at byte 16 of the destination.
constexpr int kTkConvertSourcePixels = 46;
constexpr int kTkConvertDestPixels = 16;

// ---------------------------------------------------------------------------------------------
// The command entry

// Command numbers. Slots 0, 2, 5, 9, 21-23, 28, 31-33, 35, 40-46 and 50 are empty; the menu
// commands (27, 34, 47-55, 60) belong to the menus.
enum TkCommandNumber : uint16_t {
    kTkSetDisplay = 1,
    kTkGetDefaultPort = 3,
    kTkSetPort = 4,
    kTkSetPortFrame = 6,
    kTkPenMode = 7,
    kTkPenPattern = 8,
    kTkPenSize = 10,
    kTkSetPortSpare = 11,
    kTkTextColor = 12,
    kTkMove = 13,
    kTkMoveTo = 14,
    kTkLine = 15,
    kTkLineTo = 16,
    kTkPaintRect = 17,
    kTkFrameRect = 18,
    kTkPenInRect = 19,
    kTkDrawBitmap = 20,
    kTkTextWidth = 24,
    kTkDrawText = 25,
    kTkLoadFont = 26,
    kTkSetMenuColors = 27,
    kTkOpen = 29,
    kTkClose = 30,
    kTkMenuKey = 34,
    kTkNop = 36,
    kTkShowCursor = 37,
    kTkHideCursor = 38,
    kTkHideCursorFlag = 39,
    kTkSelectMenuBar = 47,
    kTkDrawMenuBar = 48,
    kTkMenuSelect = 49,
    kTkHiliteMenu = 51,
    kTkDisableMenu = 52,
    kTkDisableItem = 53,
    kTkCheckItem = 54,
    kTkMarkItem = 55,
    kTkShowPictureFile = 56,
    kTkSetSparePointer = 57,
    kTkSaveRect = 58,
    kTkRestoreRect = 59,
    kTkMenuInternal = 60,
    kTkSetBitmapSource = 61,
    kTkSetSaveBuffer = 62,
    kTkSetRestoreBuffer = 63,
    kTkGetPort = 64,
    kTkDrawBitmapKeyed = 65,
    kTkSetWorkBuffer = 66,
    kTkConvertToCga = 67,
    kTkUnpackBitmap = 68,
    kTkShowPicture = 69,
    kTkSetBitmapDest = 70,
    kTkSetKeyColor = 71,
    kTkSetPalette = 72,
    kTkShowPictureCga = 73,
    kTkBlackPalette = 74,
    kTkKeyAvailable = 75,
    kTkPrintScreen = 76,
    kTkResetPalette = 77,
    kTkSetVgaColors = 78,
    kTkDetectHercules = 79,
};

constexpr uint16_t kTkCommandSlots = 80;

// The command cells. `result` is set by every command that has a result; the others leave the
// previous value.
struct TkCommandBlock {
    uint16_t command;
    const void* args;
    uint16_t result;
};
extern TkCommandBlock tkCommandBlock;

// A command routine: reads its argument block, and writes `result` only when it has one.
using TkRoutine = void (*)(const void* args, uint16_t& result);

// Issues a command and answers the result cell. An empty or unknown command number ends the
// program with fatalError ("Toolkit command 42 does not exist").
uint16_t tkCommand(uint16_t command, const void* args);

// The slot table; an empty slot holds nullptr. (The menu routines join it in command_table.cpp.)
extern const std::array<TkRoutine, kTkCommandSlots> tkCommandTable;

// ---------------------------------------------------------------------------------------------
// Argument blocks, in the order the commands take them.

struct TkCodeArgs {
    uint8_t value;  // display code, pen mode, colour, text colour
};
struct TkPointArgs {
    int16_t x;  // dx or x
    int16_t y;  // dy or y
};
struct TkPenSizeArgs {
    uint8_t width;
    uint8_t height;
};
struct TkWordArgs {
    uint16_t value;
};
struct TkPointerArgs {
    const void* pointer;
};
struct TkBufferArgs {
    std::span<uint8_t> buffer;
};
struct TkConstBufferArgs {
    std::span<const uint8_t> buffer;
};
struct TkTextArgs {
    const char* text;  // NUL-terminated
};
struct TkLoadFontArgs {
    const char* fileName;  // NUL-terminated DOS path
};
struct TkFileArgs {
    int handle;  // an open DOS file handle
};
struct TkConvertArgs {
    std::span<const uint8_t> source;  // 4-bpp image record, pixels from byte 46
    std::span<uint8_t> destination;   // 2-bpp image record, pixels from byte 16
};
struct TkUnpackArgs {
    std::span<const uint8_t> source;  // (count, value) run pairs
    std::span<uint8_t> destination;
    uint16_t length;  // bytes to expand
};

// ---------------------------------------------------------------------------------------------
// Display, palette and start/stop

// Sets the video mode of the display code (which clears the screen) and copies the default port
// into the current port. Answers the drawing code in effect: 0 gives 2, 1 gives 1, 2 gives 2,
// 3 gives 3, any other value itself. Codes 0..2 are CGA-class, the others EGA-class.
uint16_t tkSetDisplay(uint8_t displayCode);
void tkOpen();   // mouse reset, mouse range x 0..639 y 0..199, default menu colours
void tkClose();  // mouse reset, text mode
// EGA: loads the 16 palette registers; VGA: loads the Toolkit's standard 16 colours;
// CGA/Hercules: turns the video signal on.
void tkSetPalette(std::span<const uint8_t, 16> palette);
void tkBlackPalette();  // EGA/VGA: every colour black; CGA/Hercules: video signal off
void tkResetPalette();  // VGA: the standard 16 colours
void tkSetVgaColors(std::span<const uint8_t, 48> rgb);  // VGA only; low 6 bits of each byte
uint16_t tkDetectHercules();                            // always 0: no Hercules card here
void tkSetWorkBuffer(std::span<uint8_t> buffer);        // the 32,600-byte work buffer
uint16_t tkPrintScreen();                               // 0 done, 1 printer error

// The drawing code in effect (the answer of the last tkSetDisplay) and its class.
uint8_t tkDrawingCode();
bool tkCgaClass();

// ---------------------------------------------------------------------------------------------
// Drawing state

void initPort(TkPort* port);  // fills the record with the defaults
void tkSetPort(const TkPort* port);
void tkGetPort(TkPort* port);
void tkGetDefaultPort(TkPort* port);
void tkSetPortFrame(const TkPortFrame* frame);
void tkPenMode(uint8_t mode);  // penMode := mode & 7
void tkPenPattern(std::span<const uint8_t, 8> pattern);
void tkPenSize(uint8_t width, uint8_t height);
void tkTextColor(uint8_t colour);
void tkTextInverse(uint8_t value);  // textColor := 0x0F when value is 0x7F, else 0xF0
void tkSetPortSpare(uint16_t value);
void tkMove(int16_t dx, int16_t dy);
void tkMoveTo(int16_t x, int16_t y);  // pen := (x + originX, y + originY)
void tkNop();

TkBitmap tkFrameAsBitmap(const TkPortFrame& frame);

// Keeps the caller's drawing state across a drawing helper: saved on construction, put back
// when it goes out of scope.
class PortKeeper {
public:
    PortKeeper() { tkGetPort(&saved_); }
    ~PortKeeper() { tkSetPort(&saved_); }
    PortKeeper(const PortKeeper&) = delete;
    PortKeeper& operator=(const PortKeeper&) = delete;

private:
    TkPort saved_{};
};

// ---------------------------------------------------------------------------------------------
// Drawing

uint16_t tkLine(int16_t dx, int16_t dy);  // from the pen by (dx, dy); the pen moves there
uint16_t tkLineTo(int16_t x, int16_t y);  // to (x, y), each first clamped to 320 and 200
void tkPaintRect(const TkRect* rect);     // pattern and penMode, clipped; bottom exclusive
void tkFrameRect(const TkRect* rect);  // outline within left..right+penWidth, top..bottom+penHeight
uint16_t tkPenInRect(const TkRect* rect);  // 1 when the pen is inside, all edges inclusive
void tkDrawBitmap(const TkBitmap* bitmap);
void tkDrawBitmapKeyed(const TkBitmap* bitmap);  // skips key-coloured pixels (EGA-class)
void tkSetBitmapSource(std::span<const uint8_t> segment);
void tkSetBitmapDest(std::span<uint8_t> segment);  // pixels of off-screen ports
void tkSetKeyColor(uint8_t colour);                // key := colour & 15
// Save and restore widen the columns to whole 8-pixel groups (left & ~7 up to
// (right + 8) & ~7) and take the rows top..bottom, bottom clamped to 199. The buffer holds the
// rows top to bottom, packed like a bitmap of the display (4 bits a pixel on EGA-class, 2 on
// CGA-class displays); tkSaveBufferSize gives the bytes a rectangle needs.
void tkSaveRect(const TkRect* rect);
void tkRestoreRect(const TkRect* rect);
void tkSetSaveBuffer(std::span<uint8_t> buffer);
void tkSetRestoreBuffer(std::span<const uint8_t> buffer);
int tkSaveBufferSize(const TkRect& rect);
void tkConvertToCga(std::span<const uint8_t> source, std::span<uint8_t> destination);
void tkUnpackBitmap(std::span<const uint8_t> source, std::span<uint8_t> destination,
                    uint16_t length);

// ---------------------------------------------------------------------------------------------
// Text: the built-in 8-row proportional font. A glyph stands on the pen's baseline (rows
// penY-8 .. penY-1); penX advances by each character's width. At most 80 characters.

void tkDrawText(const char* text);
uint16_t tkTextWidth(const char* text);
// tkLoadFont has no wrapper: tkCommand(kTkLoadFont, &TkLoadFontArgs{name}) answers 0, or the
// DOS error code (0x55 when the file cannot be opened).

// Glyph codes of the symbols in codes 1..31.
enum TkGlyph : uint8_t {
    kTkGlyphRightArrow = 1,  // the arrow keys, as the program's help texts number them
    kTkGlyphUpArrow = 2,
    kTkGlyphDownArrow = 3,
    kTkGlyphLeftArrow = 4,
    kTkGlyphF1 = 6,  // key caps F1..F5 in codes 6..10
    kTkGlyphF2 = 7,
    kTkGlyphF3 = 8,
    kTkGlyphF4 = 9,
    kTkGlyphF5 = 10,
    kTkGlyphCheckMark = 29,
};

// Width in pixels of one character code (code 0 as 127).
uint8_t tkCharWidth(uint8_t code);
// Whether the font draws the code as a character: printable ASCII, and above 127 the letters
// and signs of the PC character set that names and texts use (accented letters, ß, æ, ¿, ¡,
// £, ...). The other codes above 127 are drawn as an empty box.
bool tkFontHasGlyph(uint8_t code);

// With the trace's overflow lines on (plat::overflowTraceOn), an `overflow` trace line for a
// text that does not fit its place: its width and the room it had (in pixels, or characters
// for "length"). tkDrawText reports "clip", "screen" (its ink beyond the port's clip or the
// screen, from the pen to the edge) and "length" (more than the 80 characters it draws); the
// dialogs report "button", "box" and "dialog".
void tkReportOverflow(const char* place, std::string_view text, int width, int room);

// Set by the menus while they draw: glyph tops at penY instead of penY-8, and text is drawn
// in colour 8 (dimmed items) while tkMenuDimmed is also set.
extern bool tkMenuDrawing;
extern bool tkMenuDimmed;

// ---------------------------------------------------------------------------------------------
// Pictures

void tkShowPicture(std::span<const uint8_t> picture);  // the display's own format
uint16_t tkShowPictureFile(int handle);                // read whole into the work buffer; 0
void tkShowPictureCga(std::span<const uint8_t> egaPicture);

// ---------------------------------------------------------------------------------------------
// Cursor, keyboard, mouse

void tkShowCursor();  // both do nothing while a keyboard menu is active
void tkHideCursor();
void tkHideCursorFlag();
uint16_t tkKeyAvailable();  // 1 when a key waits (it stays in the buffer)

// Set by the menus while a keyboard-mode menu runs: the cursor stays hidden meanwhile.
extern bool tkKeyboardMenuActive;

// The mouse driver works in x 0..639; the plane is 320 wide.
inline int16_t tkMouseToPlaneX(int driverX) {
    return static_cast<int16_t>(driverX / 2);
}

// Menu colours (tkSetMenuColors writes them; tkOpen restores the defaults).
struct TkMenuColors {
    uint16_t framePattern;
    uint8_t spare;
    uint8_t titleHighlight;  // colour byte 0x8F
    uint8_t itemHighlight;   // colour byte 0xF1
};
constexpr TkMenuColors kTkDefaultMenuColors{0x1111, 0x37, 0x8F, 0xF1};
extern TkMenuColors tkMenuColors;

// ---------------------------------------------------------------------------------------------
// Tone and delay helpers (not commands)

// Programs timer channel 2 with the divisor and switches the speaker on.
void speakerOn(uint16_t divisor);
// Switches the speaker off (clears the two gate bits of the remembered port value).
void speakerOff();
// Waits about n / 4 milliseconds, through the platform's idle primitive, so that the wait
// takes the same time on every machine and never burns a core.
void delayLoop(uint16_t n);
// Measures the delay loop against the clock and stores the calibration value.
void calibrateDelay();
