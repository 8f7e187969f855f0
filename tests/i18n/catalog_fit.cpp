// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/i18n/catalog_fit.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <regex>

#include "platform/pc_charset.h"
#include "toolkit/toolkit.h"

namespace catalog_fit {
namespace {

constexpr int kScreenWidth = 320;
constexpr size_t kDrawnCharacters = 80;  // what tkDrawText draws of a text
constexpr int kButtonFrameColumns = 2;   // the frame's inside less a clear column each side

// ---------------------------------------------------------------------------------------------
// Comments

std::vector<std::string> commentsOfEachPlace(std::string_view comments) {
    // Text before the first tag is dropped, so comments without a tag give an empty list, which
    // limitsOf treats as a text for the screen.
    std::string flat(comments);
    // A phrase may be broken over two comment lines, and the patterns below have plain spaces in
    // "at most" or "class report", which a newline would not match.
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    std::vector<std::string> parts;
    static const std::string kTag = "TRANSLATORS:";
    for (size_t at = flat.find(kTag); at != std::string::npos;) {
        // For the last tag `next` is npos: the length then comes out huge, substr cuts it at the
        // end of the text, and the loop stops.
        const size_t next = flat.find(kTag, at + kTag.size());
        parts.push_back(flat.substr(at + kTag.size(), next - at - kTag.size()));
        at = next;
    }
    return parts;
}

// An unset limit takes the value, a set one can only shrink, so a message used in several places
// gets the strictest limit: 120 and then 90 leaves 90.
void takeSmallest(std::optional<int>& limit, int value) {
    limit = limit ? std::min(*limit, value) : value;
}

// Every number the pattern's groups catch.
std::vector<int> numbersMatching(const std::string& text, const std::regex& pattern) {
    std::vector<int> numbers;
    for (auto m = std::sregex_iterator(text.begin(), text.end(), pattern);
         m != std::sregex_iterator(); ++m) {
        // Group 0 is the whole phrase, not a number, so counting starts at 1. Alternatives leave
        // the groups they don't use unmatched. The groups must catch digits only, since std::stoi
        // throws on anything else.
        for (size_t group = 1; group < m->size(); ++group)
            if ((*m)[group].matched) numbers.push_back(std::stoi((*m)[group]));
    }
    return numbers;
}

void addLimitsOfOnePlace(const std::string& comment, Limits& limits) {
    static const std::regex pixels(
        R"(\b(?:at most|fits?(?:\s+about|\s+in)?)\s+(\d+)\s+pixels|\b(\d+)\s+pixels\s+wide\s+at most)",
        std::regex::icase);
    static const std::regex button(R"(\bbutton\s+(\d+)\s+pixels\s+wide)", std::regex::icase);
    static const std::regex characters(
        R"(\b(?:at most|in(?: the)?)\s+(\d+)\s+(?:letters|characters)\b)", std::regex::icase);
    const std::vector<int> stated = numbersMatching(comment, pixels);
    for (const int n : stated) takeSmallest(limits.pixels, n);
    // A button's width counts only when no pixel limit is stated. "Button 60 pixels wide" leaves
    // 58 for the text, while "button 60 pixels wide at most" matches the first pattern and stays
    // 60.
    if (stated.empty()) {
        for (const int n : numbersMatching(comment, button))
            takeSmallest(limits.pixels, n - kButtonFrameColumns);
    }
    for (const int n : numbersMatching(comment, characters)) takeSmallest(limits.characters, n);
}

bool onPaper(const std::string& comment) {
    static const std::regex paper(
        R"(\bprinted\b|\bprintouts?\b|\bclass report\b|\bpaper\b|\bnot on (the )?screen\b|)"
        R"(\bstandard error\b|\bcommand line\b)",
        std::regex::icase);
    return std::regex_search(comment, paper);
}

// ---------------------------------------------------------------------------------------------
// Measuring

uint8_t pcCodeOf(char32_t c) {
    // Printable ASCII has the same code in both sets. The rest is looked up backwards through the
    // upper half of the PC set, and 0 means that no code exists.
    if (c >= 0x20 && c < 0x7F) return static_cast<uint8_t>(c);
    for (int code = 0x80; code <= 0xFF; ++code) {
        if (plat::unicodeOfPcCode(static_cast<uint8_t>(code)) == c)
            return static_cast<uint8_t>(code);
    }
    return 0;
}

// The stand-in of one printf directive starting at text[at] ('%'); `at` moves past it.
std::string directiveStandIn(std::string_view text, size_t& at) {
    // Flags, width, precision and length letters are skipped up to the conversion letter, so
    // "%-5ld" becomes "0". Inserted strings count as nothing and numbers as one digit, so the
    // measured width is a lower bound of what is shown.
    size_t i = at + 1;
    if (i < text.size() && text[i] == '%') {
        at = i + 1;
        return "%";
    }
    while (i < text.size() && std::strchr("0123456789$-+ #'.*hlLqjzt", text[i])) ++i;
    // A directive cut off by the end of the text yields nothing, and `at` must still reach the end
    // or the caller's loop would not finish.
    if (i >= text.size()) {
        at = text.size();
        return "";
    }
    const char conversion = text[i];
    at = i + 1;
    if (conversion == 'c') return std::string(1, static_cast<char>(kTkGlyphRightArrow));
    if (conversion == 's' || conversion == 'p' || conversion == 'n') return "";
    return "0";
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    // What follows the last newline is a line too, even when empty, so an empty text has one line,
    // of width 0.
    lines.push_back(text.substr(start));
    return lines;
}

int widthOf(const std::string& pcLine) {
    int width = 0;
    // Without the cast, codes from 0x80 up would be negative where char is signed.
    for (const char c : pcLine) width += tkCharWidth(static_cast<uint8_t>(c));
    return width;
}

std::string quoted(std::string_view utf8) {
    std::string out = "\"";
    for (const char c : utf8) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out + "\"";
}

struct Place {
    std::string language, translation, english;
    std::string name() const {
        return language + ": " + quoted(translation) + " (msgid " + quoted(english) + ")";
    }
};

// `line` is PC text with one byte per character, so its size is its number of letters. A line that
// exactly fills a limit passes; one of 330 pixels is reported as 10 more than the 320 of the
// screen.
void checkLine(const Place& place, const std::string& line, const Limits& limits,
               bool englishOnScreen, bool englishDrawnWhole, std::vector<std::string>& faults) {
    const int width = widthOf(line);
    const auto tooWide = [&](int room, const char* what) {
        if (width <= room) return;
        faults.push_back(place.name() + " is " + std::to_string(width) + " pixels wide, " +
                         std::to_string(width - room) + " more than the " + std::to_string(room) +
                         " " + what);
    };
    // English that is itself wider than the screen gives no measure for its translation, so this
    // check is then left out. Limits stated in the comment hold regardless.
    if (limits.screen && englishOnScreen) tooWide(kScreenWidth, "of the screen");
    if (limits.pixels) tooWide(*limits.pixels, "its comment allows");
    const int letters = static_cast<int>(line.size());
    if (limits.characters && letters > *limits.characters) {
        faults.push_back(place.name() + " has " + std::to_string(letters) + " characters, " +
                         std::to_string(letters - *limits.characters) + " more than the " +
                         std::to_string(*limits.characters) + " its comment allows");
    }
    if (limits.screen && englishDrawnWhole && line.size() > kDrawnCharacters) {
        faults.push_back(place.name() + " has a line of " + std::to_string(line.size()) +
                         " characters, of which only " + std::to_string(kDrawnCharacters) +
                         " are drawn");
    }
}

// Whether every line of the English fits: the screen, and what the Toolkit draws.
bool everyLine(const std::string& pcText, const std::function<bool(const std::string&)>& fits) {
    // One English line that doesn't fit turns the matching check off for all lines of the message.
    const std::vector<std::string> lines = linesOf(pcText);
    return std::all_of(lines.begin(), lines.end(), fits);
}

}  // namespace

Limits limitsOf(std::string_view comments) {
    Limits limits;
    const std::vector<std::string> places = commentsOfEachPlace(comments);
    for (const std::string& place : places) addLimitsOfOnePlace(place, limits);
    // One place on the screen is enough. The test for an empty list is needed because all_of is
    // true of no elements, which would make an uncommented message count as printed.
    limits.screen = places.empty() || !std::all_of(places.begin(), places.end(), onPaper);
    return limits;
}

// `missing` is added to, not cleared, so the caller starts with an empty string.
std::string pcTextOf(std::string_view utf8, std::string_view english, std::string& missing) {
    std::string out;
    for (size_t at = 0; at < utf8.size();) {
        if (utf8[at] == '%') {
            out += directiveStandIn(utf8, at);
            continue;
        }
        const char32_t c = plat::nextUtf8Character(utf8, at);
        // A control character passes only if it is a newline or the English has it too; otherwise
        // it ends up among the missing ones.
        if (c < 0x20 && (c == '\n' || english.find(static_cast<char>(c)) != std::string::npos)) {
            out += static_cast<char>(c);
            continue;
        }
        const uint8_t code = pcCodeOf(c);
        if (code == 0 || !tkFontHasGlyph(code)) {
            const std::string letter = plat::utf8OfCharacter(c);
            // Each missing letter is listed once, but every occurrence leaves a substitute in the
            // text, so the character count stays right.
            if (missing.find(letter) == std::string::npos) missing += letter;
            out += '\x7F';
            continue;
        }
        out += static_cast<char>(code);
    }
    return out;
}

std::vector<std::string> faultsOf(const std::vector<po::Entry>& entries,
                                  std::string_view language) {
    std::vector<std::string> faults;
    for (const po::Entry& e : entries) {
        // Fuzzy entries and empty translations are not checked.
        if (e.fuzzy()) continue;
        const Limits limits = limitsOf(e.comments);
        std::string ignored;
        const std::string english = pcTextOf(e.id, e.id, ignored);
        const bool onScreen =
            everyLine(english, [](const std::string& l) { return widthOf(l) <= kScreenWidth; });
        const bool drawnWhole =
            everyLine(english, [](const std::string& l) { return l.size() <= kDrawnCharacters; });
        for (const std::string& translation : e.translations) {
            if (translation.empty()) continue;
            const Place place{std::string(language), translation, e.id};
            std::string missing;
            const std::string pc = pcTextOf(translation, e.id, missing);
            if (!missing.empty())
                faults.push_back(place.name() +
                                 " has characters the font does not draw: " + missing);
            // Widths and counts are judged line by line, so one translation can add several
            // faults.
            for (const std::string& line : linesOf(pc))
                checkLine(place, line, limits, onScreen, drawnWhole, faults);
        }
    }
    return faults;
}

}  // namespace catalog_fit
