// SPDX-License-Identifier: GPL-3.0-or-later
// The critical-error handlers: the standard one asks the user in a message box, the lookup's
// one stays silent.
#include <string>
#include <vector>

#include "core/program.h"
#include "platform/platform.h"
#include "toolkit/resources/resources.h"
#include "toolkit/resources/resources_internal.h"
#include "toolkit/toolkit.h"

const char* const kCriticalErrorLines[kCriticalMessages][2] = {
    {"Disk is write-protected.", "Please check write-protect tab on disk."},
    {"Unknown error was detected.", nullptr},
    {"Disk drive is not ready.", "Please check disk drive."},
    {"Unknown command error.", nullptr},
    {"Disk has corrupt data.", nullptr},
    {"Drive request structure error", nullptr},
    {"Drive seek error.", nullptr},
    {"Unknown media type.", nullptr},
    {"Disk sector not found.", nullptr},
    {"Printer not ready.", "Please check printer."},
    {"Disk write error.", nullptr},
    {"Disk read error.", nullptr},
    {"General failure.", nullptr},
};

namespace {

constexpr int kUnknownErrorIndex = 1;
// Boxes in a row that could not be shown before a retrying operation is given up.
constexpr int kMaxFailedBoxes = 3;
// The widest line the box at (100, 20) takes on one line; a longer one is split.
constexpr int kWidestLine = 280;

int failedBoxesInARow = 0;

std::vector<std::string> accessDeniedLines(const std::string& path) {
    if (path.empty()) return {"Access denied."};
    const std::string line = "Access denied: " + path;
    if (tkTextWidth(line.c_str()) <= kWidestLine) return {line};
    return {"Access denied:", path};
}

}  // namespace

int criticalErrorIndex(int errorCode, bool characterDevice) {
    if (characterDevice) return kPrinterErrorIndex;
    const int index = errorCode - plat::dos_error::kFirstCritical;
    return (index >= 0 && index < kCriticalMessages) ? index : kUnknownErrorIndex;
}

std::vector<std::string> criticalErrorText(int errorCode, bool characterDevice,
                                           const std::string& path) {
    if (!characterDevice && errorCode == plat::dos_error::kDiskFull) return {"The disk is full."};
    if (!characterDevice && errorCode == plat::dos_error::kAccessDenied)
        return accessDeniedLines(path);
    const auto& lines = kCriticalErrorLines[criticalErrorIndex(errorCode, characterDevice)];
    if (!lines[1]) return {lines[0]};
    return {lines[0], lines[1]};
}

bool onCriticalError(int errorCode, bool characterDevice) {
    // The box may interrupt a dialog's own work (a directory listing): it keeps its state.
    const int16_t savedError = wizError;
    const std::vector<std::string> lines =
        criticalErrorText(errorCode, characterDevice, plat::dosCriticalErrorPath());
    const int answer =
        lines.size() > 1
            ? resourceMessageBox(100, 20, {lines[0].c_str(), lines[1].c_str()}, "Esc", "Retry",
                                 false, true)
            : resourceMessageBox(100, 20, {lines[0].c_str()}, "Esc", "Retry", false, true);
    if (answer < 0) {
        // No box: retry as the user could not be asked, but not for ever.
        if (++failedBoxesInARow < kMaxFailedBoxes) return true;
        failedBoxesInARow = 0;
        wizError = 5;
        return false;
    }
    failedBoxesInARow = 0;
    if (answer == 1) {
        wizError = savedError;
        return true;
    }
    wizError = 5;
    return false;
}

bool onCriticalErrorSilently(int, bool) {
    searchOk = 0;
    return false;
}

void setCriticalErrorHandler(plat::CriticalErrorHandler handler) {
    plat::setCriticalErrorHandler(handler ? std::move(handler)
                                          : plat::CriticalErrorHandler(onCriticalError));
}
