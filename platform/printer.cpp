// The printer stand-in: bytes go to a file (and, in a headless session, to memory).
#include "platform/dos_internal.h"
#include "platform/platform_state.h"

namespace plat {
namespace detail {
namespace {

// Takes bytes for the printer and stores them unless the status byte shows an error.
// dosPrinterWrite waits out errors through askRetry, then passes the byte to printerWrite, which
// puts it in memory, in the file or in both.
bool printerReady() {
    return (state().printer.status & printer_status::kErrorMask) == 0;
}

void appendToFile(uint8_t byte) {
    PrinterState& p = state().printer;
    // Marked before the attempt, so a failed open is not repeated for every byte until
    // closePrinter clears the flag.
    if (!p.opened) {
        p.opened = true;
        if (!p.path.empty()) p.file = std::fopen(p.path.c_str(), "ab");
    }
    if (p.file) std::fputc(byte, p.file);
}

}  // namespace

void closePrinter() {
    PrinterState& p = state().printer;
    if (p.file) std::fclose(p.file);
    p.file = nullptr;
    p.opened = false;
}

}  // namespace detail

uint8_t printerWrite(uint8_t byte) {
    detail::PrinterState& p = detail::state().printer;
    if (!detail::printerReady()) return p.status;
    if (p.keepInMemory) p.memory.push_back(byte);
    // Tests the option, not p.path, because resetState fills an empty path with a default:
    // in-memory printing without the option writes no file.
    if (!p.keepInMemory || !detail::state().options.printerFile.empty()) {
        detail::appendToFile(byte);
    }
    return p.status;
}

uint8_t printerStatus() {
    return detail::state().printer.status;
}

void printerEndJob() {
    detail::PrinterState& p = detail::state().printer;
    if (p.file) std::fflush(p.file);
}

}  // namespace plat

namespace plat {

DosResult dosPrinterWrite(uint8_t byte) {
    int tries = 0;
    for (;;) {
        const uint8_t status = printerStatus();
        if ((status & printer_status::kErrorMask) == 0) {
            printerWrite(byte);
            return {1, 0};
        }
        // Out of paper wins when other error bits are set too.
        const int code =
            (status & printer_status::kOutOfPaper) ? dos_error::kOutOfPaper : dos_error::kNotReady;
        if (!detail::askRetry(code, true, tries)) return {0, code};
    }
}

}  // namespace plat
