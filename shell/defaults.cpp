// SPDX-License-Identifier: GPL-3.0-or-later
// The saved menu defaults: loading "defaults.lst" at start-up and saving the current choices
// into it after a confirmation box.
//
// Saving writes a complete new copy beside the file and only then puts it in the file's place
// (saveFileSafely), so that a full disk or a crash in the middle never leaves a damaged
// "defaults.lst"; start-up finishes a replacement an older two-rename save left cut short. On a
// hard-disk installation a missing file means the start-up values, and a save creates it.
#include "shell/defaults.h"

#include <string>

#include "core/dos_file.h"
#include "core/dos_text.h"
#include "core/translate.h"
#include "platform/platform.h"
#include "shell/main_screen.h"
#include "shell/shell_internal.h"
#include "shell/shell_state.h"
#include "toolkit/resources/resources.h"
#include "toolkit/resources/safe_save.h"
#include "wiz/wiz.h"

DefaultsRecord defaultsRecord{};

namespace {

constexpr const char* kDefaultsFile = "defaults.lst";
// What a save of the earlier two-rename kind leaves when cut short between its renames.
constexpr const char* kNewCopy = "defaults.new";  // the complete new copy, before the swap
constexpr const char* kOldCopy = "defaults.old";  // the previous file, during the swap

bool fileExists(const std::string& path) {
    const plat::DosResult file = plat::dosOpen(path, plat::OpenMode::read);
    if (!file.ok()) return false;
    plat::dosClose(file.value);
    return true;
}

// Reads up to the whole record; answers the bytes read (0 when the file cannot be opened).
size_t readDefaultsFile(const std::string& path, DefaultsFileBytes& bytes) {
    return readWholeFile(path, bytes).size;
}

// A save cut short between its two renames leaves the new copy (or the old file) beside the
// missing "defaults.lst": put it back in its place.
void finishInterruptedSave(const char* dir) {
    const std::string target = joinDosPath(dir, kDefaultsFile);
    if (fileExists(target)) return;
    const std::string fresh = joinDosPath(dir, kNewCopy), old = joinDosPath(dir, kOldCopy);
    DefaultsFileBytes bytes{};
    if (fileExists(fresh) && readDefaultsFile(fresh, bytes) == kDefaultsFileSize &&
        plat::dosRename(fresh, target).ok()) {
        plat::dosDelete(old);
        return;
    }
    if (fileExists(old)) plat::dosRename(old, target);
}

// The bytes of a short file that make up whole fields; a text cut off by the file's end is
// not taken.
size_t wholeFields(size_t got) {
    using namespace defaults_layout;
    constexpr size_t kTextStarts[] = {kCustomDataDir, kCustomDataFile, kRecordDir,
                                      kRecordFile,    kDefaultsSpare,  kDefaultsFileSize};
    if (got <= kCustomDataDir) return got;
    size_t whole = kCustomDataDir;
    for (size_t start : kTextStarts) {
        if (start <= got) whole = start;
    }
    return whole;
}

int16_t flagOr(uint8_t value, int16_t fallback) {
    return value <= 1 ? value : fallback;
}

// Values outside their ranges take the start-up value of their field, so that a damaged file
// cannot pick a subject, level or format that does not exist.
void copyRecordToState(const DefaultsRecord& r) {
    ShellState& s = shellState;
    s.recordKeeping = flagOr(r.recordKeeping, 0);
    s.soundOn = flagOr(r.soundOn, 1);
    copyTextCutting(s.customDataDir, defaultsText(r.customDataDir));
    copyTextCutting(s.customDataFile, defaultsText(r.customDataFile));
    copyTextCutting(s.recordDir, defaultsText(r.recordDir));
    copyTextCutting(s.recordFile, defaultsText(r.recordFile));
    copyTextCutting(s.defaultsSpare, defaultsText(r.defaultsSpare));
    const bool builtIn = r.subject >= 1 && r.subject <= 6;
    const bool custom = r.subject == shell::kYourDataSubject && s.customDataFile[0] != '\0';
    s.subject = builtIn || custom ? r.subject : 1;
    s.level = r.level >= 1 && r.level <= shell::kTopLevel ? r.level : 1;
    s.format = r.format >= 1 && r.format <= shell::kHorizontalFormat ? r.format : 3;
}

void copyStateToRecord(DefaultsRecord& r) {
    const ShellState& s = shellState;
    r.recordKeeping = static_cast<uint8_t>(s.recordKeeping);
    r.soundOn = static_cast<uint8_t>(s.soundOn);
    r.subject = static_cast<uint8_t>(s.subject);
    r.level = static_cast<uint8_t>(s.level);
    r.format = static_cast<uint8_t>(s.format);
    setDefaultsText(r.customDataDir, s.customDataDir);
    setDefaultsText(r.customDataFile, s.customDataFile);
    setDefaultsText(r.recordDir, s.recordDir);
    setDefaultsText(r.recordFile, s.recordFile);
    setDefaultsText(r.defaultsSpare, s.defaultsSpare);
}

void reportFailedSave() {
    tkShowCursor();
    const char* const lines[] = {tr("Could not save menu defaults.")};
    static const uint16_t kAligns[] = {wiz_align::kCentre};
    showMessageBox(85, 60, lines, kAligns, 1, nullptr, tr("OK"), 0, nullptr);
}

// The copy beside the file, then the swap (saveFileSafely); any failure (the copy not written
// or not committed, the swap refused, a folder in the file's place) leaves the file as it was
// and is reported.
void replaceDefaultsFile(const char* dir, const DefaultsFileBytes& bytes) {
    const std::string target = joinDosPath(dir, kDefaultsFile);
    if (!saveFileSafely(target, bytes)) {
        reportFailedSave();
        return;
    }
    plat::TraceEvent("file-write").str("path", target).num("bytes", kDefaultsFileSize).emit();
}

// Where a save puts "defaults.lst": where the lookup finds it; on a hard-disk or network
// installation, where none is, the current directory (the file is made there).
bool defaultsFolder(char (&dir)[kMaxPathText]) {
    dir[0] = '\0';
    if (fileExists(kDefaultsFile)) return true;
    if (!shellState.hardDiskInstall && !shellState.networkInstall)
        return locateFile(dir, kDefaultsFile, kDataDisk) != 0;
    return true;
}

const char* formatName(int format) {
    switch (format) {
        case 1:
            return tr("Mixed");
        case 2:
            return tr("Vertical");
        default:
            return tr("Horizontal");
    }
}

const char* onOff(int16_t flag) {
    return flag ? trc("setting", "On") : trc("setting", "Off");
}

// The five lines naming what will be saved, indented, each at most 46 characters.
void settingLines(std::string (&lines)[5]) {
    const ShellState& s = shellState;
    const bool custom = s.subject == shell::kYourDataSubject;
    const char* name = subjectName(s.subject);
    const std::string level = custom ? "" : std::to_string(s.level);
    lines[0] = custom ? formatMessage(tr("Subject - Custom Data: %s"), s.customDataFile)
                      : formatMessage(tr("Subject - %s"), name ? name : "");
    lines[1] = formatMessage(tr("Level - %s"), level.c_str());
    lines[2] = formatMessage(tr("Format - %s"), formatName(s.format));
    lines[3] = formatMessage(tr("Record Keeping - %s"), onOff(s.recordKeeping));
    lines[4] = formatMessage(tr("Sound - %s"), onOff(s.soundOn));
    for (std::string& line : lines) {
        line = "    " + line;
        line.resize(std::min<size_t>(line.size(), 46));
    }
}

bool confirmSave() {
    std::string settings[5];
    settingLines(settings);
    const char* lines[14] = {
        // TRANSLATORS: the defaults box at x = 16: a line fits 280 pixels
        tr("Directions for Saving Defaults:"),
        " ",
        tr("The next time you start Quorbix,"),
        tr("these menu items will be selected:"),
        settings[0].c_str(),
        settings[1].c_str(),
        settings[2].c_str(),
        settings[3].c_str(),
        settings[4].c_str(),
        " ",
        // TRANSLATORS: this line and the next three are one paragraph in the box's lines;
        // "Cancel" is the button's label
        tr("If these are not the correct options, press ESC"),
        tr("or click on Cancel.  From the main screen,"),
        tr("select the Subject, Level and Format."),
        tr("Turn Record Keeping and Sound off or on."),
    };
    uint16_t aligns[14];
    for (uint16_t& a : aligns) a = wiz_align::kLeft;
    return showMessageBox(16, 3, lines, aligns, 14, tr("Cancel"), tr("Save Defaults"), 0,
                          nullptr) == 1;
}

}  // namespace

bool loadDefaults() {
    finishInterruptedSave("");
    char dir[kMaxPathText] = "";
    // Installed on a hard disk, a missing file is not a missing disk: the start-up values stay.
    const bool installed = shellState.hardDiskInstall || shellState.networkInstall;
    if (installed && !fileExists(kDefaultsFile)) return true;
    if (!locateFile(dir, kDefaultsFile, kDataDisk)) return false;
    DefaultsFileBytes bytes{};
    const size_t got = wholeFields(readDefaultsFile(joinDosPath(dir, kDefaultsFile), bytes));
    if (got == 0) return true;
    // Fields the file does not reach keep the values they have now.
    copyStateToRecord(defaultsRecord);
    decodeDefaults(std::span<const uint8_t>(bytes.data(), got), defaultsRecord);
    copyRecordToState(defaultsRecord);
    return true;
}

void saveDefaults() {
    if (!confirmSave()) return;
    copyStateToRecord(defaultsRecord);
    char dir[kMaxPathText] = "";
    if (!defaultsFolder(dir)) return;
    replaceDefaultsFile(dir, encodeDefaults(defaultsRecord));
}
