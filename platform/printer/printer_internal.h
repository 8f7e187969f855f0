// SPDX-License-Identifier: GPL-3.0-or-later
// Platform-internal: the printer stand-in's parts. A printout (a job) is kept as its exact bytes
// and rendered for a person: text as a line printer lays it out, ESC/P graphics as a picture of
// the dots on the paper.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer/paper.h"
#include "platform/runner.h"

namespace plat::detail {

// Follows an ESC/P byte stream one byte at a time, so that command parameters and bit-image
// data are never taken for text or controls (a form feed inside graphics data ends nothing).
class EscPParser {
public:
    struct Item {
        enum Kind { none, character, control, column, feed216, lineSpacing216 } kind = none;
        uint8_t byte = 0;  // character, control code, or the column's pins (bit 7 the top)
        int value = 0;     // column: 1/720 inch to the next column; feeds: 1/216 inch
    };
    Item feed(uint8_t byte);

private:
    enum class Step {
        text,
        code,
        param,
        cParam,
        starMode,
        countLow,
        countHigh,
        imageData,
        untilZero,
        extCode,
        extLow,
        extHigh,
        skip
    };
    Item startCommand(uint8_t code);
    Item imageByte(uint8_t byte);

    Step step_ = Step::text;
    uint8_t code_ = 0;
    int low_ = 0;
    long remaining_ = 0;
    int dotUnits_ = 0;
    int bytesPerColumn_ = 1;
    int byteInColumn_ = 0;
};

// A job worth delivering: anything but blanks, line ends, form feeds and NULs.
bool jobHasContent(std::span<const uint8_t> job);
// The job draws ESC/P bit-image graphics (a screen print) rather than text.
bool jobHasGraphics(std::span<const uint8_t> job);

// The pages a line printer makes of the bytes: 80 columns, 66 lines a page, tab stops every 8
// columns, line feed, carriage return and form feed, later characters struck over blanks.
constexpr int kPrintedColumns = 80;
constexpr int kPrintedPageLines = 66;
struct PrintedText {
    // One impression the lines do not show: a character struck over by another one.
    struct Strike {
        size_t line = 0;
        int column = 0;
        char character = ' ';
    };
    // Page p holds lines [66 p, 66 p + 66), a byte a column in the PC character set, as the
    // printer's own; trailing blanks cut.
    std::vector<std::string> lines;
    std::vector<Strike> struckOver;
    int pageCount() const {
        return static_cast<int>((lines.size() + kPrintedPageLines - 1) / kPrintedPageLines);
    }
};
PrintedText layOutTextJob(std::span<const uint8_t> job);
// The same as plain text in UTF-8: lines end with "\n"; trailing empty lines are dropped.
std::string renderTextJob(std::span<const uint8_t> job);

// The paper of a graphics job: one grey byte a pixel (0 ink, 255 paper).
struct PrintedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};
constexpr int kPrintedDpi = 216;  // the pixel grid of PrintedImage, square, per inch
PrintedImage renderGraphicsJob(std::span<const uint8_t> job);
bool writePrintedPng(const std::filesystem::path& path, const PrintedImage& image);

// PDF pages of a printout, drawn with cairo on the paper the options ask for (or the locale's),
// with the title in the PDF's metadata.
Paper printoutPaper();
constexpr const char* kPlainPrintoutTitle = "Quorbix printout";
// Text in DejaVu Sans Mono, 80 columns and 66 lines filling the page inside its margins.
bool writeTextPdf(const std::filesystem::path& path, const PrintedText& text, Paper paper,
                  const std::string& title = kPlainPrintoutTitle);
// The dots at the printer's physical size, centred across the page, on as many pages as needed.
bool writeImagePdf(const std::filesystem::path& path, const PrintedImage& image, Paper paper,
                   const std::string& title = kPlainPrintoutTitle);
// The PDF of any job (text or graphics), into a file or as bytes.
bool writeJobPdf(const std::filesystem::path& path, std::span<const uint8_t> job,
                 const std::string& title);
bool jobPdfBytes(std::span<const uint8_t> job, const std::string& title, std::string& pdf);
// Whether this build draws PDFs (the browser's has no PDF library): without, a printout is its
// bytes and its readable form only.
bool pdfPrintoutsAvailable();
// A document for paper (the record tools' class report) drawn into a PDF's bytes on pages of
// the paper, with DejaVu Sans; false when it cannot be drawn.
bool documentPdfBytes(const DocumentDrawing& drawing, Paper paper, std::string& pdf);

// Runs a program without a shell (argv[0] looked up in PATH), its output discarded. Answers
// whether it ran and exited with status 0 within a bounded wait.
bool runHostPrintCommand(const std::vector<std::string>& argv);
// The host's default printer, as `lpstat -d` names it; false when there is none or no lpstat.
bool hostDefaultPrinter(std::string& name);
// The user's documents folder (`xdg-user-dir DOCUMENTS`, made when it is missing), else the
// home folder.
std::filesystem::path documentsFolder();

// Destinations of finished jobs.
// The printouts folder: made when missing; false when it cannot be written to.
bool printoutsFolderReady(const std::filesystem::path& folder);
// Writes "printout-NNNN.prn" (the bytes) and beside it "printout-NNNN.pdf" and ".txt" or
// ".png", with the first number that is free; `shown` receives the PDF's path.
bool deliverToFolder(const std::filesystem::path& folder, std::span<const uint8_t> job,
                     const std::string& title, std::filesystem::path& shown);
// Renders the job into a temporary PDF and hands it to the host's print command, the title
// as the job's.
bool deliverToHost(const std::string& program, const std::string& destination,
                   std::span<const uint8_t> job, const std::string& title);

// Printouts named for what they are (a desktop's documents folder).
// The title of a printout of this kind and name: "Quorbix scoreboard Ann", "Quorbix printout".
std::string printoutTitle(std::string_view kind, std::string_view name);
// A name (UTF-8) made fit for a file's name: control and direction characters become blanks,
// path and wildcard characters ("/", "\", ":", "*", "?", "\"", "<", ">", "|") dashes, runs of
// dots one dot, runs of blanks one blank; no dots or blanks at either end, no broken UTF-8, at
// most 64 bytes.
std::string fileNamePart(std::string_view name);
// The file name of a printout without its extension: "Quorbix scoreboard Ann 2027-01-04".
std::string printoutFileStem(std::string_view kind, std::string_view name, int year, int month,
                             int day);
// Writes the bytes into a new file STEM.EXT in the folder, or "STEM (2).EXT", "STEM (3).EXT",
// ... whichever is free first: a file (or link) already there is never replaced. `saved`
// receives its path; false when none could be written (nothing is left).
bool saveAsNewFile(const std::filesystem::path& folder, const std::string& stem,
                   const std::string& extension, const std::string& bytes,
                   std::filesystem::path& saved);

}  // namespace plat::detail
