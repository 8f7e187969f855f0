// SPDX-License-Identifier: GPL-3.0-or-later
// The printer stand-in: the BIOS printer service and the DOS printer device over one printer
// that collects each printout as a job (up to a form feed or the end of the print operation)
// and delivers it: to the printouts folder, to the host's printing system, as a desktop
// program does (the default printer, else a named PDF in the documents folder), or nowhere but
// the raw byte file and a headless session's memory.
#include <charconv>
#include <cstdlib>

#include "platform/dos/dos_internal.h"
#include "platform/platform_state.h"
#include "platform/printer/printer_internal.h"

namespace plat {
namespace detail {
namespace {

namespace fs = std::filesystem;
using namespace printer_status;

constexpr uint8_t kFormFeed = 0x0C;
// What the printer answers when a job cannot be delivered: off line.
constexpr uint8_t kOffLine = kTimeout | kIoError;

enum class Destination { none, folder, host, desktop };

struct Spool {
    bool started = false;
    Destination destination = Destination::none;
    fs::path folder;
    bool rawFile = false;  // every byte taken is appended to --printer FILE
    std::vector<uint8_t> job;
    bool jobOpen = false;
    EscPParser parser;        // where the job's bytes stand: text, or inside a command
    uint8_t faultStatus = 0;  // the test switch: the status answered while it lasts
    long faultWrites = 0;     // refused writes left before the printer is back; -1 for ever
    PrintoutPlaces places;    // delivered since forgetPrintoutPlaces
    // A desktop's printing: a job is a whole printout (form feeds end none), and one the
    // printer cannot take is kept as a PDF in the documents folder.
    bool desktop = false;
    std::string kind, name;  // what the printouts are (describePrintout)
};

Spool& spool() {
    static Spool s;
    return s;
}

bool parseFault(std::string_view text, uint8_t& status, long& writes) {
    const size_t colon = text.find(':');
    const std::string_view kind = text.substr(0, colon);
    if (kind == "offline")
        status = kOffLine;
    else if (kind == "paper")
        status = kOutOfPaper | kSelected | kNotBusy;
    else
        return false;
    writes = -1;
    if (colon == std::string_view::npos) return true;
    const std::string_view count = text.substr(colon + 1);
    auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), writes);
    return ec == std::errc() && end == count.data() + count.size() && writes > 0;
}

Spool& started() {
    Spool& s = spool();
    if (s.started) return s;
    s.started = true;
    const Options& o = state().options;
    s.rawFile = !o.printerFile.empty();
    s.desktop = o.desktopPrinting && o.printoutsDir.empty() && !s.rawFile &&
                pdfPrintoutsAvailable() && !state().backendPrintout;
    if (o.hostPrinter) {
        s.destination = Destination::host;
    } else if (!o.printoutsDir.empty()) {
        s.destination = Destination::folder;
        s.folder = o.printoutsDir;
    } else if (s.desktop) {
        s.destination = Destination::desktop;
    } else if (!s.rawFile && !state().printer.keepInMemory) {
        s.destination = Destination::folder;
        s.folder = fs::path(state().dos.roots[2]) / "printouts";
    }
    if (!o.printerFault.empty() && !parseFault(o.printerFault, s.faultStatus, s.faultWrites)) {
        s.faultStatus = 0;
        writeStderr("quorbix: unknown printer fault " + o.printerFault + "\n");
    }
    return s;
}

uint8_t currentStatus(const Spool& s) {
    return s.faultStatus != 0 && s.faultWrites != 0 ? s.faultStatus : state().printer.status;
}

bool openRawFile() {
    PrinterState& p = state().printer;
    if (!p.file && !p.opened) {
        p.opened = true;
        p.file = std::fopen(state().options.printerFile.c_str(), "ab");
    }
    return p.file != nullptr;
}

// A new job starts only where it can be delivered, so that a printer that cannot print fails
// at the first character of a printout rather than after the whole page.
bool openJob(Spool& s) {
    if (s.rawFile && !openRawFile()) return false;
    if (s.destination == Destination::folder && !printoutsFolderReady(s.folder)) return false;
    s.jobOpen = true;
    return true;
}

void takeByte(Spool& s, uint8_t byte) {
    PrinterState& p = state().printer;
    if (p.keepInMemory) p.memory.push_back(byte);
    if (s.rawFile && p.file) std::fputc(byte, p.file);
}

void flushRawFile() {
    if (std::FILE* f = state().printer.file) std::fflush(f);
}

// The path as the trace shows it: relative to drive C:'s folder when inside it.
std::string shownPath(const fs::path& p) {
    std::error_code ec;
    const fs::path root = fs::absolute(state().dos.roots[2], ec);
    const fs::path rel = fs::absolute(p, ec).lexically_relative(root);
    if (rel.empty() || *rel.begin() == "..") return p.generic_string();
    return rel.generic_string();
}

// The file as the user finds it: the name of the download the page offers; relative to drive
// C:'s folder when the game runs from its own folder; else the whole path, the home folder
// written "~".
std::string displayedPath(const fs::path& p) {
    if (state().backendPrintout) return p.filename().string();
    if (state().dos.lowerRoot.empty()) {
        const std::string shown = shownPath(p);
        if (fs::path(shown).is_relative()) return shown;
    }
    std::error_code ec;
    const fs::path whole = fs::absolute(p, ec).lexically_normal();
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return whole.generic_string();
    const fs::path inHome = whole.lexically_relative(fs::path(home).lexically_normal());
    if (inHome.empty() || *inHome.begin() == ".." || inHome == ".") return whole.generic_string();
    return (fs::path("~") / inHome).generic_string();
}

void notePlace(Spool& s, PrintoutPlaces::Kind kind, const std::string& name) {
    PrintoutPlaces& p = s.places;
    if (p.count == 0) p.first = name;
    p.last = name;
    p.kind = kind;
    ++p.count;
}

void traceJob(const Spool& s, const std::string& file) {
    TraceEvent("print")
        .num("bytes", static_cast<long long>(s.job.size()))
        .hostText("file", file)
        .str("kind", jobHasGraphics(s.job) ? "image" : "text")
        .emit();
}

std::string jobTitle(const Spool& s) {
    return printoutTitle(s.kind, s.name);
}

// The job as a PDF named for what it is, in the user's documents folder.
bool saveInDocuments(Spool& s) {
    std::string pdf;
    if (!jobPdfBytes(s.job, jobTitle(s), pdf)) return false;
    const DosDate date = dosGetDate();
    const std::string stem = printoutFileStem(s.kind, s.name, date.year, date.month, date.day);
    fs::path saved;
    if (!saveAsNewFile(documentsFolder(), stem, ".pdf", pdf, saved)) return false;
    traceJob(s, shownPath(saved));
    notePlace(s, PrintoutPlaces::file, displayedPath(saved));
    return true;
}

// A desktop's printout: to the default printer when the host has one (unless PDFs are asked
// for), else into the documents folder.
bool deliverToDesktop(Spool& s) {
    const Options& o = state().options;
    std::string printer;
    if (o.printMode == "pdf" || !hostDefaultPrinter(printer)) return saveInDocuments(s);
    if (!deliverToHost(o.lpProgram, "", s.job, jobTitle(s))) return false;
    traceJob(s, "lp");
    notePlace(s, PrintoutPlaces::printer, printer);
    return true;
}

void clearJob(Spool& s) {
    s.job.clear();
    s.jobOpen = false;
    s.parser = EscPParser{};
}

// Delivers the job; a job with nothing to see is dropped quietly. False when it could not be
// delivered (the job stays).
bool finishJob(Spool& s) {
    if (!jobHasContent(s.job)) {
        clearJob(s);
        return true;
    }
    const Options& o = state().options;
    switch (s.destination) {
        case Destination::folder: {
            fs::path shown;
            if (!deliverToFolder(s.folder, s.job, jobTitle(s), shown)) return false;
            traceJob(s, shownPath(shown));
            notePlace(s, PrintoutPlaces::file, displayedPath(shown));
            if (state().backendPrintout) {
                state().backendPrintout(
                    {fs::path(shown).replace_extension(".prn").string(), shown.string()});
            }
            break;
        }
        case Destination::host:
            if (!deliverToHost(o.lpProgram, o.lpDestination, s.job, jobTitle(s))) return false;
            traceJob(s, "lp");
            notePlace(s, PrintoutPlaces::printer, o.lpDestination);
            break;
        case Destination::desktop:
            if (!deliverToDesktop(s)) return false;
            break;
        case Destination::none:
            if (s.rawFile) {
                traceJob(s, o.printerFile);
                notePlace(s, PrintoutPlaces::file, o.printerFile);
            }
            break;
    }
    clearJob(s);
    return true;
}

// A job that could not be delivered: a desktop keeps it in the documents folder; otherwise it
// is dropped. Answers whether it was kept.
bool giveUpOnJob(Spool& s) {
    if (s.desktop && saveInDocuments(s)) {
        clearJob(s);
        return true;
    }
    TraceEvent("print-dropped").num("bytes", static_cast<long long>(s.job.size())).emit();
    writeStderr("quorbix: a printout of " + std::to_string(s.job.size()) +
                " bytes could not be delivered\n");
    clearJob(s);
    return false;
}

}  // namespace

void closePrinter() {
    Spool& s = spool();
    if (s.started && s.jobOpen) printerEndJob();
    PrinterState& p = state().printer;
    if (p.file) std::fclose(p.file);
    p.file = nullptr;
    p.opened = false;
    s = Spool{};
}

}  // namespace detail

bool printerFaultValid(std::string_view text) {
    uint8_t status = 0;
    long writes = 0;
    return detail::parseFault(text, status, writes);
}

uint8_t printerWrite(uint8_t byte) {
    detail::Spool& s = detail::started();
    const uint8_t status = detail::currentStatus(s);
    if (status & printer_status::kErrorMask) {
        if (s.faultStatus != 0 && s.faultWrites > 0) --s.faultWrites;
        return status;
    }
    if (!s.jobOpen && !detail::openJob(s)) return detail::kOffLine;
    detail::EscPParser parser = s.parser;
    const detail::EscPParser::Item item = parser.feed(byte);
    const bool endsJob =
        item.kind == detail::EscPParser::Item::control && byte == detail::kFormFeed && !s.desktop;
    s.job.push_back(byte);
    if (endsJob && !detail::finishJob(s)) {
        s.job.pop_back();  // not taken: a retry sends it again
        return detail::kOffLine;
    }
    detail::takeByte(s, byte);
    if (endsJob) {
        detail::flushRawFile();
    } else {
        s.parser = parser;
    }
    return status;
}

void forgetPrintoutPlaces() {
    detail::spool().places = PrintoutPlaces{};
}

PrintoutPlaces printoutPlaces() {
    return detail::spool().places;
}

void describePrintout(std::string_view kind, std::string_view name) {
    detail::Spool& s = detail::spool();
    s.kind = kind;
    s.name = name;
}

uint8_t printerStatus() {
    return detail::currentStatus(detail::started());
}

void printerEndJob() {
    detail::Spool& s = detail::started();
    detail::flushRawFile();
    if (s.jobOpen && !detail::finishJob(s)) detail::giveUpOnJob(s);
}

DosResult dosPrinterWrite(uint8_t byte) {
    int tries = 0;
    for (;;) {
        const uint8_t status = printerWrite(byte);
        if ((status & printer_status::kErrorMask) == 0) return {1, 0};
        const int code =
            (status & printer_status::kOutOfPaper) ? dos_error::kOutOfPaper : dos_error::kNotReady;
        if (!detail::askRetry(code, true, tries)) return {0, code};
    }
}

DosResult dosPrinterEndJob() {
    detail::Spool& s = detail::started();
    detail::flushRawFile();
    int tries = 0;
    while (s.jobOpen && !detail::finishJob(s)) {
        if (!detail::askRetry(dos_error::kNotReady, true, tries)) {
            if (detail::giveUpOnJob(s)) return {0, 0};
            return {0, dos_error::kNotReady};
        }
    }
    return {0, 0};
}

}  // namespace plat
