// Text printing over the DOS printer device.
#include "results/printing.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "wiz/wiz.h"

// One buffer shared by all the printing functions: each piece overwrites the last, so never pass a
// text that lies in this buffer to them.
char printLine[kPrintLineSize];

namespace {

constexpr int16_t kAbandoned = 5;  // wizError: the user gave up on a printer error
// Leaves room for the NUL: 81 characters per piece.
constexpr size_t kPieceChars = kPrintLineSize - 1;
constexpr int kFrameWidth = 76;  // columns between the two "**" frames

}  // namespace

// An abandoned state left over from before would silence this printout from its first character.
void startPrintout() {
    wizError = 0;
}

void endPrintout() {
    // After the user gave up, what was printed so far comes out without asking again.
    if (wizError == kAbandoned)
        plat::printerEndJob();
    else
        plat::dosPrinterEndJob();
    wizError = 0;
}

// Tests the error state before each character because the user can give up in the middle of a
// piece. The size limit ends the loop even if the buffer has no NUL.
void printText() {
    for (size_t i = 0; i < kPrintLineSize && printLine[i] != '\0'; ++i) {
        if (wizError == kAbandoned) return;
        if (!plat::dosPrinterWrite(static_cast<uint8_t>(printLine[i])).ok()) return;
    }
}

void printFormatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(printLine, kPrintLineSize, format, args);
    va_end(args);
    printText();
}

// A text of 200 characters goes out as pieces of 81, 81 and 38.
void printString(const char* text) {
    size_t left = std::strlen(text);
    while (left > 0 && wizError != kAbandoned) {
        const size_t n = std::min(left, kPieceChars);
        std::memcpy(printLine, text, n);
        printLine[n] = '\0';
        printText();
        text += n;
        left -= n;
    }
}

void printNewLine() {
    printFormatted("\n\r");
}

void printFormFeed() {
    printFormatted("\f");
}

void printRepeat(char character, int n) {
    // The test for n > 0 must come before the cast, which would turn a negative count into a huge
    // one.
    while (n > 0 && wizError != kAbandoned) {
        const size_t count = std::min(static_cast<size_t>(n), kPieceChars);
        std::memset(printLine, character, count);
        printLine[count] = '\0';
        printText();
        n -= static_cast<int>(count);
    }
}

void printIndentedLine() {
    printFormatted("\n\r\t");
}

void printScoreboardBorder() {
    printIndentedLine();
    printRepeat('*', 63);
}

void printScoreboardEmpty() {
    printIndentedLine();
    // With tab stops every 8 columns, the tabs lead to column 64 and the blanks to 70, counted
    // from 0, right under the last asterisk of the border.
    printFormatted("*\t\t\t\t\t\t\t      *");
}

void printStarLines() {
    for (int i = 0; i < 2; ++i) {
        printNewLine();
        printRepeat('*', 80);
    }
}

void printFramedEmpty() {
    for (int i = 0; i < 2; ++i) {
        printNewLine();
        // The tabs reach column 72 and the blanks 78, so the closing "**" ends the line at 80
        // columns.
        printFormatted("**\t\t\t\t\t\t\t\t\t      **");
    }
}

void printFramedRule() {
    printNewLine();
    printFormatted("**  ");
    printRepeat('-', 72);
    printFormatted("  **");
}

// An odd blank goes to the right: 11 characters get 32 blanks before and 33 after. A text over 76
// characters gets none, and its line runs past the frame.
void printFramedCentred(const char* text) {
    const int length = static_cast<int>(std::strlen(text));
    const int before = std::max(0, (kFrameWidth - length) / 2);
    printNewLine();
    printFormatted("**");
    printRepeat(' ', before);
    printString(text);
    printRepeat(' ', kFrameWidth - length - before);
    printFormatted("**");
}
