// SPDX-License-Identifier: GPL-3.0-or-later
// Text printing: the print line buffer and the line-building operations every printout (the
// scoreboard, certificates, record listings, problem printouts) is made of. Each piece is sent
// to the DOS printer device one character at a time; a printer error the user gives up on
// (wizError 5) silences the rest of the printout.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/platform.h"

// Each piece is formatted here before it is sent: at most 81 characters and the NUL.
constexpr size_t kPrintLineSize = 82;
extern char printLine[kPrintLineSize];

// A printout begins and ends with the printer error state cleared; the end also ends the
// printer job (a page without a form feed comes out too). The beginning tells the platform
// what the printout is: its kind ("scoreboard", "certificate", "records", "problems", "test")
// and whose or which it is (a pupil's name, a file's name; in the PC character set), for the
// titles and, on a desktop, the names of its files.
void startPrintout(const char* kind = "", const std::string& name = "");
// A file's name without its folder and extension ("N:\CLASS.REC" is "CLASS").
std::string fileNameStem(const std::string& fileName);
void endPrintout();
// After a printout's end: a box with "OK" says where it went ("Printed on ..." or "Saved as
// ..."); nothing when nothing was delivered.
void showPrintoutPlace();
// The box's sentence for the printouts delivered ("" for none), in the PC character set as the
// screen shows it; and a text cut into lines no wider than maxWidth pixels of `widthOf`, broken
// after blanks and path separators.
std::string printoutPlaceText(const plat::PrintoutPlaces& places);
std::vector<std::string> wrapText(const std::string& text, int maxWidth,
                                  int (*widthOf)(const std::string&));
// The box's lines: the text wrapped, but the file's name (after the last path separator) kept
// whole on a line of its own when the text needs more than one and the name fits on one.
std::vector<std::string> printoutPlaceLines(const std::string& text, int maxWidth,
                                            int (*widthOf)(const std::string&));

// Sends the buffer to the printer, character by character, stopping at the first character
// the printer did not take, or at once while wizError is 5.
void printText();
// Formats into the buffer (cut to fit) and sends it.
void printFormatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Sends a text of any length, in buffer-sized pieces.
void printString(const char* text);

void printNewLine();                        // "\n\r": every printed line starts with it
void printFormFeed();                       // "\f"
void printRepeat(char character, int n);    // n times; nothing for n <= 0
void printIndentedLine();                   // "\n\r" and a tab
void printScoreboardBorder();               // indented line, 63 asterisks
void printScoreboardEmpty();                // indented line, "*", seven tabs, six blanks, "*"
void printStarLines();                      // two lines of 80 asterisks
void printFramedEmpty();                    // two lines "**", nine tabs, six blanks, "**"
void printFramedRule();                     // "**  ", 72 minus signs, "  **"
void printFramedCentred(const char* text);  // text centred in 76 columns between "**" frames
