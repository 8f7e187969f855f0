// SPDX-License-Identifier: GPL-3.0-or-later
// The critical-error handlers: the standard one asks the user in a message box, the lookup's
// one stays silent.
#include <string>
#include <vector>

#include "core/program.h"
#include "core/translate.h"
#include "platform/platform.h"
#include "toolkit/resources/resources.h"
#include "toolkit/resources/resources_internal.h"
#include "toolkit/toolkit.h"

// The English texts; the box shows them translated.
const char* const kCriticalErrorLines[kCriticalMessages][2] = {
    // TRANSLATORS: the critical-error box at x = 100: each line fits 190 pixels
    {N_("Disk is write-protected."), N_("Please check write-protect tab on disk.")},
    {N_("Unknown error was detected."), nullptr},
    {N_("Disk drive is not ready."), N_("Please check disk drive.")},
    {N_("Unknown command error."), nullptr},
    {N_("Disk has corrupt data."), nullptr},
    {N_("Drive request structure error"), nullptr},
    {N_("Drive seek error."), nullptr},
    {N_("Unknown media type."), nullptr},
    {N_("Disk sector not found."), nullptr},
    {N_("Printer not ready."), N_("Please check printer.")},
    {N_("Disk write error."), nullptr},
    {N_("Disk read error."), nullptr},
    {N_("General failure."), nullptr},
};

namespace {

constexpr int kUnknownErrorIndex = 1;
// Boxes in a row that could not be shown before a retrying operation is given up.
constexpr int kMaxFailedBoxes = 3;
// The widest line the box at (100, 20) takes on one line; a longer one is split.
constexpr int kWidestLine = 280;

int failedBoxesInARow = 0;

std::vector<std::string> accessDeniedLines(const std::string& path) {
    if (path.empty()) return {tr("Access denied.")};
    // TRANSLATORS: a file's path follows; the line is split after the colon where it is long
    const std::string line = formatMessage(tr("Access denied: %s"), path.c_str());
    if (tkTextWidth(line.c_str()) <= kWidestLine) return {line};
    return {tr("Access denied:"), path};
}

}  // namespace

int criticalErrorIndex(int errorCode, bool characterDevice) {
    if (characterDevice) return kPrinterErrorIndex;
    const int index = errorCode - plat::dos_error::kFirstCritical;
    return (index >= 0 && index < kCriticalMessages) ? index : kUnknownErrorIndex;
}

std::vector<std::string> criticalErrorText(int errorCode, bool characterDevice,
                                           const std::string& path) {
    if (!characterDevice && errorCode == plat::dos_error::kDiskFull)
        return {tr("The disk is full.")};
    if (!characterDevice && errorCode == plat::dos_error::kAccessDenied)
        return accessDeniedLines(path);
    const auto& lines = kCriticalErrorLines[criticalErrorIndex(errorCode, characterDevice)];
    if (!lines[1]) return {tr(lines[0])};
    return {tr(lines[0]), tr(lines[1])};
}

bool onCriticalError(int errorCode, bool characterDevice) {
    // The box may interrupt a dialog's own work (a directory listing): it keeps its state.
    const int16_t savedError = wizError;
    const std::vector<std::string> lines =
        criticalErrorText(errorCode, characterDevice, plat::dosCriticalErrorPath());
    const char* esc = tr("Esc");
    const char* retry = tr("Retry");
    const int answer =
        lines.size() > 1 ? resourceMessageBox(100, 20, {lines[0].c_str(), lines[1].c_str()}, esc,
                                              retry, false, true)
                         : resourceMessageBox(100, 20, {lines[0].c_str()}, esc, retry, false, true);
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
