// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, the main loop and shutdown.
#include <cstring>
#include <string>

#include "arcade/arcade.h"
#include "core/random.h"
#include "core/translate.h"
#include "drills/laser/trash_zapper.h"
#include "drills/recycler/recycler.h"
#include "drills/rocket/rocket.h"
#include "editor/editor.h"
#include "platform/platform.h"
#include "problems/number_font.h"
#include "problems/problem_set.h"
#include "results/records.h"
#include "shell/defaults.h"
#include "shell/intro.h"
#include "shell/main_screen.h"
#include "shell/shell_internal.h"
#include "shell/shell_state.h"
#include "shell/startup_notices.h"
#include "sound/sound.h"
#include "toolkit/input/events.h"
#include "toolkit/menus.h"
#include "toolkit/resources/resources.h"
#include "toolkit/resources/safe_save.h"
#include "toolkit/toolkit.h"
#include "wiz/wiz.h"

ShellScreen shellScreen{};

namespace {

int16_t markerExists(const char* name) {
    const plat::DosResult file = plat::dosOpen(name, plat::OpenMode::read);
    if (!file.ok()) return 0;
    plat::dosClose(file.value);
    return 1;
}

int16_t readDisplayCode() {
    const plat::DosResult file = plat::dosOpen("grafinfo", plat::OpenMode::read);
    if (!file.ok()) fatalError(shell::withNewline(tr("Can't find grafinfo")).c_str());
    uint8_t code = 0;
    const plat::DosResult got = plat::dosRead(file.value, std::span<uint8_t>(&code, 1));
    plat::dosClose(file.value);
    if (!got.ok() || got.value < 1)
        fatalError(shell::withNewline(tr("Grafinfo must contain 1 character")).c_str());
    // Every value above 4 selects the EGA display; keeping it as 4 lets the palette handling,
    // which looks for 3 and 4 exactly, show the art in its own colours.
    return code > 4 ? 4 : code;
}

void reportState(plat::TraceEvent& line) {
    const ShellState& s = shellState;
    line.num("quitRequested", s.quitRequested)
        .num("activity", s.activity)
        .num("selectedPanel", s.selectedPanel)
        .num("subject", s.subject)
        .num("level", s.level)
        .num("format", s.format)
        .num("recordKeeping", s.recordKeeping)
        .num("soundOn", s.soundOn)
        .str("studentName", s.studentName)
        .str("dateText", s.dateText)
        .str("customDataDir", s.customDataDir)
        .str("customDataFile", s.customDataFile)
        .str("recordDir", s.recordDir)
        .str("recordFile", s.recordFile)
        .str("defaultsSpare", s.defaultsSpare)
        .num("displayCode", s.displayCode)
        .num("threeInchInstall", s.threeInchInstall)
        .num("networkInstall", s.networkInstall)
        .num("hardDiskInstall", s.hardDiskInstall)
        .num("fixedRandomSeed", s.fixedRandomSeed)
        .num("fmPresent", s.fmPresent)
        .num("mainScreenActive", s.mainScreenActive)
        .num("stopRequested", s.stopRequested)
        .numbers("helpRequested", {s.helpRequested[0], s.helpRequested[1], s.helpRequested[2]})
        .num("optionsRequested", s.optionsRequested)
        .num("checkRequested", s.checkRequested)
        .num("undoRequested", s.undoRequested);
}

// The set of the saved choice; a teacher's own file that no longer loads is not a reason to
// keep the class out: Addition at the same level is used instead, after a box naming the file.
// The saved defaults stay as they are until the next save.
bool loadSetOrAddition() {
    std::string reason;
    if (shellState.subject != kCustomSubject) return loadProblemSet() != 0;
    if (loadProblemSetQuietly(reason)) return true;
    const std::string file = formatMessage(tr("The file \"%s\""), shellState.customDataFile);
    const char* lines[] = {file.c_str(), reason.c_str(), tr("Addition is used instead.")};
    const uint16_t aligns[] = {wiz_align::kCentre, wiz_align::kCentre, wiz_align::kCentre};
    showMessageBox(45, 50, lines, aligns, 3, nullptr, tr("OK"), 0, nullptr);
    shellState.subject = 1;
    return loadProblemSet() != 0;
}

// The editor answers 1 when the user chose Quit there; the main bar and the set come back after
// it, and a set that no longer loads ends the program as a failure.
void runEditorActivity() {
    shellState.quitRequested = static_cast<int16_t>(runProblemEditor(shellState.customDataDir));
    tkSelectMenuBar(2);
    if (!loadSetOrAddition()) endWithoutProblemSet();
}

void runViewerActivity() {
    viewProblems(4);
}

// What the main loop runs for each activity number.
using ActivityRunner = void (*)();
constexpr ActivityRunner kActivities[kActivityViewer + 1] = {
    nullptr,   runRocketLauncher, runTrashZapper,   runNumberRecycler,
    runArcade, runEditorActivity, runViewerActivity};

void runActivity(int16_t activity) {
    if (activityBuilt(activity)) kActivities[activity]();
}

[[noreturn]] void endFailedStart();

// Start-up steps 16 to 21; false when the pupil left at the name prompt and the main loop is
// skipped. A file that cannot be loaded ends the program as a failure.
bool startSession() {
    showStartupNotices();
    if (!runIntro()) return false;
    loadNumberFont();
    setMessageBoxFlags(0x67);
    if (!loadDefaults() || !loadSetOrAddition()) endFailedStart();
    initRecordFiles(shellState.recordDir, shellState.recordFile);
    takeRecordCopies();
    return true;
}

}  // namespace

void initProgram() {
    installResourceBoxes();
    shellScreen.toolkitBuffer = allocNamed("Toolkit", kToolkitBufferSize);
    if (!shellScreen.toolkitBuffer)
        fatalError(shell::withNewline(tr("Not enough memory for toolkit")).c_str());
    tkSetWorkBuffer(shellScreen.toolkitBuffer->span());

    shellState.displayCode = readDisplayCode();
    tkSetDisplay(static_cast<uint8_t>(shellState.displayCode));
    plat::TraceEvent("start").num("display", shellState.displayCode).micros().emit();

    shellState.threeInchInstall = markerExists("three5");
    shellState.networkInstall = markerExists("network");
    shellState.hardDiskInstall = markerExists("hddisk");
    shellState.fixedRandomSeed = markerExists("demo");
    seedRandom(shellState.fixedRandomSeed ? 1 : (getTicks() & 0xFFFF));
    initDriveTable();

    tkOpen();
    initPort(&shellScreen.mainPort);
    tkSetPort(&shellScreen.mainPort);
    tkShowCursor();
    setCriticalErrorHandler(nullptr);
    tkSelectMenuBar(2);
    tkPenSize(1, 1);

    shellState.recordKeeping = 0;
    shellState.soundOn = 1;
    shellState.subject = 1;
    shellState.level = 1;
    shellState.fmPresent = initSound();
}

// Start-up could not load the defaults or a set: the user has seen the box that says which
// file; the end is a failure (status 1, standard error, the `fatal` line), never a quiet 0.
namespace {
[[noreturn]] void endFailedStart() {
    fatalEndAfterBox(tr("Start-up ended: a file the program needs could not be loaded."));
}
}  // namespace

void runProgram() {
    plat::setStateReporter(reportState);
    const int startDrive = plat::dosCurrentDrive();
    shellState.quitRequested = 0;
    shellState.activity = 1;
    shellState.selectedPanel = 1;
    shellState.format = 3;
    shellState.customDataDir[0] = '\0';
    shellState.recordDir[0] = '\0';
    std::strcpy(shellState.defaultsSpare, "*");

    initProgram();
    removeStaleSaveCopies();
    fileUnsentRecords();  // rounds a class folder's server missed before
    if (startSession()) runMainLoop();

    plat::dosSetCurrentDrive(startDrive);
    closeNumberFont(numberFont);
    shutdownProgram();
}

void runMainLoop() {
    do {
        runMainScreen();
        flushEvents();
        shellState.stopRequested = 0;
        const int16_t activity = shellState.activity;
        if (activity != kActivityNone) plat::TraceEvent("activity").num("n", activity).emit();
        const uint16_t boxFlags = getMessageBoxFlags();
        runActivity(activity);
        setMessageBoxFlags(boxFlags);
    } while (!shellState.quitRequested);
}

bool activityBuilt(int activity) {
    return activity > kActivityNone && activity <= kActivityViewer && kActivities[activity];
}

void shutdownProgram() {
    shutdownSound();
    shellScreen.toolkitBuffer.reset();
    tkClose();
}
