// SPDX-License-Identifier: GPL-3.0-or-later
// Platform-internal: the one record of the emulated machine's state that every part of the
// platform layer shares (clock, keyboard, mouse, video, printer, trace, DOS, script), and the
// hooks between the generic services and the two backends.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/headless/script.h"
#include "platform/platform.h"
#include "platform/runner.h"

namespace plat::detail {

constexpr int kKeyBufferSize = 15;
constexpr long kWatchdogPolls = 1'000'000;

struct KeyBuffer {
    std::array<uint16_t, kKeyBufferSize> words{};
    int head = 0;
    int count = 0;
};

struct MouseState {
    int buttons = 0;
    int latched = 0;       // buttons pressed since the last status read, reported down once
    int wheel = 0;         // wheel steps since the last wheel read, positive towards the user
    int x = 320, y = 100;  // driver coordinates
    int showCount = -1;
    int xMin = 0, xMax = 639, yMin = 0, yMax = 199;
};

constexpr std::array<bool, kPlaneHeight> filledRows() {
    std::array<bool, kPlaneHeight> rows{};
    for (bool& r : rows) r = true;
    return rows;
}

struct VideoState {
    std::array<uint8_t, kPlaneWidth * kPlaneHeight> plane{};
    VideoMode mode = VideoMode::text;
    std::array<uint8_t, 16> egaRegisters{};
    std::array<uint8_t, 48> vgaRgb{};
    bool enabled = true;
    bool planeChanged = true;  // the plane differs from what was presented last
    std::array<bool, kPlaneHeight> rowsDrawn = filledRows();  // the rows of it drawn on
    bool coloursChanged = true;  // the palette, mode or signal changed since the last present
    bool cursorChanged = true;   // cursor shown/hidden/moved since the last present
};

struct PrinterState {
    std::FILE* file = nullptr;
    std::string path;
    bool opened = false;  // tried to open (once)
    uint8_t status = printer_status::kSelected | printer_status::kNotBusy;
    std::vector<uint8_t> memory;  // headless sessions keep what was printed
    bool keepInMemory = false;
};

struct TraceState {
    std::FILE* file = nullptr;
    bool keepInMemory = false;
    std::vector<std::string> lines;
    std::function<void(TraceEvent&)> stateReporter;
};

// The script as the headless backend runs it.
struct ScriptRun {
    std::vector<ScriptCommand> commands;
    bool present = false;       // a script was given: its end ends the run
    int lines = 0;              // lines read so far (for the numbers in messages)
    size_t next = 0;            // the command to run next
    uint32_t dueTick = 0;       // the next command runs at or after this tick
    uint32_t waitEnd = 0;       // when the last wait reached is over
    uint32_t lastStepTick = 0;  // when the last command ran
    // The key a `hold` keeps down (0: none): its next repeat and the tick it goes up.
    uint16_t heldKey = 0;
    uint64_t nextRepeatMs = 0;
    uint32_t repeatMs = 0;
    uint32_t releaseTick = 0;
    int64_t inputMs = -1000;  // when the last input was delivered (virtual milliseconds)
};

struct DosHandle {
    int fd = -1;  // host descriptor; -1: the slot is free
    OpenMode mode = OpenMode::read;
    std::string dosPath;  // the file as DOS names it ("C:\CLASS.REC"), for error messages
    // A file of a remote drive: its address, its mirror file and whether it was written since
    // it was sent.
    std::string remoteUrl;
    std::string mirrorPath;
    bool unsent = false;
};

struct DosState {
    int currentDrive = 2;
    std::array<std::string, 26> roots{};        // host folder per drive; empty: none
    std::array<std::string, 26> currentDirs{};  // DOS form, "DATA\SUB", per drive
    std::array<bool, 26> driveMapped{};         // letter exists even when no disk is in
    std::vector<DosHandle> handles;             // index + kFirstFileHandle is the DOS handle
    long dateOffsetDays = 0;                    // the program's own date - the clock's
    CriticalErrorHandler criticalHandler;
    int floppyCount = 0;
    std::string lowerRoot;         // per-user mode: the installed data under drive C:
    std::set<std::string> hidden;  // installed files deleted or renamed away by the user
    std::string criticalPath;      // the file of the operation that is asking the handler
    // Remote drives: the folder's address per drive (its files are mirrored in roots), and the
    // ETag of each mirrored file as the server last gave it (by host path).
    std::array<std::string, 26> remoteUrls{};
    std::map<std::string, std::string> remoteEtags;
};

struct State {
    Options options;
    bool headless = false;
    bool sessionActive = false;
    // Clock.
    uint64_t virtualMs = 0;
    int64_t realStartNs = 0;
    long pollsSinceIdle = 0;
    uint64_t idles = 0;  // every idle of the run, for tests of how often a wait wakes
    // Window pacing: since the last idle, the clock reads and timer hints, the earliest hinted
    // tick, whether the program polled the keyboard or the mouse and whether a pause ended;
    // the tick of the last idle after a poll, and whether the idle under way only looks.
    int clockReadsSinceIdle = 0;
    int dueHintsSinceIdle = 0;
    uint32_t dueTick = 0;
    bool polledSinceIdle = false;
    bool pauseOver = false;
    uint32_t lookTick = UINT32_MAX;
    bool onlyLook = false;
    KeyBuffer keys;
    MouseState mouse;
    VideoState video;
    PrinterState printer;
    TraceState trace;
    ScriptRun script;
    DosState dos;
    std::vector<std::string> failAllocations;
    std::function<void()> backendIdle;  // set by the window backend
    std::function<void(uint32_t)> backendIdleFor;
    std::function<void()> backendPoll;  // window backend: cheap event pump during polls
    // Browser: a printout was written (its bytes' file, then the one shown); a file of drive C:
    // was changed (written, renamed or deleted), so the browser's storage must be brought up to
    // date.
    std::function<void(const std::vector<std::string>& files)> backendPrintout;
    std::function<void()> backendFilesChanged;
    std::string shotsDir;
};

State& state();

// Starts the shared state from options (drives, trace file, printer, clock origin).
void resetState(const Options& options, bool headless);
// Closes files (trace, printer, DOS handles).
void closeState();

// Clock.
uint32_t ticksFromMs(uint64_t ms);
uint32_t currentTicks();
// The clock the ticks count, in microseconds: virtual headless, else the steady clock since
// the machine started.
int64_t clockMicros();
// Microseconds of the monotonic clock since the process started (the trace's `us`).
int64_t processMicros();
void headlessIdle();
// Headless: `ms` milliseconds of virtual time pass at once (the sound machine runs them), then
// the script runs what is due.
void passVirtualTime(uint64_t ms);
uint64_t windowPacedIdleMs();

// Every keyboard and mouse poll goes through here: the watchdog counts, the script delivers.
void notePoll();

// Keyboard buffer; false when full (the key is dropped).
bool pushKey(uint16_t keyWord);
void clearKeys();

// Mouse: set the driver position (clamped to the range) and buttons.
void setMousePosition(int driverX, int driverY);
void setMouseButtons(int buttons);
void addMouseWheel(int steps);

// Video defaults and conversion.
void resetColours(VideoMode mode);
// The presented picture, one 0xRRGGBB a pixel: 320 x 200, or 640 x 200 for the mono modes.
int presentedWidth();
void convertPlane(uint32_t* pixels);  // presentedWidth() * 200 pixels
// Draws the mouse arrow over a converted picture when the cursor is visible.
void overlayCursor(uint32_t* pixels);

// Changed parts of a picture in its pixels, right and bottom exclusive.
struct ChangedRect {
    int left, top, right, bottom;
};
// The picture a backend shows: the plane in its colours with the mouse arrow over it.
struct ShownPicture {
    std::vector<uint32_t> pixels;  // width x 200
    int width = 0;
    int arrowTop = 0, arrowBottom = 0;  // the rows the arrow was drawn on (bottom exclusive)
    std::vector<uint32_t> row;
};
// Brings the picture up to date: only the rows drawn on since the last update (and those of the
// arrow, where it was and where it is) are converted, unless `everything` or the colours
// changed. Answers the pixels that changed as at most maxRects rectangles (rows close together
// share one; everything as one).
int updateShownPicture(ShownPicture& picture, bool everything, ChangedRect* out, int maxRects);
// The changed parts of two pictures of the same size, as updateShownPicture answers them.
int findChangedRects(const uint32_t* before, const uint32_t* after, int width, int height,
                     ChangedRect* out, int maxRects);

// Script delivery (headless).
void runScript(bool atPoll);
void runShot(const std::string& name);

// Trace.
std::string escapeJson(std::string_view text);  // a JSON string literal, quotes included
void writeTraceLine(const std::string& line);
void emitExit(int code);

// Printer.
void closePrinter();

// PNG of the plane in its shown colours.
// 8-bit rows of grey (1 channel) or RGB (3 channels); dpi > 0 records the physical size.
struct PngImage {
    int width, height, channels;
    const uint8_t* pixels;
    double dpi;
};
bool writePng(const std::string& path, const PngImage& image);
bool writePlanePng(const std::string& path);

// DOS.
void resetDos(const Options& options);
void setFloppyFolder(int drive, const std::string& hostFolder);
void closeDos();

}  // namespace plat::detail
