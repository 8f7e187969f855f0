// SPDX-License-Identifier: GPL-3.0-or-later
// The command entry and its 80-slot table.
#include <string>

#include "core/program.h"
#include "toolkit/menus_internal.h"
#include "toolkit/toolkit_internal.h"

// Runs Toolkit commands by number. The tk routines share one signature and sit in a constant table
// indexed by command constant; tkCommand records the call in the shared tkCommandBlock, looks up
// the routine and runs it with the caller's argument pointer. The result travels through the same
// block, so it carries over from one call to the next. A number with no routine ends in
// fatalError.
TkCommandBlock tkCommandBlock{};

namespace {

// The empty initialiser leaves unassigned slots null, which is how tkCommand recognises a number
// without a routine. A new command needs its constant below kTkCommandSlots and a line here.
constexpr std::array<TkRoutine, kTkCommandSlots> buildTable() {
    std::array<TkRoutine, kTkCommandSlots> t{};
    t[kTkSetDisplay] = tk::setDisplay;
    t[kTkGetDefaultPort] = tk::getDefaultPort;
    t[kTkSetPort] = tk::setPort;
    t[kTkSetPortFrame] = tk::setPortFrame;
    t[kTkPenMode] = tk::penMode;
    t[kTkPenPattern] = tk::penPattern;
    t[kTkPenSize] = tk::penSize;
    t[kTkSetPortSpare] = tk::setPortSpare;
    t[kTkTextColor] = tk::textColor;
    t[kTkMove] = tk::move;
    t[kTkMoveTo] = tk::moveTo;
    t[kTkLine] = tk::line;
    t[kTkLineTo] = tk::lineTo;
    t[kTkPaintRect] = tk::paintRect;
    t[kTkFrameRect] = tk::frameRect;
    t[kTkPenInRect] = tk::penInRect;
    t[kTkDrawBitmap] = tk::drawBitmap;
    t[kTkTextWidth] = tk::textWidth;
    t[kTkDrawText] = tk::drawText;
    t[kTkLoadFont] = tk::loadFont;
    t[kTkOpen] = tk::open;
    t[kTkClose] = tk::close;
    t[kTkNop] = tk::nop;
    t[kTkShowCursor] = tk::showCursor;
    t[kTkHideCursor] = tk::hideCursor;
    t[kTkHideCursorFlag] = tk::hideCursorFlag;
    t[kTkShowPictureFile] = tk::showPictureFile;
    t[kTkSetSparePointer] = tk::setSparePointer;
    t[kTkSaveRect] = tk::saveRect;
    t[kTkRestoreRect] = tk::restoreRect;
    t[kTkSetBitmapSource] = tk::setBitmapSource;
    t[kTkSetSaveBuffer] = tk::setSaveBuffer;
    t[kTkSetRestoreBuffer] = tk::setRestoreBuffer;
    t[kTkGetPort] = tk::getPort;
    t[kTkDrawBitmapKeyed] = tk::drawBitmapKeyed;
    t[kTkSetWorkBuffer] = tk::setWorkBuffer;
    t[kTkConvertToCga] = tk::convertToCga;
    t[kTkUnpackBitmap] = tk::unpackBitmap;
    t[kTkShowPicture] = tk::showPicture;
    t[kTkSetBitmapDest] = tk::setBitmapDest;
    t[kTkSetKeyColor] = tk::setKeyColor;
    t[kTkSetPalette] = tk::setPalette;
    t[kTkShowPictureCga] = tk::showPictureCga;
    t[kTkBlackPalette] = tk::blackPalette;
    t[kTkKeyAvailable] = tk::keyAvailable;
    t[kTkPrintScreen] = tk::printScreen;
    t[kTkResetPalette] = tk::resetPalette;
    t[kTkSetVgaColors] = tk::setVgaColors;
    t[kTkDetectHercules] = tk::detectHercules;
    t[kTkSetMenuColors] = tk::setMenuColors;
    t[kTkMenuKey] = tk::menuKey;
    t[kTkSelectMenuBar] = tk::selectMenuBar;
    t[kTkDrawMenuBar] = tk::drawMenuBar;
    t[kTkMenuSelect] = tk::menuSelect;
    t[kTkHiliteMenu] = tk::hiliteMenu;
    t[kTkDisableMenu] = tk::disableMenu;
    t[kTkDisableItem] = tk::disableItem;
    t[kTkCheckItem] = tk::checkItem;
    t[kTkMarkItem] = tk::markItem;
    t[kTkMenuInternal] = tk::menuInternal;
    return t;
}

}  // namespace

// constinit forces the table to be built at compile time, so it is complete before constructors of
// other globals run.
constinit const std::array<TkRoutine, kTkCommandSlots> tkCommandTable = buildTable();

uint16_t tkCommand(uint16_t command, const void* args) {
    tkCommandBlock.command = command;
    tkCommandBlock.args = args;
    // The range test comes first so that a large number never indexes past the table; both
    // failures then share the null path.
    const TkRoutine routine = command < kTkCommandSlots ? tkCommandTable[command] : nullptr;
    if (routine == nullptr) {
        const std::string message =
            "Toolkit command " + std::to_string(command) + " does not exist";
        fatalError(message.c_str());
    }
    // The routine works on a local copy, so a nested tkCommand cannot change this call's result. A
    // routine that leaves it alone returns the previous command's result.
    uint16_t result = tkCommandBlock.result;
    routine(tkCommandBlock.args, result);
    tkCommandBlock.result = result;
    return tkCommandBlock.result;
}
