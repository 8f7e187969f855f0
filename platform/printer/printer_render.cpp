// SPDX-License-Identifier: GPL-3.0-or-later
// Rendering printouts for a person: the text page of a line printer, and the dots an ESC/P
// dot-matrix printer puts on paper for bit-image graphics.

#include <algorithm>
#include <cstdio>

#include "platform/pc_charset.h"
#include "platform/platform_state.h"
#include "platform/printer/printer_internal.h"

namespace plat::detail {
namespace {

// A job's bytes pass through an EscPParser, which keeps its state between bytes and gives back at
// most one item for each. The text layout hands characters and controls to a TextPage and ignores
// the other items. The graphics rendering applies items to a HeadRun that collects dots, and
// paints them only after the last byte, because the picture's height depends on the lowest dot.
// Each pass starts with a new parser, so a job has to be given whole and from its first byte.
constexpr uint8_t kCommandEscape = 0x1B;  // ESC: an ESC/P command follows
constexpr uint8_t kBackspace = 0x08, kTab = 0x09, kLineFeed = 0x0A, kVerticalTab = 0x0B,
                  kFormFeed = 0x0C, kCarriageReturn = 0x0D;

bool isBlankByte(uint8_t b) {
    return b == ' ' || b == kLineFeed || b == kCarriageReturn || b == kFormFeed || b == 0 ||
           b == kTab;
}

}  // namespace

// An item of kind none means the byte was used up inside a command. Each state must consume
// exactly the bytes its command owns, or parameters would be printed as text.
EscPParser::Item EscPParser::feed(uint8_t b) {
    switch (step_) {
        case Step::text:
            if (b == kCommandEscape) {
                step_ = Step::code;
                return {};
            }
            // Bytes from 0x80 up are characters too, since they belong to the PC character set.
            return {b < 0x20 || b == 0x7F ? Item::control : Item::character, b, 0};
        case Step::code:
            return startCommand(b);
        case Step::param:
            step_ = Step::text;
            if (code_ == 'J') return {Item::feed216, 0, b};
            if (code_ == '3') return {Item::lineSpacing216, 0, b};
            // ESC A counts in 1/72 inch, the item in 1/216: ESC A 8 gives 24.
            if (code_ == 'A') return {Item::lineSpacing216, 0, 3 * b};
            return {};
        case Step::cParam:  // ESC C n, or ESC C 0 n
            // A zero says that the length follows in one more byte, which skip swallows. Any other
            // value was the length itself and ends the command.
            step_ = b == 0 ? Step::skip : Step::text;
            remaining_ = 1;
            return {};
        case Step::starMode: {
            // An entry is 720 divided by the dots an inch: 12 for 60 dots, 5 for 144. The mask
            // below keeps the index inside the table for any mode byte.
            static constexpr int kUnits[] = {12, 6, 6, 3, 9, 10, 8, 5};  // densities 0..7
            dotUnits_ = kUnits[b & 7];
            bytesPerColumn_ = b >= 32 ? 3 : 1;
            step_ = Step::countLow;
            return {};
        }
        case Step::countLow:
            low_ = b;
            step_ = Step::countHigh;
            return {};
        case Step::countHigh:
            // The count is in columns, the remainder in bytes: low 64 and high 1 are 320 columns,
            // so 960 bytes with 24 pins.
            remaining_ = static_cast<long>(low_ + 256 * b) * bytesPerColumn_;
            byteInColumn_ = 0;
            // With no columns announced the next byte is already text, so the data state must not
            // be entered.
            step_ = remaining_ > 0 ? Step::imageData : Step::text;
            return {};
        case Step::imageData:
            return imageByte(b);
        // The lists of tab stops after ESC B and ESC D have no count and end with a zero byte.
        case Step::untilZero:
            if (b == 0) step_ = Step::text;
            return {};
        case Step::extCode:
            step_ = Step::extLow;
            return {};
        case Step::extLow:
            low_ = b;
            step_ = Step::extHigh;
            return {};
        case Step::extHigh:
            // The length after ESC ( and its letter counts the data bytes that follow, so an
            // extended command can be passed over without knowing it.
            remaining_ = low_ + 256 * b;
            step_ = remaining_ > 0 ? Step::skip : Step::text;
            return {};
        case Step::skip:
            if (--remaining_ <= 0) step_ = Step::text;
            return {};
    }
    return {};
}

EscPParser::Item EscPParser::startCommand(uint8_t code) {
    code_ = code;
    step_ = Step::text;
    // These commands imply their density, so they go straight to the column count and have 8-pin
    // columns.
    auto image = [this](int dotUnits) {
        dotUnits_ = dotUnits;
        bytesPerColumn_ = 1;
        step_ = Step::countLow;
    };
    switch (code) {
        case 'K':
            image(12);
            break;
        case 'L':
        case 'Y':
            image(6);
            break;
        case 'Z':
            image(3);
            break;
        case '*':
            step_ = Step::starMode;
            break;
        case '0':
            // 27/216 is 1/8 inch, and the 36 of ESC 2 is 1/6 inch.
            return {Item::lineSpacing216, 0, 27};
        case '2':
            return {Item::lineSpacing216, 0, 36};
        case 'C':
            step_ = Step::cParam;
            break;
        case '$':
        case '\\':
            // Both take a two-byte position, which is passed over and does not move the head.
            remaining_ = 2;
            step_ = Step::skip;
            break;
        case 'B':
        case 'D':
            step_ = Step::untilZero;
            break;
        case '(':
            step_ = Step::extCode;
            break;
        // All of these take one parameter byte. Only J, 3 and A lead to an item; the others are
        // listed so that their parameter is not printed.
        case 'J':
        case '3':
        case 'A':
        case 'j':
        case 'l':
        case 'Q':
        case 'N':
        case 'W':
        case 'S':
        case '-':
        case 'R':
        case 't':
        case 'k':
        case 'p':
        case 'x':
        case '!':
        case 'U':
        case 'a':
        case 'w':
        case 'r':
        case 'q':
        case '5':
            step_ = Step::param;
            break;
        default:
            break;  // commands without parameters
    }
    return {};
}

// Bit-image data: 8-pin columns are drawn; 24-pin columns (three bytes) only move the head.
EscPParser::Item EscPParser::imageByte(uint8_t b) {
    // Counted first, so that the last data byte still gives its column while the parser is already
    // back in text.
    if (--remaining_ <= 0) step_ = Step::text;
    if (bytesPerColumn_ == 1) return {Item::column, b, dotUnits_};
    if (++byteInColumn_ < bytesPerColumn_) return {};
    byteInColumn_ = 0;
    return {Item::column, 0, dotUnits_};
}

bool jobHasContent(std::span<const uint8_t> job) {
    // This looks at the raw bytes without a parser, so a job of nothing but a printer command
    // counts as content. An empty job does not.
    return std::any_of(job.begin(), job.end(), [](uint8_t b) { return !isBlankByte(b); });
}

bool jobHasGraphics(std::span<const uint8_t> job) {
    EscPParser parser;
    for (const uint8_t b : job) {
        // A graphics command that announces zero columns gives no column item and leaves the job a
        // text.
        if (parser.feed(b).kind == EscPParser::Item::column) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Text

namespace {

constexpr int kTabStop = 8;
constexpr size_t kMaxLines = 10'000;  // a bound for a runaway job

std::string rtrimmed(std::string s) {
    // For a string of blanks only, find_last_not_of() gives npos, and npos + 1 is 0, so everything
    // is erased.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// The print head over a growing list of lines. Movement changes only line_ and column_; a line is
// stored when a character lands on it, so line_ may lie far beyond the end of lines_ and a job of
// form feeds takes no room.
class TextPage {
public:
    void put(uint8_t c) {
        // The wrap waits for the next character: 80 characters followed by CR and LF take one line
        // and leave no empty one after it.
        if (column_ >= kPrintedColumns) newLine();
        if (line_ >= kMaxLines) return;
        if (lines_.size() <= line_) lines_.resize(line_ + 1);
        std::string& text = lines_[line_];
        // Fills the gap with blanks when a tab moved the head past the end of the line.
        if (text.size() <= static_cast<size_t>(column_)) text.resize(column_ + 1, ' ');
        // Struck over a blank a character shows; over another one the later impression is kept
        // in the text and the earlier one stays on the paper.
        const auto shown = static_cast<char>(c);
        char& cell = text[column_];
        if (c != ' ') {
            // "a", backspace, "_" leaves "_" in the text and records the "a" as a strike. The same
            // character struck twice, as for bold, records nothing, and a blank erases nothing.
            if (cell != ' ' && cell != shown) struckOver_.push_back({line_, column_, cell});
            cell = shown;
        }
        ++column_;
    }
    void control(uint8_t c) {
        switch (c) {
            case kLineFeed:
            case kVerticalTab:
                newLine();
                break;
            case kFormFeed:
                line_ = (line_ / kPrintedPageLines + 1) * kPrintedPageLines;
                column_ = 0;
                break;
            case kCarriageReturn:
                column_ = 0;
                break;
            case kBackspace:
                column_ = std::max(0, column_ - 1);
                break;
            case kTab:
                // Column 3 goes to 8, and 8 to 16. From 76 the head stops at 80, and the line
                // wraps only if a character follows.
                if (column_ < kPrintedColumns)
                    column_ = std::min(kPrintedColumns, (column_ / kTabStop + 1) * kTabStop);
                break;
            default:
                break;
        }
    }
    PrintedText result() const {
        PrintedText out;
        size_t used = lines_.size();
        while (used > 0 && rtrimmed(lines_[used - 1]).empty()) --used;
        for (size_t i = 0; i < used; ++i) out.lines.push_back(rtrimmed(lines_[i]));
        for (const PrintedText::Strike& s : struckOver_) {
            // Keeps each strike's line a valid index into the lines handed out.
            if (s.line < used) out.struckOver.push_back(s);
        }
        return out;
    }

private:
    // ESC/P: a line feed also returns the carriage to the left margin.
    void newLine() {
        ++line_;
        column_ = 0;
    }
    std::vector<std::string> lines_;
    std::vector<PrintedText::Strike> struckOver_;
    size_t line_ = 0;
    int column_ = 0;
};

}  // namespace

PrintedText layOutTextJob(std::span<const uint8_t> job) {
    TextPage page;
    EscPParser parser;
    for (const uint8_t b : job) {
        const EscPParser::Item item = parser.feed(b);
        // Feeds and line spacings in 1/216 inch are ignored here; only controls and full lines
        // move the text down.
        if (item.kind == EscPParser::Item::character) page.put(item.byte);
        if (item.kind == EscPParser::Item::control) page.control(item.byte);
    }
    return page.result();
}

std::string renderTextJob(std::span<const uint8_t> job) {
    std::string out;
    for (const std::string& line : layOutTextJob(job).lines) out += pcTextToUtf8(line) + "\n";
    return out;
}

// ---------------------------------------------------------------------------------------------
// Graphics

namespace {

constexpr int kMargin = kPrintedDpi / 4;          // a quarter inch of paper round the print
constexpr int kPageWidth = kPrintedDpi * 17 / 2;  // 8.5 inches
constexpr int kMaxPageHeight = kPrintedDpi * 11;
constexpr int kDotSize = kPrintedDpi / 72;  // a pin's dot: 1/72 inch
constexpr int kUnitsPerInch = 720;          // horizontal head positions
constexpr int kTextUnits = kUnitsPerInch / 10;

// Dots stay in the head's own units until they are painted. A column of 5 units is 1.5 pixels, and
// rounding at every column would add up across a line.
struct Dot {
    int x;  // 1/720 inch from the left margin
    int y;  // 1/216 inch from the top
};

struct HeadRun {
    std::vector<Dot> dots;
    int x = 0, y = 0;
    int lineSpacing = 36;  // 1/6 inch

    void column(uint8_t pins, int dotUnits) {
        for (int pin = 0; pin < 8; ++pin) {
            // Bit 7 is the top pin and pins are 3/216 inch apart: 0x81 at y 0 gives dots at 0 and
            // 21.
            if (pins & (0x80 >> pin)) dots.push_back({x, y + 3 * pin});
        }
        x += dotUnits;
    }
    // ESC J and LF print the line buffer; the next line starts at the left margin, as the
    // screen print expects (it sends no carriage return between its bands).
    void feed(int units) {
        y += units;
        x = 0;
    }
};

}  // namespace

PrintedImage renderGraphicsJob(std::span<const uint8_t> job) {
    HeadRun head;
    EscPParser parser;
    for (const uint8_t b : job) {
        const EscPParser::Item item = parser.feed(b);
        switch (item.kind) {
            case EscPParser::Item::column:
                head.column(item.byte, item.value);
                break;
            case EscPParser::Item::feed216:
                head.feed(item.value);
                break;
            case EscPParser::Item::lineSpacing216:
                head.lineSpacing = item.value;
                break;
            case EscPParser::Item::character:
                head.x += kTextUnits;
                break;  // text is not drawn
            case EscPParser::Item::control:
                // Form feeds and other controls do nothing here, so the whole job lands on one
                // picture.
                if (item.byte == kLineFeed) head.feed(head.lineSpacing);
                if (item.byte == kCarriageReturn) head.x = 0;
                break;
            case EscPParser::Item::none:
                break;
        }
    }
    int bottom = 0;
    // The lower edge of the lowest dot: y 21 gives 24, and with both margins of 54 a height of 132
    // pixels.
    for (const Dot& d : head.dots) bottom = std::max(bottom, d.y * kPrintedDpi / 216 + kDotSize);
    PrintedImage image;
    image.width = kPageWidth;
    // Capped at 11 inches, 2376 pixels. Dots further down are left out by the bounds in the loops
    // below.
    image.height = std::min(kMaxPageHeight, bottom + 2 * kMargin);
    image.pixels.assign(static_cast<size_t>(image.width) * image.height, 255);
    for (const Dot& d : head.dots) {
        // 360 units are half an inch, or 108 pixels, which puts the dot's left edge at 54 + 108 =
        // 162.
        const int left = kMargin + d.x * kPrintedDpi / kUnitsPerInch;
        const int top = kMargin + d.y * kPrintedDpi / 216;
        for (int y = top; y < top + kDotSize && y < image.height; ++y) {
            for (int x = left; x < left + kDotSize && x < image.width; ++x) {
                image.pixels[static_cast<size_t>(y) * image.width + x] = 0;
            }
        }
    }
    return image;
}

bool writePrintedPng(const std::filesystem::path& path, const PrintedImage& image) {
    return writePng(path.string(),
                    PngImage{image.width, image.height, 1, image.pixels.data(), kPrintedDpi});
}

}  // namespace plat::detail
