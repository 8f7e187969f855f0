// SPDX-License-Identifier: GPL-3.0-or-later
// Text printing over the DOS printer device.
#include "results/printing.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/translate.h"
#include "platform/pc_charset.h"
#include "platform/platform.h"
#include "toolkit/toolkit.h"
#include "wiz/wiz.h"

// Sends text byte by byte to the DOS printer and tells the user where a printout went. The print
// helpers lay their text in the shared buffer printLine, and printText sends it up to its NUL, so
// each call overwrites the text of the one before. wizError links them: once it is kAbandoned they
// send nothing more until it is reset. startPrintout comes before the first text, as it clears
// that error and the remembered places; endPrintout closes the job, and showPrintoutPlace reports
// the places noted since.
char printLine[kPrintLineSize];

namespace {

constexpr int16_t kAbandoned = 5;  // wizError: the user gave up on a printer error
// One byte of printLine is kept for the NUL.
constexpr size_t kPieceChars = kPrintLineSize - 1;
constexpr int kFrameWidth = 76;  // columns between the two "**" frames

// The platform names files in UTF-8; the screen shows the PC character set.
std::string pcText(const std::string& utf8) {
    std::string text;
    // A code of 0 becomes '?', since a NUL would cut the text short where it is passed on through
    // c_str().
    for (const uint8_t code : plat::pcCodesForUtf8(utf8))
        text += code != 0 ? static_cast<char>(code) : '?';
    return text;
}

}  // namespace

void startPrintout(const char* kind, const std::string& name) {
    // A kAbandoned left from an earlier job would silence printText from the first character.
    wizError = 0;
    plat::forgetPrintoutPlaces();
    plat::describePrintout(kind, plat::pcTextToUtf8(name));
}

// Cuts at the last dot of the name alone, so dots in folders do no harm: "C:\A.B\CLASS.REC" gives
// "CLASS", and a name without a dot stays whole.
std::string fileNameStem(const std::string& fileName) {
    const size_t start = fileName.find_last_of(":\\/");
    std::string stem = start == std::string::npos ? fileName : fileName.substr(start + 1);
    return stem.substr(0, stem.rfind('.'));
}

void endPrintout() {
    // After the user gave up, what was printed so far comes out without asking again.
    if (wizError == kAbandoned)
        plat::printerEndJob();
    else
        plat::dosPrinterEndJob();
    wizError = 0;
}

std::string printoutPlaceText(const plat::PrintoutPlaces& places) {
    const std::string first = pcText(places.first);
    const std::string last = pcText(places.last);
    // The box breaks these sentences into lines of 280 pixels after blanks and separators.
    switch (places.kind) {
        case plat::PrintoutPlaces::printer:
            if (first.empty()) return tr("Printed on the default printer.");
            // TRANSLATORS: %s is the printer's name
            return formatMessage(tr("Printed on %s."), first.c_str());
        case plat::PrintoutPlaces::file:
            // Compares the UTF-8 names, as two different names can look alike once pcText has put
            // '?' into them.
            if (places.count > 1 && places.first != places.last) {
                // TRANSLATORS: the first and the last file of a printout saved as several
                return formatMessage(tr("Saved as %s to %s."), first.c_str(), last.c_str());
            }
            // TRANSLATORS: %s is the file with its path
            return formatMessage(tr("Saved as %s."), first.c_str());
        case plat::PrintoutPlaces::nowhere:
            break;
    }
    return "";
}

// Breaks greedily, measuring the line again after each character. With a width of 5 and one unit
// per character, "ab cdef" overflows at 'e': the cut after the blank gives "ab", and "cde" goes on
// to become "cdef". A word with no break place is cut just before the character that overflows.
std::vector<std::string> wrapText(const std::string& text, int maxWidth,
                                  int (*widthOf)(const std::string&)) {
    std::vector<std::string> lines;
    std::string line;
    size_t breakAt = 0;  // where `line` may be cut: after its last blank or separator
    for (const char c : text) {
        line += c;
        // A single character wider than the limit stays on its line; cutting there would take
        // nothing off and add an empty line.
        if (widthOf(line) > maxWidth && line.size() > 1) {
            const size_t cut = breakAt > 0 ? breakAt : line.size() - 1;
            std::string head = line.substr(0, cut);
            while (!head.empty() && head.back() == ' ') head.pop_back();
            lines.push_back(head);
            line.erase(0, cut);
            breakAt = 0;
        }
        if (c == ' ' || c == '/' || c == '\\') breakAt = line.size();
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Keeps the last file name whole on a line of its own when the text is too wide: "Saved as
// C:\DATA\CLASS.TXT." becomes "Saved as C:\DATA\" and "CLASS.TXT.". A name too wide by itself is
// wrapped with the rest.
std::vector<std::string> printoutPlaceLines(const std::string& text, int maxWidth,
                                            int (*widthOf)(const std::string&)) {
    const size_t folderEnd = text.find_last_of("/\\");
    if (widthOf(text) <= maxWidth || folderEnd == std::string::npos ||
        widthOf(text.substr(folderEnd + 1)) > maxWidth)
        return wrapText(text, maxWidth, widthOf);
    std::vector<std::string> lines = wrapText(text.substr(0, folderEnd + 1), maxWidth, widthOf);
    lines.push_back(text.substr(folderEnd + 1));
    return lines;
}

void showPrintoutPlace() {
    constexpr int kMaxLineWidth = 280;  // the box stays on the screen
    constexpr size_t kMaxLines = 8;
    constexpr uint16_t kCentredBoxFlags = 0x67;
    const std::string text = printoutPlaceText(plat::printoutPlaces());
    if (text.empty()) return;
    std::vector<std::string> lines = printoutPlaceLines(
        text, kMaxLineWidth,
        [](const std::string& t) { return static_cast<int>(tkTextWidth(t.c_str())); });
    // Keeps the first line and the last six, with "..." between them: of 12 lines, the second to
    // the sixth go, which leaves 8.
    if (lines.size() > kMaxLines) {
        // An endless path: its start and its end, which names the file.
        lines.erase(lines.begin() + 1, lines.end() - static_cast<long>(kMaxLines - 2));
        lines.insert(lines.begin() + 1, "...");
    }
    // These pointers reach into the strings of `lines`, which must not change until the box has
    // closed.
    std::vector<const char*> texts;
    for (const std::string& l : lines) texts.push_back(l.c_str());
    const std::vector<uint16_t> aligns(texts.size(), wiz_align::kCentre);
    // The flags are shared by all message boxes, so the earlier ones are put back afterwards.
    const uint16_t flags = getMessageBoxFlags();
    setMessageBoxFlags(kCentredBoxFlags);
    tkShowCursor();
    showMessageBox(0, 0, texts.data(), aligns.data(), static_cast<int>(texts.size()), nullptr,
                   tr("OK"), 0, nullptr);
    setMessageBoxFlags(flags);
}

// Stops at the NUL or the buffer's end. A failed write drops the rest of this text, but later
// calls try again unless wizError is kAbandoned.
void printText() {
    for (size_t i = 0; i < kPrintLineSize && printLine[i] != '\0'; ++i) {
        if (wizError == kAbandoned) return;
        if (!plat::dosPrinterWrite(static_cast<uint8_t>(printLine[i])).ok()) return;
    }
}

// Text beyond kPrintLineSize - 1 characters is cut off; printString takes any length and leaves
// '%' alone.
void printFormatted(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(printLine, kPrintLineSize, format, args);
    va_end(args);
    printText();
}

// Sends the text in pieces that fit printLine. It must not itself lie in printLine, which each
// piece overwrites.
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

// Prints nothing for a count of zero or less, which printFramedCentred relies on for text as wide
// as its frame or wider.
void printRepeat(char character, int n) {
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
    // With tab stops every 8 columns, the seven tabs and six blanks end the line at column 71, as
    // the border does (8 + 63).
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
        printFormatted("**\t\t\t\t\t\t\t\t\t      **");
    }
}

void printFramedRule() {
    printNewLine();
    printFormatted("**  ");
    printRepeat('-', 72);
    printFormatted("  **");
}

// An odd blank goes to the right: 5 characters get 35 before and 36 after, filling the 76. Longer
// text is printed whole and pushes the right frame outwards.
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
