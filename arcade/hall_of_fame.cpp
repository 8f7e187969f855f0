// SPDX-License-Identifier: GPL-3.0-or-later
// The hall of fame: loading, saving, inserting a score and showing the list.
#include "arcade/hall_of_fame.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/dos_file.h"
#include "core/dos_text.h"
#include "core/settings.h"
#include "core/translate.h"
#include "platform/platform.h"
#include "toolkit/resources/resources.h"
#include "toolkit/resources/safe_save.h"
#include "wiz/wiz.h"

HallOfFame hallOfFame = defaultHallOfFame();

namespace {

constexpr uint16_t kListFlags = 0x61;  // save under, centred both ways
constexpr int kScoreRight = 10;        // the scores end this far inside the frame
constexpr int kFirstScoreRow = 26;
constexpr int kRowHeight = 11;

// The program's current directory as a lookup path: "C:" or "C:\GAMES\QUORBIX".
std::string currentDirectory() {
    const int drive = plat::dosCurrentDrive();
    std::string dir = {static_cast<char>('A' + drive), ':'};
    const std::string sub = plat::dosCurrentDirectory(drive);
    if (!sub.empty()) dir += "\\" + sub;
    return dir;
}

// "score.lst" in the current directory.
std::string listPathHere() {
    return joinDosPath(currentDirectory(), kHallOfFameFile);
}

// Set by loadHallOfFame: the list's file was nowhere to be found.
bool listMissing = false;

// The file's full path, when the lookup finds it. On a hard disk or a network a list that is
// not in the current directory is simply not there yet: the lookup's "Please reinstall the
// program." would be wrong, as the program makes the file itself.
bool findListFile(std::string& path) {
    char dir[kMaxPathText] = {};
    if (!copyTextOrRefuse(dir, currentDirectory().c_str())) return false;
    const bool installed = shellState.hardDiskInstall || shellState.networkInstall;
    if (installed && !tryOpen(dir, kHallOfFameFile) && lastOpenFailure() == OpenFailure::kMissing) {
        listMissing = true;
        return false;
    }
    if (!locateFile(dir, kHallOfFameFile, kProgramDisk)) {
        listMissing = lastOpenFailure() == OpenFailure::kMissing;
        return false;
    }
    path = joinDosPath(dir, kHallOfFameFile);
    return true;
}

void showListMessage(const char* text) {
    const char* lines[] = {text};
    const uint16_t aligns[] = {wiz_align::kCentre};
    showMessageBox(85, 60, lines, aligns, 1, nullptr, tr("OK"), 0, nullptr);
}

void drawScores(const TkRect& frame) {
    PortKeeper port;
    tkTextColor(wizColours.messageText);
    tkPenMode(kTkAnd);
    const int right = frame.right - kScoreRight;
    for (int i = 0; i < kHallOfFameEntries; ++i) {
        const std::string text = std::to_string(hallOfFame.entries[i].score);
        const int top = frame.top + kFirstScoreRow + kRowHeight * i;
        // The text stands on the same baseline as its name line.
        tkMoveTo(static_cast<int16_t>(right - tkTextWidth(text.c_str())),
                 static_cast<int16_t>(top + 8));
        tkDrawText(text.c_str());
    }
}

void traceList() {
    std::vector<std::string> names;
    std::vector<long long> scores;
    for (const HallOfFameEntry& e : hallOfFame.entries) {
        names.emplace_back(e.name.data());
        scores.push_back(e.score);
    }
    plat::TraceEvent("halloffame").strings("names", names).numbers("scores", scores).emit();
}

}  // namespace

int loadHallOfFame() {
    listMissing = false;
    std::string path;
    if (!findListFile(path)) return 0;
    HallOfFameBytes bytes{};
    // A longer file is not a hall of fame either.
    const WholeFileRead read = readWholeFile(path, bytes, WholeFileLimit::kCheck);
    if (read.size != bytes.size() || read.longer) return 0;
    return decodeHallOfFame(bytes, hallOfFame) ? 1 : 0;
}

int saveHallOfFame() {
    // The list is always written in the current directory, where the lookup finds it, and
    // made anew there when it went missing (no second "file is missing" box after a game).
    const std::string path = listPathHere();
    const HallOfFameBytes bytes = encodeHallOfFame(hallOfFame);
    if (!saveFileSafely(path, bytes)) return 0;
    plat::TraceEvent("file-write").str("path", path).num("bytes", kHallOfFameFileSize).emit();
    return 1;
}

int hallOfFamePlace(uint32_t score) {
    for (int i = 0; i < kHallOfFameEntries; ++i) {
        if (hallOfFame.entries[i].score <= score) return i;
    }
    return -1;
}

void enterHallOfFame(uint32_t score) {
    const int place = hallOfFamePlace(score);
    if (place < 0) return;
    for (int j = kHallOfFameEntries - 1; j > place; --j) {
        hallOfFame.entries[j] = hallOfFame.entries[j - 1];
    }
    HallOfFameEntry& entry = hallOfFame.entries[place];
    entry.score = score;
    setHallOfFameName(entry, fieldText(shellState.studentName));
    // TRANSLATORS: message box at x 85, at most 215 pixels
    if (!saveHallOfFame()) showListMessage(tr("Could not save high score list."));
}

int showHallOfFame() {
    tkShowCursor();
    tkShowCursor();
    const uint16_t savedFlags = getMessageBoxFlags();
    setMessageBoxFlags(kListFlags);
    setMessageBoxDrawHook(drawScores);
    const char* lines[1 + kHallOfFameEntries];
    uint16_t aligns[1 + kHallOfFameEntries];
    // TRANSLATORS: the title of the high score list, a centred box at most 300 pixels wide
    lines[0] = tr("Vexonaut Hall of Fame");
    aligns[0] = wiz_align::kCentre;
    for (int i = 0; i < kHallOfFameEntries; ++i) {
        lines[1 + i] = hallOfFame.entries[i].name.data();
        aligns[1 + i] = wiz_align::kLeft;
    }
    traceList();
    const int button =
        // TRANSLATORS: the buttons of the high score list: leave the game, start a game
        showMessageBox(0, 0, lines, aligns, 1 + kHallOfFameEntries, tr("Esc"), tr("Play"), 0,
                       nullptr);
    tkHideCursor();
    setMessageBoxDrawHook(nullptr);
    setMessageBoxFlags(savedFlags);
    return button == 1 ? 1 : 0;
}

void loadHallOfFameOrReport() {
    if (loadHallOfFame()) return;
    // TRANSLATORS: message box at x 85, at most 215 pixels
    showListMessage(tr("Could not load high score list."));
    // Made at once, so that the box does not come back at every start. A list that cannot be
    // written is reported when a score goes in ("Could not save high score list.").
    if (listMissing) saveHallOfFame();
}
