// SPDX-License-Identifier: GPL-3.0-or-later
// The stand-in for the PC: the one interface game code uses to reach the clock, keyboard,
// mouse, video, DOS file services, printer, I/O ports and the trace, and the pages of a
// document for paper. Nothing here exposes SDL, cairo or host paths; two backends (a real
// window, and a headless runner for scripts and tests) sit behind it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The PC character set, in which the game keeps its texts: catalogs' UTF-8 texts become its codes
// (pcTextForUtf8), and its texts leave for the host as UTF-8.
#include "platform/pc_charset.h"

namespace plat {

// ---------------------------------------------------------------------------------------------
// Program lifetime

// Thrown to end the program with an exit status (fatalError, the end of a headless script, the
// watchdog). The program's entry catches it; unit tests catch it to see how a run ended.
struct ProgramExit {
    int code;
};

[[noreturn]] void exitProgram(int code);

// ---------------------------------------------------------------------------------------------
// Clock: the BIOS time-of-day tick count, 1,193,182 / 65,536 ticks a second.

constexpr double kTicksPerSecond = 1193182.0 / 65536.0;

uint32_t biosTicks();

// The one primitive every waiting loop calls. Real window: pump events, present a changed
// plane, sleep briefly. Headless: advance virtual time by one millisecond and deliver the
// script's next happening when it is due.
void idle();
// A waiting loop that knows when its next timer falls due says so right after it reads the
// clock: a window's idle may then sleep until that tick (or input) instead of waking at every
// tick. It holds only when every clock read since the last idle was answered this way; any
// other read keeps the wake at the next tick. Headless runs ignore it (unless a test session
// plays a window's pacing).
void timerDueAt(uint32_t tick);
// Waits about `ms` milliseconds the same way: the window keeps pumping events and presenting;
// headless, `ms` milliseconds of virtual time pass. For the program's short pacing pauses.
void idleFor(uint32_t ms);

// ---------------------------------------------------------------------------------------------
// Keyboard: a BIOS-style type-ahead buffer. A key word holds the scan code in the high byte and
// the character in the low byte (0 for keys without a character).

bool keyAvailable();  // a key waits; it stays in the buffer
uint16_t peekKey();   // the waiting key word, or 0 when none
uint16_t readKey();   // removes and returns the waiting key word; 0 when none (never blocks)

// Scan codes the program relies on.
namespace scan {
constexpr uint8_t kEsc = 0x01, kBackspace = 0x0E, kTab = 0x0F, kEnter = 0x1C, kSpace = 0x39;
constexpr uint8_t kF1 = 0x3B, kF2 = 0x3C, kF3 = 0x3D, kF4 = 0x3E, kF5 = 0x3F, kF6 = 0x40,
                  kF7 = 0x41, kF8 = 0x42, kF9 = 0x43, kF10 = 0x44;
constexpr uint8_t kHome = 0x47, kUp = 0x48, kPgUp = 0x49, kLeft = 0x4B, kRight = 0x4D, kEnd = 0x4F,
                  kDown = 0x50, kPgDn = 0x51, kInsert = 0x52, kDelete = 0x53;
}  // namespace scan

// ---------------------------------------------------------------------------------------------
// Mouse driver (interrupt 33h stand-in). Positions are driver coordinates: x 0..639, y 0..199.

struct MouseStatus {
    int buttons;  // bit 0 left, bit 1 right
    int x;
    int y;
};

// A button pressed since the last call is reported down at least once, even when it was
// released again before this call (a quick tap), as the driver's press counters allowed.
MouseStatus mouseStatus();
// Wheel steps since the last call (positive: rolled towards the user, down a list), then 0,
// with the pointer's position now.
struct MouseWheel {
    int steps;
    int x;
    int y;
};
MouseWheel mouseWheel();
void mouseReset();       // hides the cursor (show count -1), centres the position
void mouseShowCursor();  // show count += 1, at most 0; visible when it is 0
void mouseHideCursor();  // show count -= 1
bool mouseCursorVisible();
void mouseSetRange(int xMin, int xMax, int yMin, int yMax);

// ---------------------------------------------------------------------------------------------
// Video: one plane of 320 x 200 colour indices. EGA-class displays use 0..15; CGA-class
// displays use 0..3 (the 2-bit pixel value). The Toolkit writes the plane and marks it changed;
// the backend presents it in the colours of the display in effect.

constexpr int kPlaneWidth = 320;
constexpr int kPlaneHeight = 200;

uint8_t* videoPlane();  // kPlaneWidth * kPlaneHeight bytes, row-major
void markPlaneChanged();
// Rows top..bottom (inclusive) of the plane were drawn on: the window converts and sends only
// the rows drawn on since its last picture.
void markPlaneRowsChanged(int top, int bottom);

enum class VideoMode {
    text,      // BIOS mode 3: nothing drawn
    cgaMono,   // BIOS mode 6 (display code 0): each 2-bit pixel shown as two mono dots
    hercules,  // display code 1: as cgaMono, on a monochrome screen
    cga4,      // BIOS mode 4 (display code 2)
    vga,       // BIOS mode 0x13 (display code 3)
    ega,       // BIOS mode 0x0D (display code 4 and above)
};

void setVideoMode(VideoMode mode);  // clears the plane; resets the colours to the mode's default
VideoMode videoMode();
// EGA: 16 palette register values (6-bit rgbRGB each).
void setEgaPalette(std::span<const uint8_t, 16> registers);
// VGA: 16 x (red, green, blue), 6-bit intensities in the low bits of each byte.
void setVgaColours(std::span<const uint8_t, 48> rgb);
// CGA/Hercules video signal (palette on/off).
void setVideoEnabled(bool on);
// The colour each plane value is shown in now, as 0xRRGGBB.
uint32_t shownColour(uint8_t planeValue);

// ---------------------------------------------------------------------------------------------
// I/O ports: the timer, the speaker gate and the FM card are emulated behind these.

void outPort(uint16_t port, uint8_t value);
uint8_t inPort(uint16_t port);

// Timer interrupt (interrupt 8) stand-in: the handler runs at the rate timer channel 0 is
// programmed to, on the sound thread. Null removes it. The BIOS tick count is unaffected.
using InterruptHandler = void (*)();
void setTimerInterrupt(InterruptHandler handler);
// A sound driver has handed its interrupt something new to play (or a silence). With an audio
// device the interrupt then runs soon: a device closed for silence opens at once, and one that
// holds sound rendered ahead drops it, so the change is heard within milliseconds of the call.
// Headless runs render by virtual time and are not changed by it.
void soundQueued();

// ---------------------------------------------------------------------------------------------
// Printer (DOS printer device / BIOS printer service, port 0).

namespace printer_status {
constexpr uint8_t kTimeout = 0x01, kIoError = 0x08, kSelected = 0x10, kOutOfPaper = 0x20,
                  kAcknowledge = 0x40, kNotBusy = 0x80;
constexpr uint8_t kErrorMask = 0x29;
}  // namespace printer_status

struct DosResult;

// The printer collects each printout as one job: the bytes up to a form feed, or up to the end
// of the print operation (printerEndJob). A finished job is delivered (see runner.h: the
// printouts folder, the host's printing system, the raw byte file); a job that cannot be
// delivered makes the printer answer "off line" (the byte that would start or, a form feed,
// end it is not taken).

// BIOS printer service: sends one byte; answers the printer status after it (see
// printer_status); with an error bit set the byte was not taken. A printer error does not call
// the critical-error handler; the caller reads the status.
uint8_t printerWrite(uint8_t byte);
// DOS printer device (PRN): sends one byte. While the printer reports an error the
// critical-error handler is called (character device, kNotReady when off line or timed out,
// kOutOfPaper without paper) and the byte is tried again while it answers true. Answers
// whether the byte was taken; on false, error holds the DOS error code.
DosResult dosPrinterWrite(uint8_t byte);
uint8_t printerStatus();
// Marks the end of one printout: the job is delivered; one that cannot be is dropped.
void printerEndJob();
// The same on the DOS printer device: while the job cannot be delivered the critical-error
// handler is asked (kNotReady); Retry delivers again, Esc drops the job and answers the error.
DosResult dosPrinterEndJob();

// Where the printouts went, for telling the user: those delivered since forgetPrintoutPlaces,
// with the place of the first and of the last one, as display strings.
struct PrintoutPlaces {
    enum Kind : uint8_t {
        nowhere,  // none delivered (or only into a test session's memory)
        printer,  // handed to a printer: its name, empty for the host's default printer
        file,     // saved: the file as the user finds it (a path, or the name of a download)
    };
    Kind kind = nowhere;
    int count = 0;
    std::string first, last;
};
void forgetPrintoutPlaces();
PrintoutPlaces printoutPlaces();
// What the printouts from now on are: their kind ("scoreboard", "certificate", "records",
// "problems", "test") and whose or which they are (a pupil's or a file's name, UTF-8; may be
// empty). Their PDFs and print jobs take the title ("Quorbix scoreboard Ann"); on a desktop
// their files take the name too. An empty kind: a printout of nothing in particular.
void describePrintout(std::string_view kind, std::string_view name);

// ---------------------------------------------------------------------------------------------
// Documents: pages drawn for paper (the record tools' class report; a PDF on the desktop). The
// game lays the pages out; the platform draws them. Lengths are points (1/72 inch) from the
// page's top-left corner; the ink is black, lines and boxes may be grey (0 black, 1 white).

struct DocumentFont {
    double size = 10;
    bool bold = false;
};

struct DocumentPoint {
    double x = 0, y = 0;
};

class Document {
public:
    virtual ~Document() = default;
    virtual double pageWidth() const = 0;
    virtual double pageHeight() const = 0;
    // How far a text advances in the font.
    virtual double textWidth(const std::string& utf8, DocumentFont font) = 0;
    // A text whose baseline starts at (x, y), turned clockwise by `angle` radians about there.
    virtual void text(double x, double y, const std::string& utf8, DocumentFont font,
                      double angle = 0) = 0;
    // A line through the points in order (a chart's series, an axis and its corner).
    virtual void line(std::span<const DocumentPoint> points, double width, double grey = 0) = 0;
    // A filled box.
    virtual void box(double x, double y, double width, double height, double grey) = 0;
    // A chart's point: a white disc with a black ring.
    virtual void pointMark(double x, double y, double radius, double ringWidth) = 0;
    // Ends the page; what is drawn next goes on a new one.
    virtual void endPage() = 0;
};

// A document as the game hands it to the platform: its title and the drawing of its pages.
struct DocumentDrawing {
    std::string title;
    std::function<void(Document& pages)> draw;
};

// What the record tools of the command line are given: the record file's bytes and the file
// of missed problems beside it, when there is one.
struct RecordToolFiles {
    enum class Misses {
        kAbsent,      // no such file beside the record file
        kRead,        // `misses` holds its bytes (as many as such a file can hold, and one more)
        kUnreadable,  // there, but not a regular file or not readable
    };
    std::span<const uint8_t> records;
    Misses missesState = Misses::kAbsent;
    std::span<const uint8_t> misses;
};

// ---------------------------------------------------------------------------------------------
// DOS services. Paths are DOS paths ("C:\DATA\ADD1.DAT", "data\add1.dat", "grafinfo"): drive
// letters, backslashes, case-insensitive components. Errors are DOS error codes.

namespace dos_error {
constexpr int kInvalidFunction = 1, kFileNotFound = 2, kPathNotFound = 3, kTooManyFiles = 4,
              kAccessDenied = 5, kInvalidHandle = 6, kInvalidDrive = 15, kNotSameDevice = 17,
              kNoMoreFiles = 18, kWriteProtected = 19, kNotReady = 21, kOutOfPaper = 28,
              kWriteFault = 29, kReadFault = 30, kGeneralFailure = 31, kLockViolation = 33,
              kDiskFull = 39, kFileExists = 80;
// Codes 19..31 are the critical errors: code - 19 is the critical-error index DOS hands its
// handler (0 write-protected, 2 not ready, 9 out of paper, 10 write fault, 11 read fault,
// 12 general failure). Two host causes DOS has no critical error for are also reported to the
// handler, as themselves: kDiskFull (no space left) and kAccessDenied (the host refused the
// write: permissions, a read-only file system).
constexpr int kFirstCritical = 19;
}  // namespace dos_error

enum class OpenMode { read, write, readWrite };

struct DosResult {
    int value;  // handle, byte count or position on success
    int error;  // 0 on success, else a DOS error code
    bool ok() const { return error == 0; }
};

DosResult dosOpen(std::string_view path, OpenMode mode);
DosResult dosCreate(std::string_view path);  // create or truncate, open for writing
// Create new file (interrupt 21h, 5Bh): as dosCreate, but kFileExists when the name is taken;
// never follows a host link. For temporary copies that nobody else may have prepared.
DosResult dosCreateNew(std::string_view path);
DosResult dosRead(int handle, std::span<uint8_t> into);
DosResult dosWrite(int handle, std::span<const uint8_t> bytes);
enum class SeekFrom { start, current, end };
DosResult dosSeek(int handle, int32_t offset, SeekFrom from);
DosResult dosClose(int handle);
DosResult dosDelete(std::string_view path);
DosResult dosRename(std::string_view from, std::string_view to);
// Commit file (interrupt 21h, 68h): what was written through the handle reaches the disk.
DosResult dosCommit(int handle);
// Rename that replaces: `to` may name an existing file (never a folder), which is replaced in
// one step, so that the name always holds either the old file or the new one. An existing
// read-only target is write-protected (the critical-error handler is asked).
DosResult dosReplace(std::string_view from, std::string_view to);
// Commits the folder holding `path`: its new names and renames reach the disk.
DosResult dosCommitFolder(std::string_view path);
// Lock and unlock a region of an open file (interrupt 21h, 5Ch) against other programs, also
// on other machines sharing the folder; the region may reach past the file's end. A region
// locked elsewhere is retried for a few milliseconds (as DOS's sharing retries do), then
// answers kLockViolation; the caller decides how long to go on trying. A host that cannot lock
// the file (a share without locks) answers kInvalidFunction: the region is not locked. Where no
// other program can reach the files (the browser), every lock is granted.
DosResult dosLock(int handle, uint32_t offset, uint32_t length);
DosResult dosUnlock(int handle, uint32_t offset, uint32_t length);
// A file on a remote drive (a folder on a web server) cannot be locked by region: it is changed
// whole, under the server's lock. `change` gets the file as it stands and answers its new
// contents, or nothing to leave it as it is. It may be called again with the file read anew
// (another machine wrote first, or the reply to a write was lost and the write may or may not
// have happened), so it must look whether its change already stands. notRemote: the path is
// on no remote drive (use the handle services); busy: another machine kept the file locked;
// notAnswered: the server did not answer and the critical-error handler gave up.
enum class RemoteChange { notRemote, changed, unchanged, notFound, busy, notAnswered, failed };
using FileChange = std::function<std::optional<std::vector<uint8_t>>(std::span<const uint8_t>)>;
RemoteChange dosChangeRemoteFile(std::string_view path, const FileChange& change);

int dosCurrentDrive();  // 0 = A:, 1 = B:, 2 = C:, ...
void dosSetCurrentDrive(int drive);
bool dosDriveExists(int drive);
// Whether the drive is remote (interrupt 21h, 4409h): a folder on a server that may not answer.
bool dosDriveRemote(int drive);
std::string dosCurrentDirectory(int drive);  // without drive and leading backslash: "DATA\SUB"
DosResult dosChangeDirectory(std::string_view path);

namespace attr {
constexpr uint8_t kReadOnly = 0x01, kHidden = 0x02, kSystem = 0x04, kVolume = 0x08,
                  kDirectory = 0x10, kArchive = 0x20;
}

struct DosFindData {
    std::string name;  // 8.3 name as DOS shows it (upper case)
    uint8_t attributes;
    uint32_t size;
};

// Find first / find next with wildcards ('*', '?') in the last component. A search returns
// plain files, plus directories when kDirectory is in the attribute mask. The state lives in
// the caller's record.
struct DosFindState {
    std::vector<DosFindData> matches;
    size_t next = 0;
};
DosResult dosFindFirst(std::string_view pattern, uint8_t attributeMask, DosFindState& state,
                       DosFindData& out);
DosResult dosFindNext(DosFindState& state, DosFindData& out);
// How long ago the file was last written, in seconds of the host's clock (never the program's
// date, which the user may set and a headless run fixes); -1 when there is no such file.
int64_t dosSecondsSinceWritten(std::string_view path);

struct DosDate {
    int year, month, day, dayOfWeek;  // dayOfWeek 0 = Sunday
};
struct DosTime {
    int hour, minute, second, hundredths;
};
DosDate dosGetDate();
bool dosSetDate(int year, int month, int day);  // the program's own date; never the host clock
DosTime dosGetTime();

// BIOS equipment word: bit 0 floppies present, bits 6-7 floppy count - 1.
uint16_t biosEquipmentWord();

// Critical-error call-back (interrupt 24h stand-in). Called during a failing file or printer
// operation with the DOS error code and whether the device is a character device; answers
// whether to retry. With no handler installed, the operation fails.
using CriticalErrorHandler = std::function<bool(int errorCode, bool characterDevice)>;
void setCriticalErrorHandler(CriticalErrorHandler handler);
// While the handler runs: the file of the failing operation as DOS names it ("C:\CLASS.REC"),
// or empty (a device, or no file).
std::string dosCriticalErrorPath();

// ---------------------------------------------------------------------------------------------
// Trace: one JSON object a line ("tick" and "ev" first). Cheap when no trace is open.

class TraceEvent {
public:
    explicit TraceEvent(std::string_view ev);
    TraceEvent& num(std::string_view key, long long value);
    // A text of the game (in the PC character set), and a text of the host (UTF-8: paths,
    // key names).
    TraceEvent& str(std::string_view key, std::string_view value);
    TraceEvent& hostText(std::string_view key, std::string_view utf8);
    TraceEvent& null(std::string_view key);
    TraceEvent& boolean(std::string_view key, bool value);
    TraceEvent& strings(std::string_view key, const std::vector<std::string>& values);
    TraceEvent& numbers(std::string_view key, const std::vector<long long>& values);
    // A value that is already JSON text (an array or object built with traceString).
    TraceEvent& json(std::string_view key, std::string_view jsonText);
    // Adds `us`, microseconds of a monotonic clock since the process started, in a window run;
    // nothing headless, where time is virtual.
    TraceEvent& micros();
    void emit();

private:
    std::string line_;
    bool active_;
};

bool traceActive();
// text as a JSON string, escaped as trace lines escape their strings.
std::string traceString(std::string_view text);

// The game supplies the fields of a `state` trace line (the headless `state` command).
void setStateReporter(std::function<void(TraceEvent&)> reporter);

// ---------------------------------------------------------------------------------------------
// Memory: named allocations are owned blocks; tests can make a name fail.

// True when an allocation under this name should fail (set by tests or a platform option).
bool allocationShouldFail(std::string_view name);

// ---------------------------------------------------------------------------------------------
// Host helpers for the game's text output (fatal messages go to standard output).

void writeStdout(std::string_view text);
void writeStderr(std::string_view text);
// The message of a fatal end for a user who sees no terminal: in a window, a native message
// box (answered before the window closes); headless, nothing.
void showFatalMessage(std::string_view text);

// Whether this run is headless (no window, virtual clock).
bool isHeadless();

// Problems with the installation found at start (a data folder that cannot be written, a drive
// mapped to a missing folder, a damaged configuration file), each a few short lines for a
// message box; standard error has had them in full.
const std::vector<std::vector<std::string>>& startupNotices();

// The language whose message catalog is in effect ("fr", "pt_BR"); empty for English.
const std::string& language();

// Whether texts that do not fit where they are drawn are reported as `overflow` trace lines
// (--trace-overflow); off by default, so that a trace shows only what the program did.
bool overflowTraceOn();

}  // namespace plat
