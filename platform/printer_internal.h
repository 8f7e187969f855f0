// Platform-internal: the printer stand-in's parts. A printout (a job) is kept as its exact bytes
// and rendered for a person: text as a line printer lays it out, ESC/P graphics as a picture of
// the dots on the paper.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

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

// The page a line printer makes of the bytes: 80 columns, tab stops every 8 columns, line feed
// and carriage return, later characters struck over blanks. Lines end with "\n"; trailing
// blanks and trailing empty lines are dropped.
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

// Runs a program without a shell (argv[0] looked up in PATH), its output discarded. Answers
// whether it ran and exited with status 0 within a bounded wait.
bool runHostPrintCommand(const std::vector<std::string>& argv);

// Destinations of finished jobs.
// The printouts folder: made when missing; false when it cannot be written to.
bool printoutsFolderReady(const std::filesystem::path& folder);
// Writes "printout-NNNN.prn" (the bytes) and beside it "printout-NNNN.txt" or ".png", with the
// first number that is free; `shown` receives the readable file's path.
bool deliverToFolder(const std::filesystem::path& folder, std::span<const uint8_t> job,
                     std::filesystem::path& shown);
// Renders the job into a temporary file and hands it to the host's print command.
bool deliverToHost(const std::string& program, const std::string& destination,
                   std::span<const uint8_t> job);

}  // namespace plat::detail
