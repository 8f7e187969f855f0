// SPDX-License-Identifier: GPL-3.0-or-later
// Starting the program on a backend: the command line of the real program, and in-process
// headless sessions for tests. Game code never includes this file; only shell/main.cpp and
// the tests do.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace plat {

struct Options {
    bool headless = false;
    bool fullscreen = false;
    int scale = 0;            // 0: choose from the desktop size
    std::string scriptFile;   // headless input script
    std::string traceFile;    // JSON-lines trace
    std::string shotsDir;     // where `shot` writes PNGs
    std::string wavFile;      // headless: sound rendered at 48 kHz
    std::string printerFile;  // raw printer bytes appended here
    // Printouts: each job as its bytes ("printout-NNNN.prn"), its pages (".pdf") and readable
    // (".txt" or ".png").
    // Default: "printouts" in drive C:'s folder, unless printerFile or desktopPrinting is given
    // or the run is an in-process HeadlessSession.
    std::string printoutsDir;
    // The paper of PDF printouts and reports, by its name ("a4", "letter", "legal", "a5", ...);
    // empty: the locale's.
    std::string paper;
    // --print / "print =": "lp" sends every printout to the host's printing system, "pdf"
    // keeps every printout a PDF; empty: the program's choice (below).
    std::string printMode;
    bool hostPrinter = false;   // send printouts (their PDF) to the host's printing system
    std::string lpDestination;  // its printer (empty: the host's default)
    std::string lpProgram = "lp";
    // Printing as a desktop program does (an installed game): each printout whole to the
    // host's default printer when it has one, else a PDF named for what it is ("Quorbix
    // scoreboard Ann 2027-01-04.pdf") in the user's documents folder, which also keeps a
    // printout the printer failed to take. printMode "pdf" skips the printer; hostPrinter
    // (printMode "lp") always takes it. Not with printoutsDir or printerFile.
    bool desktopPrinting = false;
    // The language the settings ask for ("fr", "pt_BR"; empty: none chosen).
    std::string language;
    // Test switch: the printer is "offline" or out of "paper"; with ":N" for N refused bytes,
    // then it is ready.
    std::string printerFault;
    std::string driveC;  // host folder of drive C: (default: working directory)
    // Per-user mode: the installed data laid under drive C: (reads fall back to it, a first
    // write copies a file from it into driveC). Empty: drive C: is driveC alone.
    std::string installedData;
    std::string dataDir;     // --data-dir: the per-user folder
    std::string configFile;  // --config: the configuration file (else the user's own)
    // --drive LETTER=DIR in order (an empty folder forgets the letter's saved mapping), and
    // after start-up the mappings in effect (D: to Z:).
    std::vector<std::pair<char, std::string>> driveMappings;
    // Problems with the installation found before the game started, each as the few short
    // lines of a message box (standard error has had them already).
    std::vector<std::vector<std::string>> startupNotices;
    std::string driveA, driveB;  // host folders of the floppy drives (empty: no disk in it)
    int floppyCount = 0;         // floppy drives the equipment word reports
    bool noFm = false;           // no FM card: the speaker path
    bool noSound = false;        // no audio at all
    std::vector<std::string> failAllocations;  // named allocations that fail (tests)
    // Headless tests: each idle lasts as long as a window's idle would sleep (the window
    // backends' pacing on the virtual clock, woken early only when the script has something
    // due), so that a test can compare a window's pace with the headless one.
    bool windowPacing = false;
    // --trace-overflow: `overflow` trace lines for texts that do not fit their place.
    bool traceOverflow = false;
};

// Whether a printerFault text is one of the forms above.
bool printerFaultValid(std::string_view text);

// A drive mapped to a folder on a web server: "http://..." or "https://...". Such an address
// never carries a user name or password (they come from the user's ~/.netrc): the fault, or
// nullptr when the address may be used.
bool isClassFolderAddress(std::string_view text);
const char* classFolderAddressFault(std::string_view text);

// Parses the command line into options. On a bad option: prints the usage line to standard
// error and answers false.
bool parseOptions(int argc, char** argv, Options& options);

// The record-file tools of the command line, which run without the game: the bytes of a
// record file become CSV text or the drawing of its report, and the file of missed problems
// beside it CSV text; false with the reason (for standard error). The game side gives them to
// runMain; the platform reads the files, draws the document and writes the output.
struct RecordTools {
    std::function<bool(std::span<const uint8_t> file, std::string& csv, std::string& error)>
        exportCsv;
    std::function<bool(const RecordToolFiles& files, DocumentDrawing& report, std::string& error)>
        report;
    std::function<bool(const RecordToolFiles& files, std::string& csv, std::string& error)>
        exportMisses;
    // The name of the file of misses beside a record file ("" when it has none).
    std::function<std::string(std::string_view recordPath)> missesPath;
};

// Chooses drive C: (the working directory when it holds a game folder, else the per-user data
// folder over the installed data, which also makes desktopPrinting), reads the settings (the
// machine's files under XDG_CONFIG_DIRS, then the user's or configFile; not in a headless run
// unless configFile is given) for what the command line left open (drive mappings, printMode,
// lpDestination, paper, else the system's paper; language), saves the command line's drive
// mappings in the user's file, and notes what was wrong in startupNotices and on standard
// error. runMain calls it; sessions do not.
void prepareInstallation(Options& options);

// Puts a message catalog (a GNU .mo file's bytes) in effect; false when it is damaged.
using CatalogTaker = std::function<bool(std::span<const uint8_t> moFile)>;

// The program's entry: parse, start the backend, hand the player's message catalog to
// `takeCatalog` (none for English: see language.h), run `program`, shut down. Answers the exit
// status (the game's own, 2 for a bad script line, 3 when a headless script ended while the
// program still ran, 4 when the watchdog found it spinning; 64 for a bad command line).
// "--export-records FILE [OUT]" and "--report FILE OUT" run a record tool instead (status 0,
// or 1 when the file is no good or the output cannot be written).
int runMain(int argc, char** argv, const std::function<void()>& program,
            const RecordTools& tools = {}, const CatalogTaker& takeCatalog = {});

// Tests: called before each DOS file service (its name: "open", "create", "read", "write",
// "seek", "commit", "close", "delete", "rename", "replace", "commit-folder", "lock"); an answer
// other than 0 makes the call fail with that DOS error code before it touches the host (a failed
// close still frees its handle). An empty hook (the default) injects nothing.
using DosFaultHook = std::function<int(std::string_view call)>;
void setDosFaultHook(DosFaultHook hook);

// An in-process headless run for tests: virtual clock, scripted input, in-memory trace.
// Only one session exists at a time.
class HeadlessSession {
public:
    explicit HeadlessSession(Options options = {});
    ~HeadlessSession();
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    // Appends script lines (the headless script language); false with a message on a bad line.
    bool script(std::string_view lines, std::string* error = nullptr);
    // Runs `body` (the game, or a part of it); answers its exit status: 0 when it returned,
    // else the code of the ProgramExit that ended it.
    int run(const std::function<void()>& body);
    // Lets n BIOS ticks of virtual time pass (with no program running).
    void advanceTicks(uint32_t n);

    // Queue input directly: a key word (scan << 8 | character), or mouse state in plane pixels.
    void pressKey(uint16_t keyWord);
    void setMouse(int planeX, int planeY, bool leftDown);
    void rollWheel(int steps);  // positive: towards the user

    const uint8_t* plane() const;                                     // 320 x 200 colour indices
    uint32_t shownColour(int x, int y) const;                         // 0xRRGGBB as presented
    const std::vector<std::string>& trace() const;                    // every trace line so far
    std::vector<std::string> traceEvents(std::string_view ev) const;  // lines with that "ev"
    std::vector<uint8_t> printed() const;  // bytes sent to the printer so far
    bool writePng(const std::string& path) const;

    // Test hooks.
    // The status the printer answers from now on (printer_status bits of platform.h; e.g.
    // kOutOfPaper | kSelected | kNotBusy). Bytes are not taken while an error bit is set.
    void setPrinterStatus(uint8_t status);
    // Makes allocations under this name fail (as --fail-alloc NAME does), or succeed again.
    void setAllocationFails(std::string_view name, bool fails = true);
    // Puts a disk into a floppy drive (0 A:, 1 B:): its host folder, or empty to take it out.
    // The drive then exists (the equipment word counts it).
    void setDriveFolder(int drive, const std::string& hostFolder);
    // Virtual time so far, in milliseconds.
    uint64_t virtualMilliseconds() const;
    // The program's idles so far (each a wake of a window's program).
    uint64_t idles() const;
};

// Key words for key names of the script language ("Enter", "F1", "Ctrl+X", "a", ...);
// 0 for an unknown name.
uint16_t keyWordForName(std::string_view name);
// The other way: the script's name of a key word ("Enter", "a", "Ctrl+S"), or its value in
// hexadecimal ("0x1C0D") when the script language has no name for it.
std::string keyNameForWord(uint16_t keyWord);

}  // namespace plat
