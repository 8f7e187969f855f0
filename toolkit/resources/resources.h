// SPDX-License-Identifier: GPL-3.0-or-later
// Files and art: named allocations, resource lookup with disk prompts, the critical-error
// handlers, sliding strips, pictures, image collections and the animation holder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "toolkit/resources/art_format.h"
#include "toolkit/sprites/sprites.h"
#include "toolkit/toolkit.h"

// ---------------------------------------------------------------------------------------------
// Named allocations

// A block obtained with allocNamed. The name labels it for the "no memory" message only.
struct NamedBlock {
    std::string name;
    std::vector<uint8_t> bytes;

    uint8_t* data() { return bytes.data(); }
    const uint8_t* data() const { return bytes.data(); }
    size_t size() const { return bytes.size(); }
    std::span<uint8_t> span() { return bytes; }
    std::span<const uint8_t> span() const { return bytes; }
};

void freeNamed(const char* name, NamedBlock* block);  // null is allowed

// Frees a held block under its own name.
struct NamedBlockFree {
    void operator()(NamedBlock* block) const { freeNamed(block->name.c_str(), block); }
};
// The owner of one named block. The block goes when its holder lets it go: reset, another
// block moved in, the end of the holder's scope, or the program's exit unwinding past it.
using BlockHolder = std::unique_ptr<NamedBlock, NamedBlockFree>;

// A zero-filled block of `size` bytes (below 64 KB), or an empty holder when memory cannot be
// had (or a test made this name fail).
BlockHolder allocNamed(const char* name, size_t size);
// Message box at (60, 40): "Memory cannot be allocated for " and the name, button "OK".
void reportNoMemory(const char* name);

// ---------------------------------------------------------------------------------------------
// Resource files and disk prompts

// The logical disks a file lives on.
enum LogicalDisk : int {
    kProgramDisk = 0,
    kDataDisk = 1,
    kRecordsDisk = 2,
    kCustomDataDisk = 3,
};
constexpr int kLogicalDisks = 4;

// Longest path text the lookup builds (a drive, a folder chain and a separator).
constexpr size_t kMaxPathText = 80;

// Per logical disk the drive it was last found on ("C:"): two characters and a NUL.
extern char DriveTable[kLogicalDisks][3];
// The floppy drive letters searched when a file is not where expected, NUL-terminated: "A" or
// "AB" on a floppy installation, empty on a hard-disk or network installation.
extern char floppyList[3];
// Cleared by the lookup's critical-error handler when DOS reports an error during an attempt.
extern int16_t searchOk;

// Fills DriveTable with the current drive and builds the floppy list (once, at start-up, after
// the installation markers are known).
void initDriveTable();

// Why a file could not be opened for reading, from the DOS error and what is at the path.
enum class OpenFailure { kMissing, kFolder, kDenied, kUnreadable };
OpenFailure openFailureOf(std::string_view path, int dosError);

// 1 when dir joined with name opens read-only (the file is closed again), else 0. A dir shorter
// than 3 characters ("A:", "") is simply followed by the name; a longer one gets a backslash.
int tryOpen(const char* dir, const char* name);
// Why the last tryOpen that failed did.
OpenFailure lastOpenFailure();
// Tries each floppy of the list, writing its letter into path[0]; 1 at the first that has the
// file. Answers 0 (and leaves path as it was) when none has it.
int searchFloppies(char* path, const char* name);
// Asks for the disk: 1 when the user wants another search, 0 for Esc.
int promptForDisk(int disk, const char* path, const char* name);
// Floppy search and prompts until found or given up; 1 found.
int searchWithPrompts(int disk, char* path, const char* name);

// Looks a file of a logical disk up. `path` is a writable text buffer of `capacity` bytes, or
// null: on success it (and DriveTable) may have been given another drive letter, or (a path
// without a drive that was found on a floppy) the drive in front. 1 found, 0 not found.
int locateFile(char* path, size_t capacity, const char* name, int disk);
template <size_t N>
int locateFile(char (&path)[N], const char* name, int disk) {
    return locateFile(path, N, name, disk);
}
inline int locateFile(std::nullptr_t, const char* name, int disk) {
    return locateFile(nullptr, 0, name, disk);
}

// The art folder of a display on a logical disk: its drive, then "cga\" or "ega\" (artFolder).
void artFolderPath(char (&dir)[kMaxPathText], int disk, int displayCode);
// The folder a piece of art is read from: in a language ("fr", as catalogLanguage gives it),
// its folder inside the art folder ("C:ega\fr\") when that holds the file, since the art with
// words on it is painted per language; otherwise, and always for "" (English), the art folder.
void artFilePath(char (&dir)[kMaxPathText], int disk, int displayCode, const char* name,
                 const char* language);

// Locates the file in "ega\" (EGA-class displays, or forceEga) or "cga\", the language's folder
// there first (artFilePath), and reads up to maxSize bytes of it into a new block of maxSize
// bytes named after the file; empty when it is not found or cannot be read, or memory is short
// (after reportNoMemory).
BlockHolder loadResource(const char* name, size_t maxSize, bool forceEga, int disk);
// Why the last loadResource that answered empty did: the file is not there, it is there but
// cannot be read, or memory was short (reportNoMemory has said so).
enum class ResourceFailure { kMissing, kUnreadable, kNoMemory };
ResourceFailure lastResourceFailure();
BlockHolder loadProgramResource(const char* name, size_t maxSize, bool forceEga);
BlockHolder loadDataResource(const char* name, size_t maxSize, bool forceEga);

// Block sizes per kind of file (pictures: kPictureBlockSize of art_format.h).
constexpr size_t kShipImagesSize = 2600;
constexpr size_t kBubbleImagesSize = 8000;

// ---------------------------------------------------------------------------------------------
// Message boxes

// The resource services ask the user in message boxes of the dialog system (wiz/), which sits
// above the Toolkit and installs this hook at start-up. Without it no box can be shown.
struct ResourceBox {
    int16_t x, y;
    std::span<const char* const> lines;  // centred
    const char* left;                    // the left button's label, or null for one button
    const char* right;
    bool leftIsDefault;
    bool keepsDialogState;  // a critical error's box, which may interrupt a dialog at work
};
// Answers 0 for the left button, 1 for the right, -1 when the box could not be shown.
using ResourceBoxHook = int (*)(const ResourceBox& box);
void setResourceBoxHook(ResourceBoxHook hook);

// ---------------------------------------------------------------------------------------------
// Critical errors

constexpr int kCriticalMessages = 13;
constexpr int kPrinterErrorIndex = 9;
// First and second line per critical-error index; the second may be null.
extern const char* const kCriticalErrorLines[kCriticalMessages][2];

// The message index for a DOS error code handed to the handler: 9 for character devices, else
// code - 19 for the critical codes, "Unknown error was detected." for anything else.
int criticalErrorIndex(int errorCode, bool characterDevice);
// The lines the standard handler shows: the index's, or for the two host causes DOS has no
// message for, "The disk is full." and "Access denied: " with the file's DOS path.
std::vector<std::string> criticalErrorText(int errorCode, bool characterDevice,
                                           const std::string& path);

// The standard handler: message box at (100, 20) with the index's lines, "Esc" and "Retry".
// Answers true (retry) for Retry; for Esc it sets wizError to 5 and answers false, so that the
// operation fails through its own result. When the box cannot be shown it retries, but gives
// up (as Esc) after a few boxes in a row failed.
bool onCriticalError(int errorCode, bool characterDevice);
// The lookup's handler: clears searchOk and lets the operation fail, without any message.
bool onCriticalErrorSilently(int errorCode, bool characterDevice);
// Installs a handler; null installs the standard one.
void setCriticalErrorHandler(plat::CriticalErrorHandler handler);

// ---------------------------------------------------------------------------------------------
// Sliding strips

struct SlideStrip {
    uint8_t fillMode;  // 1: leave the uncovered edge as it is
    uint16_t step;     // pixels per step; 0: nothing happens
    uint16_t steps;
    void (*onStep)();     // called after each step with the caller's drawing state, or null
    uint8_t fillColour;   // colour 0..15 of the uncovered edge
    uint8_t displayCode;  // up to 2: four pixels a byte, else two
    int16_t left, top, right, bottom;  // left <= x < right, top <= y < bottom
};

// Bytes the buffer of a strip needs: bottom - top rows of
// ((right - left - 1) / pixels-per-byte + 1) bytes.
size_t slideBufferSize(const SlideStrip* strip);

// Move the rectangle's content by steps x step pixels, a step at a time, filling the uncovered
// band. A buffer smaller than slideBufferSize makes them do nothing.
void slideRight(std::span<uint8_t> buffer, const SlideStrip* strip);
void slideLeft(std::span<uint8_t> buffer, const SlideStrip* strip);
void slideUp(std::span<uint8_t> buffer, const SlideStrip* strip);
void slideDown(std::span<uint8_t> buffer, const SlideStrip* strip);
// Draws the strip already prepared in the buffer entering from the rectangle's right edge.
void slideInFromRight(std::span<uint8_t> buffer, const SlideStrip* strip);

// ---------------------------------------------------------------------------------------------
// Pictures and image collections

// The palette variant of the last picture shown (0 at start-up).
extern int16_t lastPaletteVariant;
// The VGA colours of variants 0 and 1: 16 x (red, green, blue), 6-bit intensities.
extern const uint8_t kVgaVariantColours[2][48];

// Applies the palette when the variant changes (EGA: the picture's registers, VGA: the
// variant's table) and paints the picture: a variant-1 picture on a CGA-class display is EGA
// art converted on the fly. A damaged picture (runs that end early or overrun) is refused:
// nothing changes. Answers whether it was shown; a null block is not.
bool showPicture(const NamedBlock* block, int variant);
// Load (forceEga = variant), show and free a picture; false when it could not be loaded or
// was refused.
bool showProgramPicture(const char* name, int variant);
bool showDataPicture(const char* name, int variant);

// Draws image `index` (1..) of a collection at (x, y) in copy mode over the full screen. An
// image the block does not hold whole is not drawn. Answers whether it was drawn.
bool drawImage(const NamedBlock* collection, int index, int16_t x, int16_t y);
// The same through the current port, so that its clip rectangle applies (its pen is kept); the
// image is taken in the Toolkit's display class.
bool drawImageInPort(const NamedBlock* collection, int index, int16_t x, int16_t y);
// CGA-class displays: draws image `index` converted to 2 bits a pixel through a temporary
// "CGA Convert" block of `size` bytes; nothing when it cannot be had. EGA-class displays draw
// the image as it is.
bool drawImageConverted(const NamedBlock* collection, int index, int16_t x, int16_t y, size_t size);
// The conversion alone: a new "CGA Convert" block of `size` bytes holding the 2-bpp image
// record (header, pixels from byte 16); empty when the image is bad or does not fit.
BlockHolder convertImage(const NamedBlock* collection, int index, size_t size);

// A loaded image collection (or a converted image) owned for a while: freed when the holder
// goes or takes another block.
using ImageCollection = BlockHolder;

// ---------------------------------------------------------------------------------------------
// The animation holder: one masked sprite moved over the current screen.

constexpr int kMaxHolderFrames = 16;
constexpr size_t kHolderReserveCga = 26500;
constexpr size_t kHolderReserveEga = 35000;

// Set by the caller before openHolder.
extern int16_t holderFrames;  // animation frames (images 1..n), 0 for a still image
extern int16_t holderLeftMargin, holderRightMargin, holderTopMargin, holderBottomMargin;

extern SpriteContext holderSprite;
extern NamedBlock* holderReserve;  // the reserve, then the sprite engine's background
extern NamedBlock* holderWork;     // the sprite engine's work picture

// Keeps memory for the sprite engine free while other files load ("Animation Holder").
bool reserveHolder();
// Takes image `index` of both collections (converted on CGA-class displays when `convert`),
// captures the screen as background and allocates the work picture. False when an image is
// bad or memory is short; closeHolder is still called.
bool openHolder(const NamedBlock* images, const NamedBlock* masks, int index, bool convert);
void placeHolder(int16_t x, int16_t y, int frame);
void jumpHolder(int16_t x, int16_t y);
void updateHolder();
void hideHolder();
void closeHolder();
