// SPDX-License-Identifier: GPL-3.0-or-later
// The file requester: its entry list built through the DOS services, the dialog template, row
// selection and scrolling, and what a chosen name does (move up, change drive, enter a
// subdirectory, or end with a plain name).
#include "wiz/file_requester.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string>

#include "core/dos_text.h"
#include "core/keys.h"
#include "core/translate.h"
#include "platform/platform.h"
#include "toolkit/resources/resources.h"
#include "toolkit/toolkit.h"
#include "wiz/wiz.h"
#include "wiz/wiz_internal.h"
#include "wiz/wiz_parts.h"

using namespace wiz_detail;

// ---------------------------------------------------------------------------------------------
// Names

namespace {

constexpr char kIllegalCharacters[] = "\"\\/[]:|<>+=;,";

// The syntax rules of isLegalFileName, without the message.
bool legalName(const char* name) {
    bool inExtension = false;
    int baseLength = 0, extensionLength = 0;
    for (const char* p = name; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '.') {
            if (inExtension) return false;
            inExtension = true;
            continue;
        }
        // Host files carry their DOS names in ASCII: a letter above 127 names none of them.
        if (c < '!' || c >= 0x7F || std::strchr(kIllegalCharacters, c)) return false;
        if (inExtension ? ++extensionLength > 3 : ++baseLength > 8) return false;
    }
    return true;
}

}  // namespace

namespace {

void showIllegalName() {
    const char* const lines[] = {tr("Illegal filename.")};
    static const uint16_t kAligns[] = {wiz_align::kCentre};
    showMessageBox(45, 50, lines, kAligns, 1, nullptr, tr("OK"), 0, nullptr);
}

}  // namespace

int isLegalFileName(const char* name) {
    if (legalName(name ? name : "")) return 1;
    showIllegalName();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The entry list

namespace {

constexpr int kMaxFiles = 95;
constexpr char kEntryName[] = "FileEntry";

BlockHolder entries[kMaxFileEntries];
int entryCount = 0;

const char* entryText(int i) {
    return reinterpret_cast<const char*>(entries[i]->data());
}

bool addEntry(const std::string& text) {
    if (entryCount >= kMaxFileEntries) return true;
    BlockHolder block = allocNamed(kEntryName, text.size() + 1);
    if (!block) {
        wizError = 2;
        return false;
    }
    std::memcpy(block->data(), text.c_str(), text.size() + 1);
    entries[entryCount++] = std::move(block);
    return true;
}

std::string withoutTrailingBackslash(std::string_view directory) {
    std::string d(directory);
    if (!d.empty() && d.back() == '\\') d.pop_back();
    return d;
}

bool isDriveRoot(std::string_view directory) {
    const std::string d = withoutTrailingBackslash(directory);
    return !d.empty() && d.back() == ':';
}

// How a search ended: no (more) matches is fine; a critical error the user gave up on (the
// handler set wizError 5) or a path that cannot be read abandons the listing.
bool searchEndedWell(int error) {
    if (wizError == 5) return false;
    if (error == plat::dos_error::kNoMoreFiles || error == plat::dos_error::kFileNotFound)
        return true;
    wizError = 6;
    return false;
}

// Adds the matches of a search while fewer than `limit` entries exist: plain files by name, or
// subdirectories (attribute exactly the directory bit) in brackets.
bool addMatches(const std::string& pattern, bool directories, int limit) {
    plat::DosFindState state;
    plat::DosFindData found;
    const uint8_t mask = directories ? plat::attr::kDirectory : 0;
    plat::DosResult r = plat::dosFindFirst(pattern, mask, state, found);
    for (; r.ok(); r = plat::dosFindNext(state, found)) {
        if (entryCount >= limit) return true;
        if (!directories) {
            if (!addEntry(found.name)) return false;
            continue;
        }
        if (found.attributes != plat::attr::kDirectory || found.name == "." || found.name == "..")
            continue;
        if (!addEntry("[" + found.name + "]")) return false;
    }
    return searchEndedWell(r.error);
}

bool singleFloppy() {
    const uint16_t equipment = plat::biosEquipmentWord();
    return (equipment & 1) && ((equipment >> 6) & 3) == 0;
}

// A drive exists when DOS makes it current; on a one-floppy machine B: is A: again.
bool addDrives() {
    const int before = plat::dosCurrentDrive();
    bool ok = true;
    for (int drive = 0; drive < 26 && ok && entryCount < kMaxFileEntries; ++drive) {
        plat::dosSetCurrentDrive(drive);
        if (plat::dosCurrentDrive() != drive || (drive == 1 && singleFloppy())) continue;
        ok = addEntry(std::string("[") + static_cast<char>('A' + drive) + ":]");
    }
    plat::dosSetCurrentDrive(before);
    return ok;
}

}  // namespace

void freeFileList() {
    for (BlockHolder& entry : entries) entry.reset();
    entryCount = 0;
}

bool buildFileList(const char* directory, const char* extension) {
    freeFileList();
    wizError = 0;
    const std::string dir = withoutTrailingBackslash(directory ? directory : "");
    bool ok = addMatches(dir + "\\*." + (extension ? extension : ""), false, kMaxFiles);
    if (ok && entryCount < kMaxFiles) ok = addMatches(dir + "\\*", true, kMaxFileEntries);
    if (ok) {
        std::sort(entries, entries + entryCount, [](const BlockHolder& a, const BlockHolder& b) {
            return std::strcmp(reinterpret_cast<const char*>(a->data()),
                               reinterpret_cast<const char*>(b->data())) < 0;
        });
        if (!isDriveRoot(dir)) ok = addEntry("[..]");
    }
    if (ok) ok = addDrives();
    if (!ok) freeFileList();
    return ok;
}

int fileListCount() {
    return entryCount;
}

const char* fileListEntry(int index) {
    return index >= 0 && index < entryCount ? entryText(index) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// The dialog

namespace {

constexpr int kRows = 6;
constexpr int kNameChars = 13;
constexpr int kExtensionChars = 3;
constexpr int kDirectoryChars = 66;
constexpr int kWidth = 154, kHeight = 153;
constexpr int kShownTail = 20;         // characters of a long directory kept after ".. "
constexpr uint8_t kTextColour = 0x0F;  // black on white

constexpr int16_t kNameId = 1, kExtensionId = 2, kFirstRowId = 3, kUpId = 9, kDownId = 10,
                  kBarId = 11, kEscId = 14, kOkId = 15, kDirectoryId = 42;

using Frame = WizFrame;

using Arrow = WizArrowPicture;

struct Requester {
    WizDialog dialog;
    WizDoubleFrame frame;
    Frame listFrame;
    WizLabel title, nameCaption, extensionCaption;
    // The controls in list order: rows are controls 3..8, which makes their radio group.
    WizField name, extension;
    WizControl directoryLine, rows[kRows], up, down, bar;
    WizButton esc, ok;
    Frame upFrame, downFrame, barFrame;
    WizKeys noKeys, rowKeys, upKeys, downKeys, barKeys;
    WizLabel directoryLabel, rowLabels[kRows];
    WizScrollBar scroll;
    Arrow upArrow, downArrow;

    char nameText[kNameChars + 1];
    char extensionText[kExtensionChars + 1];
    char directory[kDirectoryChars + 1];
    char directoryShown[kDirectoryChars + 4];
    int first = 0;      // the entry in the top row
    int selected = -1;  // the selected row
    int startDrive = 2;
    bool listed = false;  // the last listing succeeded
};

Requester rq;
int16_t requestedX = 0, requestedY = 0;

WizDialog* dialog() {
    return &rq.dialog;
}

// --- Drawing the parts that change

void redrawControl(WizControl* c) {
    fillRect(controlRect(c, dialog()), dialog()->colour, kTkCopy);
    drawWizControls(c, dialog(), 1);
}

void showDirectoryLine() {
    shownDirectory(rq.directory, rq.directoryShown, sizeof rq.directoryShown);
}

void setNameText(const char* text) {
    WizControl* c = &rq.name.control;
    hideCaret(c, dialog());
    copyTextCutting(rq.nameText, text);
    clearWizControl(c, dialog(), dialog()->colour);
    drawField(c, dialog());
    showCaret(c, dialog());
}

void copySelectedToName() {
    const char* text = rq.selected >= 0 ? fileListEntry(rq.first + rq.selected) : nullptr;
    setNameText(text ? text : "");
}

void redrawRows() {
    const WizControl& top = rq.rows[0];
    const WizControl& bottom = rq.rows[kRows - 1];
    const TkRect area{i16(dialog()->x + top.x), i16(dialog()->y + top.y),
                      i16(dialog()->x + top.x + top.width),
                      i16(dialog()->y + bottom.y + bottom.height)};
    fillRect(area, dialog()->colour, kTkCopy);
    for (int r = 0; r < kRows; ++r) {
        WizControl& row = rq.rows[r];
        row.look &= ~wiz_look::kPressed;
        const char* text = fileListEntry(rq.first + r);
        rq.rowLabels[r].text = text ? text : "";
        enableWizControl(&row, text != nullptr);
        drawWizControls(&row, dialog(), 1);
    }
    if (rq.selected >= 0) showPressedLook(&rq.rows[rq.selected], dialog());
}

void showList() {
    rq.first = 0;
    rq.selected = fileListCount() > 0 ? 0 : -1;
    rq.scroll.totalY = i16(fileListCount());
    rq.scroll.visibleY = kRows;
    rq.scroll.firstY = 0;
    redrawRows();
    redrawScrollBar(&rq.bar, dialog());
}

void listAgain() {
    rq.listed = buildFileList(rq.directory, rq.extensionText);
    showDirectoryLine();
    redrawControl(&rq.directoryLine);
    showList();
    copySelectedToName();
}

// --- Selection and scrolling

void selectRow(int row) {
    if (rq.selected >= 0) hidePressedLook(&rq.rows[rq.selected], dialog());
    rq.selected = row;
    showPressedLook(&rq.rows[row], dialog());
    copySelectedToName();
}

void scrolled() {
    rq.scroll.firstY = i16(rq.first);
    redrawRows();
    redrawScrollBar(&rq.bar, dialog());
    copySelectedToName();
}

void onUp(WizControl*, WizDialog*) {
    if (rq.selected > 0) {
        selectRow(rq.selected - 1);
    } else if (rq.selected == 0 && rq.first > 0) {
        --rq.first;
        scrolled();
    }
}

void onDown(WizControl*, WizDialog*) {
    if (rq.selected < 0) return;
    if (rq.selected < kRows - 1) {
        if (rq.first + rq.selected + 1 < fileListCount()) selectRow(rq.selected + 1);
    } else if (fileListCount() - rq.first > kRows) {
        ++rq.first;
        scrolled();
    }
}

void onRow(WizControl* c, WizDialog*) {
    rq.selected = c->id - kFirstRowId;
    copySelectedToName();
}

void onScrollBar(WizControl*, WizDialog*) {
    rq.first = std::clamp<int>(rq.scroll.firstY, 0, std::max(0, fileListCount() - kRows));
    redrawRows();
    copySelectedToName();
}

// --- Processing a chosen name

// Whether the control that asked ends the dialog with the name: OK and rows by their
// end-dialog bit, the name field by its Enter bit (and the end bit, for a double click).
void setEnds(WizControl* source, bool ends) {
    if (!source) return;
    if (ends) {
        source->behaviour |= wiz_behaviour::kEndsDialog;
    } else {
        source->behaviour &= ~wiz_behaviour::kEndsDialog;
    }
    if (source == &rq.name.control) {
        if (ends) {
            rq.name.field.flags |= wiz_field::kEnterEnds;
        } else {
            rq.name.field.flags &= ~wiz_field::kEnterEnds;
        }
    }
}

void goUp() {
    std::string d = withoutTrailingBackslash(rq.directory);
    const size_t slash = d.rfind('\\');
    if (slash == std::string::npos) return;
    d.resize(slash > 0 && d[slash - 1] == ':' ? slash + 1 : slash);
    copyTextCutting(rq.directory, d.c_str());
}

// The current directory of the current drive, as "X:\PATH"; false (wizError 6) when it does
// not fit.
bool readCurrentDirectory() {
    const int drive = plat::dosCurrentDrive();
    const std::string path =
        std::string(1, static_cast<char>('A' + drive)) + ":\\" + plat::dosCurrentDirectory(drive);
    if (path.size() > kDirectoryChars) {
        wizError = 6;
        return false;
    }
    copyTextCutting(rq.directory, path.c_str());
    return true;
}

void openDrive(char letter) {
    rq.directory[0] = '\0';
    const int before = plat::dosCurrentDrive();
    plat::dosSetCurrentDrive(std::toupper(static_cast<unsigned char>(letter)) - 'A');
    if (readCurrentDirectory()) {
        listAgain();
    } else {
        rq.listed = false;
    }
    plat::dosSetCurrentDrive(before);
}

// A subdirectory's name is a plain DOS name, so the path never leaves the directory it is in.
void enterSubdirectory(const std::string& subdirectory) {
    if (subdirectory.empty() || !legalName(subdirectory.c_str())) {
        showIllegalName();
        return;
    }
    const std::string d = withoutTrailingBackslash(rq.directory) + "\\" + subdirectory;
    if (d.size() > kDirectoryChars) return;  // no deeper than DOS paths go
    copyTextCutting(rq.directory, d.c_str());
    listAgain();
}

bool isDriveEntry(const char* t) {
    return std::strlen(t) == 4 && t[0] == '[' && std::isalpha(static_cast<unsigned char>(t[1])) &&
           t[2] == ':' && t[3] == ']';
}

bool isSubdirectoryEntry(const char* t) {
    const size_t n = std::strlen(t);
    return n >= 2 && t[0] == '[' && t[n - 1] == ']' && !std::strchr(t, ':');
}

// Directory and drive entries move there and keep the requester open; a plain name ends it
// through the control that asked.
void processName(WizControl* source) {
    setEnds(source, false);
    const char* t = rq.nameText;
    rq.listed = true;
    if (std::strcmp(t, "[..]") == 0) {
        goUp();
        listAgain();
    } else if (isDriveEntry(t)) {
        openDrive(t[1]);
    } else if (isSubdirectoryEntry(t)) {
        enterSubdirectory(std::string(t + 1, std::strlen(t) - 2));
    } else if (t[0] == '[') {
        showIllegalName();
    } else {
        setEnds(source, true);
        return;
    }
    // A listing that failed leaves OK and Enter ending the requester as usual.
    if (!rq.listed && (source == &rq.ok.control || source == &rq.name.control))
        setEnds(source, true);
}

void onOk(WizControl* c, WizDialog*) {
    processName(c);
}

void onNameEnter(WizControl* c, WizDialog*) {
    processName(c);
}

void onRowDoubleClick(WizControl* c, WizDialog*) {
    processName(c);
}

void onExtensionEnter(WizControl*, WizDialog*) {
    listAgain();
}

// --- Hooks

void beforeDraw(WizDialog*) {
    freeFileList();
    rq.first = 0;
    rq.selected = -1;
    for (int r = 0; r < kRows; ++r) {
        rq.rowLabels[r].text = "";
        rq.rows[r].look |= wiz_look::kDisabled;
        rq.rows[r].look &= ~wiz_look::kPressed;
    }
    rq.scroll.totalY = 0;
    rq.scroll.firstY = 0;
    if (rq.directory[0] == '\0') readCurrentDirectory();
    showDirectoryLine();
}

void afterDraw(WizDialog*) {
    rq.listed = buildFileList(rq.directory, rq.extensionText);
    showList();
    if (rq.nameText[0] == '\0') copySelectedToName();
}

// --- The template

WizControl plainControl(int x, int y, int width, int height, int16_t id, WizKeys* keys,
                        WizControl* next) {
    WizControl c{};
    c.next = next;
    c.x = i16(x);
    c.y = i16(y);
    c.width = i16(width);
    c.height = i16(height);
    c.look = wiz_look::kPressedInvert | wiz_look::kNoFocus;
    c.kind = wiz_kind::kPlain;
    c.id = id;
    c.keys = keys;
    return c;
}

// Enter in a field, or a double click on it, hands its text on.
void buildField(WizField& f, int x, int y, int width, int16_t id, char* text, int maxChars,
                WizControlHook onEnter, WizControl* next) {
    f.build(id, x, y, width, 11, text, maxChars, wiz_field::kFitWidth | wiz_field::kCaretToEnd);
    f.field.onEnter = onEnter;
    f.keys.onDoubleClick = onEnter;
    f.control.next = next;
}

// Esc or OK along the bottom; Esc is also the Esc key.
void buildButton(WizButton& b, int x, const char* text, int16_t id, WizControlHook onActivate,
                 WizControl* next) {
    b.build(id, x, 135, 30, kWizButtonHeight, text,
            wiz_key::kTab | wiz_key::kLeft | wiz_key::kRight | wiz_key::kEnter | wiz_key::kSpace,
            wiz_behaviour::kEndsDialog);
    b.keys.onActivate = onActivate;
    b.control.next = next;
}

void buildArrow(WizControl& c, Arrow& arrow, Frame& frame, WizKeys& keys, int y, int16_t id,
                bool pointsUp, WizControlHook onActivate, WizControl* next) {
    arrow.build(pointsUp, tkCgaClass());
    keys = WizKeys{static_cast<uint16_t>(wiz_key::kAutoRepeat | wiz_key::kHotKeys),
                   pointsUp ? plat::scan::kUp : plat::scan::kDown,
                   1,
                   0,
                   0,
                   onActivate,
                   nullptr};
    c = plainControl(107, y, 12, 11, id, &keys, next);
    c.normalLook.shapes = frame.set(0, 0, 12, 10);
    c.normalLook.pictures = &arrow.picture;
}

void buildRows(WizControl* next) {
    rq.rowKeys = WizKeys{0, 0, 0, 0, 0, onRow, onRowDoubleClick};
    uint32_t group = 0;
    for (int r = 0; r < kRows; ++r) group |= 1u << (3 + r);
    for (int r = kRows - 1; r >= 0; --r) {
        rq.rowLabels[r] = WizLabel{0, kTextColour, kTkCopy, 0, 0, "", nullptr};
        WizControl& row = rq.rows[r];
        row = plainControl(10, 68 + 10 * r, 92, 11, i16(kFirstRowId + r), &rq.rowKeys, next);
        row.look |= wiz_look::kAlignLeft | wiz_look::kDisabled;
        row.behaviour = wiz_behaviour::kActOnPress;
        row.group = group;
        row.label = &rq.rowLabels[r];
        next = &row;
    }
}

void buildControls() {
    rq.noKeys = WizKeys{0, 0, 0, 0, 0, nullptr, nullptr};
    // TRANSLATORS: the file requester's button, fits 26 pixels
    buildButton(rq.ok, 114, tr("OK"), kOkId, onOk, nullptr);
    // TRANSLATORS: the file requester's button, fits 26 pixels
    buildButton(rq.esc, 10, tr("Esc"), kEscId, nullptr, &rq.ok.control);
    rq.esc.setHotKey(ascii::kEsc);

    rq.scroll = WizScrollBar{};
    rq.scroll.flags = wiz_scroll::kVertical;
    rq.scroll.visibleY = kRows;
    rq.scroll.colour = kWizNormalColour;
    rq.barKeys = WizKeys{0, 0, 0, 0, 0, onScrollBar, nullptr};
    rq.bar = plainControl(107, 83, 12, 31, kBarId, &rq.barKeys, &rq.esc.control);
    rq.bar.kind = wiz_kind::kScrollBar;
    rq.bar.kindData.scrollBar = &rq.scroll;
    rq.bar.normalLook.shapes = rq.barFrame.set(0, 0, 12, 30);

    buildArrow(rq.down, rq.downArrow, rq.downFrame, rq.downKeys, 118, kDownId, false, onDown,
               &rq.bar);
    buildArrow(rq.up, rq.upArrow, rq.upFrame, rq.upKeys, 68, kUpId, true, onUp, &rq.down);

    buildRows(&rq.up);

    rq.directoryLabel = WizLabel{0, kTextColour, kTkCopy, 0, 0, rq.directoryShown, nullptr};
    rq.directoryLine = plainControl(10, 56, 135, 11, kDirectoryId, &rq.noKeys, &rq.rows[0]);
    rq.directoryLine.look = wiz_look::kPressedNone | wiz_look::kNoFocus | wiz_look::kAlignLeft;
    rq.directoryLine.label = &rq.directoryLabel;

    buildField(rq.extension, 64, 38, 28, kExtensionId, rq.extensionText, kExtensionChars,
               onExtensionEnter, &rq.directoryLine);
    buildField(rq.name, 64, 22, 82, kNameId, rq.nameText, kNameChars, onNameEnter,
               &rq.extension.control);
    rq.name.control.look |= wiz_look::kFocused;
}

void buildDialog(const char* title) {
    buildControls();
    rq.title = WizLabel{0,  kTextColour, kTkCopy, i16((kWidth - tkTextWidth(title)) / 2),
                        13, title,       nullptr};
    // TRANSLATORS: the file requester's caption, left of its field: fits 52 pixels
    const char* extension = tr("Extension:");
    // TRANSLATORS: the file requester's caption, left of its field: fits 52 pixels
    const char* name = tr("Filename:");
    rq.extensionCaption = WizLabel{0, kTextColour, kTkCopy, 10, 46, extension, nullptr};
    rq.nameCaption = WizLabel{0, kTextColour, kTkCopy, 10, 31, name, &rq.extensionCaption};
    rq.title.next = &rq.nameCaption;
    WizShape* list = rq.listFrame.set(8, 67, 104, 130);
    WizDialog& d = rq.dialog;
    d = makeWizDialog(0, kWidth, kHeight,
                      wiz_dialog::kSaveUnder | wiz_dialog::kZoomOpen | wiz_dialog::kZoomClose |
                          wiz_dialog::kCentreX | wiz_dialog::kCentreY);
    d.controls = &rq.name.control;
    d.labels = &rq.title;
    d.shapes = rq.frame.build(kWidth, kHeight, list);
    d.beforeDraw = beforeDraw;
    d.afterDraw = afterDraw;
}

// A directory given without a drive is taken on the current drive, from its current directory
// when it is relative.
void startDirectory(const char* given) {
    rq.directory[0] = '\0';
    if (std::strlen(given) > kDirectoryChars) return;
    const bool hasDrive = std::isalpha(static_cast<unsigned char>(given[0])) && given[1] == ':';
    if (given[0] == '\0' || hasDrive) {
        copyTextCutting(rq.directory, given);
        return;
    }
    const int drive = plat::dosCurrentDrive();
    std::string d = std::string(1, static_cast<char>('A' + drive)) + ":";
    if (given[0] == '\\') {
        d += given;
    } else {
        d = withoutTrailingBackslash(d + "\\" + plat::dosCurrentDirectory(drive)) + "\\" + given;
    }
    if (d.size() <= kDirectoryChars) copyTextCutting(rq.directory, d.c_str());
}

// The controls that end the dialog with a name end it only for a plain name: their bits are
// set again by the processing.
void prepareRun() {
    rq.ok.control.behaviour = wiz_behaviour::kEndsDialog;
    rq.name.control.behaviour = wiz_behaviour::kTakesFocus;
    rq.name.field.flags &= ~wiz_field::kEnterEnds;
    for (WizControl& row : rq.rows) row.behaviour = wiz_behaviour::kActOnPress;
}

struct CallerBuffers {
    char* name;
    size_t nameSize;
    char* directory;
    size_t directorySize;
    char* extension;
    size_t extensionSize;
    std::string savedName, savedDirectory, savedExtension;

    void copyBack() const {
        copyTextCutting({name, nameSize}, rq.nameText);
        copyTextCutting({directory, directorySize}, rq.directory);
        copyTextCutting({extension, extensionSize}, rq.extensionText);
    }
    void restore() const {
        copyTextCutting({name, nameSize}, savedName.c_str());
        copyTextCutting({directory, directorySize}, savedDirectory.c_str());
        copyTextCutting({extension, extensionSize}, savedExtension.c_str());
    }
};

// A typed name without an extension takes the one the requester lists, so that the file shows
// in the list again; an extension typed (even an empty one, "NAME.") is kept, and a pattern
// extension adds nothing.
void addListedExtension() {
    const char* extension = rq.extensionText;
    if (rq.nameText[0] == '\0' || std::strchr(rq.nameText, '.')) return;
    if (extension[0] == '\0' || std::strpbrk(extension, "*?") || !legalName(rq.nameText)) return;
    const std::string named = std::string(rq.nameText) + "." + extension;
    if (named.size() < sizeof rq.nameText && legalName(named.c_str())) setNameText(named.c_str());
}

// Runs the open requester until the user cancels, the dialog fails, or a plain name passes
// both checks.
int runRequester(const CallerBuffers& caller, FileAcceptCheck accept) {
    for (;;) {
        prepareRun();
        WizControl* ending = DoDialog();
        if (ending == kWizFailed) return kFileRequestFailed;
        if (ending == &rq.esc.control) return kFileCancelled;
        addListedExtension();
        caller.copyBack();
        if (!isLegalFileName(rq.nameText)) continue;
        if (accept && accept() != 1) continue;
        return kFileAccepted;
    }
}

}  // namespace

void shownDirectory(const char* directory, char* out, size_t outSize) {
    const size_t length = std::strlen(directory);
    if (length < 23) {
        copyTextCutting({out, outSize}, directory);
        return;
    }
    const char* tail = std::strchr(directory + length - kShownTail, '\\');
    if (!tail) tail = directory + length - kShownTail;
    copyTextCutting({out, outSize}, (std::string(".. ") + tail).c_str());
}

void setFileRequesterPosition(int x, int y) {
    requestedX = i16(x);
    requestedY = i16(y);
}

int requestFile(const char* title, char* name, size_t nameSize, char* directory,
                size_t directorySize, char* extension, size_t extensionSize,
                FileAcceptCheck accept) {
    if (!name || !directory || !extension || nameSize == 0 || directorySize == 0 ||
        extensionSize == 0)
        return kFileRequestFailed;
    const CallerBuffers caller{name,
                               nameSize,
                               directory,
                               directorySize,
                               extension,
                               extensionSize,
                               std::string(fieldText({name, nameSize})),
                               std::string(fieldText({directory, directorySize})),
                               std::string(fieldText({extension, extensionSize}))};
    rq.startDrive = plat::dosCurrentDrive();
    copyTextCutting(rq.nameText, caller.savedName.c_str());
    copyTextCutting(rq.extensionText, caller.savedExtension.c_str());
    startDirectory(caller.savedDirectory.c_str());
    buildDialog(title ? title : "");
    plat::TraceEvent("file-request").str("title", title ? title : "").emit();

    int result = kFileRequestFailed;
    if (openWizDialog(&rq.dialog, requestedX, requestedY) == 0) {
        result = runRequester(caller, accept);
        freeFileList();
        if (closeWizDialog() != 0) result = kFileRequestFailed;
    }
    freeFileList();
    plat::dosSetCurrentDrive(rq.startDrive);
    if (wizError == 5) wizError = 0;
    if (result != kFileAccepted) caller.restore();
    plat::TraceEvent("file-request-result")
        .num("result", result)
        .str("directory", directory)
        .str("name", name)
        .str("extension", extension)
        .emit();
    return result;
}
