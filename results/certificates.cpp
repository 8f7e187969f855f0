// SPDX-License-Identifier: GPL-3.0-or-later
// The text certificate and the graphic certificate.
#include "results/certificates.h"

#include <string>

#include "core/people_dates.h"
#include "core/settings.h"
#include "core/translate.h"
#include "platform/platform.h"
#include "problems/number_font.h"
#include "results/printing.h"
#include "results/result_texts.h"
#include "toolkit/input/events.h"
#include "toolkit/resources/resources.h"
#include "toolkit/toolkit.h"
#include "wiz/wiz.h"

namespace {

// The activity whose certificates name the subject by machineSubjectName and carry neither a level
// nor a score.
constexpr int kMachine = 3;  // Verara Viziviru
constexpr size_t kBadgeSize = 1300;
constexpr int16_t kAbandoned = 5;  // wizError: the user gave up on a printer error

void printFramedLine() {
    printNewLine();
    // With tab stops every 8 columns, nine tabs reach column 72 and six blanks put the closing
    // stars at 78.
    printFormatted("**\t\t\t\t\t\t\t\t\t      **");
}

std::string courseText(int activity, int subject) {
    if (activity == kMachine) return machineSubjectName(subject);
    // TRANSLATORS: the printed certificate, a line of at most 76 characters: the subject (or
    // the pupil's own problem file) and the level (a number, or "Your Data")
    return formatMessage(tr("%s Level %s"), subjectText().c_str(), levelText().c_str());
}

void drawTextAt(int x, int y, const std::string& text) {
    // Colour and pen mode come from the current port, so the caller sets them first.
    tkMoveTo(static_cast<int16_t>(x), static_cast<int16_t>(y));
    tkDrawText(text.c_str());
}

void drawBadge() {
    const bool cga = tkCgaClass();
    const ImageCollection badge(loadProgramResource(kMasterBadge, kBadgeSize, cga));
    if (!badge) return;
    if (cga) {
        drawImageConverted(badge.get(), 1, 176, 57, kBadgeSize);
    } else {
        drawImage(badge.get(), 1, 176, 57);
    }
}

// The screen print; a printer that is not ready is reported like any printer error.
void printTheScreen() {
    // Tries again after each failure for as long as onCriticalError answers true.
    while (tkPrintScreen() != 0) {
        if (!onCriticalError(plat::dos_error::kNotReady, true)) return;
    }
}

// The pupil looks at the certificate until a key or a click. A click's release is waited for
// too, so that it cannot land on the box that follows.
void waitForKeyOrClick() {
    flushEvents();
    WizEvent event{};
    for (;;) {
        getEvent(&event);
        if (event.kind == kEventKey || event.kind == kEventExtKey) return;
        if (event.kind == kEventButtonDown) break;
    }
    do {
        getEvent(&event);
    } while (event.kind != kEventButtonUp);
}

// The date line starts at column 40; its two tabs close the frame at column 78 for a line of
// up to 23 characters (a date of up to 16 after "Date:  "); a longer one ("Date:  December 24,
// 2026") ends past column 64, so it gets one tab instead.
void printDateLine() {
    constexpr size_t kLongestForTwoTabs = 23;
    // TRANSLATORS: the printed certificate, from column 40: with the date at most 31 characters
    const std::string line = formatMessage(tr("Date:  %s"), storedDateForPeople(shellState.dateText).c_str());
    if (line.size() > kLongestForTwoTabs) {
        printFormatted("**\t\t\t\t\t%s\t      **", line.c_str());
    } else {
        printFormatted("**\t\t\t\t\t%s\t\t      **", line.c_str());
    }
}

// "Signed" and the line to sign on, from column 40 to the frame at column 78.
void printSignedLine() {
    constexpr size_t kUpToTheFrame = 38;
    // TRANSLATORS: the printed certificate, before a line to sign on: at most 16 characters
    std::string line = std::string(tr("Signed")) + " _____________________";
    if (line.size() < kUpToTheFrame) line.append(kUpToTheFrame - line.size(), ' ');
    printFormatted("**\t\t\t\t\t%s**", line.c_str());
}

}  // namespace

void printTextCertificate(int activity, int subject) {
    startPrintout("certificate", shellState.studentName);
    printStarLines();
    printFramedEmpty();
    printFramedCentred("Quorbix");
    printFramedEmpty();
    // TRANSLATORS: the printed certificate, centred in 76 characters
    printFramedCentred(tr("CERTIFICATE OF MASTERY"));
    printFramedEmpty();
    printFramedRule();
    printFramedEmpty();
    printFramedEmpty();
    printFramedCentred(shellState.studentName);
    printFramedEmpty();
    // TRANSLATORS: the printed certificate, centred in 76 characters
    printFramedCentred(tr("HAS SUCCESSFULLY COMPLETED"));
    printFramedEmpty();
    printFramedCentred(activityName(activity));
    printFramedEmpty();
    printFramedCentred(courseText(activity, subject).c_str());
    printFramedEmpty();
    if (activity == kMachine) {
        printFramedLine();
    } else {
        // TRANSLATORS: the printed certificate, centred in 76 characters
        printFramedCentred(tr("WITH A SCORE OF 100 %"));
    }
    for (int i = 0; i < 5; ++i) printFramedEmpty();
    printNewLine();
    printSignedLine();
    printFramedEmpty();
    printNewLine();
    printDateLine();
    for (int i = 0; i < 3; ++i) printFramedEmpty();
    printFramedRule();
    printFramedEmpty();
    endPrintout();
    showPrintoutPlace();
}

void showGraphicCertificate(int activity, int subject) {
    startPrintout("certificate", shellState.studentName);
    if (!showProgramPicture(kCertificatePicture, 0)) return;
    TkPort saved;
    tkGetPort(&saved);
    tkTextColor(0xF0);
    tkPenMode(kTkCopy);
    drawTextAt(160, 95, shellState.studentName);
    drawTextAt(160, 111, storedDateForPeople(shellState.dateText));
    drawTextAt(160, 127, activityName(activity));
    if (activity == kMachine) {
        drawTextAt(160, 143, machineSubjectName(subject));
    } else {
        drawTextAt(160, 143, subjectText());
        // TRANSLATORS: the graphic certificate, from the middle of the screen: at most 160
        // pixels; %s is the level (a number, or "Your Data")
        drawTextAt(160, 159, formatMessage(tr("Level %s"), levelText().c_str()));
    }
    tkSetPort(&saved);
    if (activity == kMachine) {
        drawBadge();
    } else {
        drawHundredPercent(200, 60, kGlyphStyleLaser);
    }
    waitForKeyOrClick();
    printTheScreen();
    if (wizError != kAbandoned) printString("\f ");
    endPrintout();
    showPrintoutPlace();
}
