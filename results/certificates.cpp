// SPDX-License-Identifier: GPL-3.0-or-later
// The text certificate and the graphic certificate.
#include "results/certificates.h"

#include <cstring>
#include <string>

#include "core/settings.h"
#include "platform/platform.h"
#include "problems/number_font.h"
#include "results/printing.h"
#include "results/result_texts.h"
#include "toolkit/input/events.h"
#include "toolkit/resources/resources.h"
#include "toolkit/toolkit.h"
#include "wiz/wiz.h"

namespace {

constexpr int kMachine = 3;  // Verara Viziviru
constexpr size_t kBadgeSize = 1300;
constexpr int16_t kAbandoned = 5;  // wizError: the user gave up on a printer error

void printFramedLine() {
    printNewLine();
    printFormatted("**\t\t\t\t\t\t\t\t\t      **");
}

std::string courseText(int activity, int subject) {
    if (activity == kMachine) return machineSubjectName(subject);
    return subjectText() + " Level " + levelText();
}

void drawTextAt(int x, int y, const std::string& text) {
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

// The date line's two tabs close the frame at column 78 for dates of up to 16 characters; a
// longer date ("December 24, 2026") ends past column 64, so it gets one tab instead.
void printDateLine() {
    constexpr size_t kLongestForTwoTabs = 16;
    const bool longDate = std::strlen(shellState.dateText) > kLongestForTwoTabs;
    if (longDate) {
        printFormatted("**\t\t\t\t\tDate:  %s\t      **", shellState.dateText);
    } else {
        printFormatted("**\t\t\t\t\tDate:  %s\t\t      **", shellState.dateText);
    }
}

}  // namespace

void printTextCertificate(int activity, int subject) {
    startPrintout("certificate", shellState.studentName);
    printStarLines();
    printFramedEmpty();
    printFramedCentred("Quorbix");
    printFramedEmpty();
    printFramedCentred("CERTIFICATE OF MASTERY");
    printFramedEmpty();
    printFramedRule();
    printFramedEmpty();
    printFramedEmpty();
    printFramedCentred(shellState.studentName);
    printFramedEmpty();
    printFramedCentred("HAS SUCCESSFULLY COMPLETED");
    printFramedEmpty();
    printFramedCentred(activityName(activity));
    printFramedEmpty();
    printFramedCentred(courseText(activity, subject).c_str());
    printFramedEmpty();
    if (activity == kMachine) {
        printFramedLine();
    } else {
        printFramedCentred("WITH A SCORE OF 100 %");
    }
    for (int i = 0; i < 5; ++i) printFramedEmpty();
    printNewLine();
    printFormatted("**\t\t\t\t\tSigned _____________________          **");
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
    drawTextAt(160, 111, shellState.dateText);
    drawTextAt(160, 127, activityName(activity));
    if (activity == kMachine) {
        drawTextAt(160, 143, machineSubjectName(subject));
    } else {
        drawTextAt(160, 143, subjectText());
        drawTextAt(160, 159, "Level " + levelText());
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
