// SPDX-License-Identifier: GPL-3.0-or-later
// The headless script language: key names, and lines parsed into steps.
#include "platform/headless/script.h"

#include <array>
#include <cctype>
#include <charconv>

#include "platform/pc_charset.h"
#include "platform/platform.h"
#include "platform/runner.h"

namespace plat {
namespace {

// US layout: the scan code of the key that carries each printable character (shifted or not).
struct CharKey {
    char plain, shifted;
    uint8_t scan;
};
// Letters are stored in lower case as plain and in upper case as shifted, and letterScan and
// keyNameForWord depend on that. The space has no row, so keyWordForCharacter handles it apart.
constexpr std::array<CharKey, 47> kCharKeys{{
    {'`', '~', 0x29},  {'1', '!', 0x02},  {'2', '@', 0x03}, {'3', '#', 0x04}, {'4', '$', 0x05},
    {'5', '%', 0x06},  {'6', '^', 0x07},  {'7', '&', 0x08}, {'8', '*', 0x09}, {'9', '(', 0x0A},
    {'0', ')', 0x0B},  {'-', '_', 0x0C},  {'=', '+', 0x0D}, {'q', 'Q', 0x10}, {'w', 'W', 0x11},
    {'e', 'E', 0x12},  {'r', 'R', 0x13},  {'t', 'T', 0x14}, {'y', 'Y', 0x15}, {'u', 'U', 0x16},
    {'i', 'I', 0x17},  {'o', 'O', 0x18},  {'p', 'P', 0x19}, {'[', '{', 0x1A}, {']', '}', 0x1B},
    {'a', 'A', 0x1E},  {'s', 'S', 0x1F},  {'d', 'D', 0x20}, {'f', 'F', 0x21}, {'g', 'G', 0x22},
    {'h', 'H', 0x23},  {'j', 'J', 0x24},  {'k', 'K', 0x25}, {'l', 'L', 0x26}, {';', ':', 0x27},
    {'\'', '"', 0x28}, {'\\', '|', 0x2B}, {'z', 'Z', 0x2C}, {'x', 'X', 0x2D}, {'c', 'C', 0x2E},
    {'v', 'V', 0x2F},  {'b', 'B', 0x30},  {'n', 'N', 0x31}, {'m', 'M', 0x32}, {',', '<', 0x33},
    {'.', '>', 0x34},  {'/', '?', 0x35},
}};

struct NamedKey {
    std::string_view name;
    uint16_t keyWord;
};
// The scan code fills the high byte and the character the low one, so 'a' on key 0x1E becomes
// 0x1E61.
constexpr uint16_t word(uint8_t scanCode, uint8_t character) {
    return static_cast<uint16_t>(scanCode << 8 | character);
}
// Order matters where two names share a key word: keyNameForWord answers with the first match, so
// it reports Esc, while keyWordForName takes Escape as well.
constexpr std::array<NamedKey, 27> kNamedKeys{{
    {"Enter", word(scan::kEnter, 13)},
    {"Esc", word(scan::kEsc, 27)},
    {"Tab", word(scan::kTab, 9)},
    {"Shift+Tab", word(scan::kTab, 0)},  // the back tab: the Tab key's scan code, no character
    {"Space", word(scan::kSpace, ' ')},
    {"Backspace", word(scan::kBackspace, 8)},
    {"Delete", word(scan::kDelete, 0)},
    {"Home", word(scan::kHome, 0)},
    {"End", word(scan::kEnd, 0)},
    {"Up", word(scan::kUp, 0)},
    {"Down", word(scan::kDown, 0)},
    {"Left", word(scan::kLeft, 0)},
    {"Right", word(scan::kRight, 0)},
    {"PgUp", word(scan::kPgUp, 0)},
    {"PgDn", word(scan::kPgDn, 0)},
    {"Insert", word(scan::kInsert, 0)},
    {"F1", word(scan::kF1, 0)},
    {"F2", word(scan::kF2, 0)},
    {"F3", word(scan::kF3, 0)},
    {"F4", word(scan::kF4, 0)},
    {"F5", word(scan::kF5, 0)},
    {"F6", word(scan::kF6, 0)},
    {"F7", word(scan::kF7, 0)},
    {"F8", word(scan::kF8, 0)},
    {"F9", word(scan::kF9, 0)},
    {"F10", word(scan::kF10, 0)},
    {"Escape", word(scan::kEsc, 27)},
}};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

uint8_t letterScan(char letter) {
    for (const CharKey& k : kCharKeys) {
        if (k.plain == std::tolower(static_cast<unsigned char>(letter))) return k.scan;
    }
    return 0;
}

// Handles the names that follow a pattern instead of having a row in kNamedKeys. The exact lengths
// demand a single character after the plus sign, so Ctrl+F1 gives 0.
uint16_t modifiedKey(std::string_view name) {
    const bool ctrl = name.size() == 6 && equalsIgnoringCase(name.substr(0, 5), "Ctrl+");
    const bool alt = name.size() == 5 && equalsIgnoringCase(name.substr(0, 4), "Alt+");
    if (!ctrl && !alt) return 0;
    const char c = name.back();
    if (std::isalpha(static_cast<unsigned char>(c))) {
        const uint8_t s = letterScan(c);
        // Ctrl with a letter types the letter's place in the alphabet: Ctrl+C is 'C' - 'A' + 1 = 3
        // on scan code 0x2E, or 0x2E03. Alt keeps the scan code without a character, so Alt+C is
        // 0x2E00.
        if (ctrl) return word(s, static_cast<uint8_t>(std::toupper(c) - 'A' + 1));
        return word(s, 0);
    }
    // Alt with the top-row digits: scan codes 0x78 (1) .. 0x81 (0), no character.
    if (alt && std::isdigit(static_cast<unsigned char>(c))) {
        // The digit 0 sits after 9 on the key row, so it needs its own case: '9' gives 0x78 + 8 =
        // 0x80 and '0' gives 0x81.
        return word(static_cast<uint8_t>(c == '0' ? 0x81 : 0x78 + (c - '1')), 0);
    }
    return 0;
}

}  // namespace

uint16_t keyWordForCharacter(char c) {
    if (c == ' ') return word(scan::kSpace, ' ');
    for (const CharKey& k : kCharKeys) {
        if (k.plain == c || k.shifted == c) return word(k.scan, static_cast<uint8_t>(c));
    }
    return 0;
}

uint16_t keyWordForPcCode(uint8_t code) {
    if (code < 0x80) return keyWordForCharacter(static_cast<char>(code));
    return pcCodeIsTyped(code) ? word(0, code) : 0;
}

uint16_t keyWordForName(std::string_view name) {
    // A single character is taken as it stands, so a and A are different keys, whereas longer
    // names ignore case. The name must not be empty, because name[0] is read next without a check.
    if (name.size() == 1) return keyWordForCharacter(name[0]);
    // One character beyond ASCII ("é"): the code it types, where it types one.
    if (static_cast<uint8_t>(name[0]) >= 0x80) {
        const std::vector<uint8_t> codes = pcCodesForUtf8(name);
        return codes.size() == 1 ? keyWordForPcCode(codes[0]) : 0;
    }
    for (const NamedKey& k : kNamedKeys) {
        if (equalsIgnoringCase(k.name, name)) return k.keyWord;
    }
    return modifiedKey(name);
}

// Tries the readings in turn: named keys, the character itself, Ctrl or Alt with a letter, Alt
// with a digit, and last the bare number in hexadecimal. Named keys come first because words such
// as Enter's hold control characters, not printable ones.
std::string keyNameForWord(uint16_t keyWord) {
    const auto character = static_cast<uint8_t>(keyWord & 0xFF);
    const auto scanCode = static_cast<uint8_t>(keyWord >> 8);
    for (const NamedKey& k : kNamedKeys) {
        if (k.keyWord == keyWord) return std::string(k.name);
    }
    if (character > ' ' && character < 0x7F) return std::string(1, static_cast<char>(character));
    if (character >= 0x80 && pcCodeIsTyped(character))
        return pcTextToUtf8(std::string(1, static_cast<char>(character)));
    for (const CharKey& k : kCharKeys) {
        // Digits and signs share the table, so isalpha passes over their rows. 0x2E03 finds 'c',
        // and 3 equals 'C' - 'A' + 1, so the name is Ctrl+C; 0x2E00 gives Alt+C.
        if (k.scan != scanCode || !std::isalpha(static_cast<unsigned char>(k.plain))) continue;
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(k.plain)));
        if (character == letter - 'A' + 1) return std::string("Ctrl+") + letter;
        if (character == 0) return std::string("Alt+") + letter;
    }
    if (character == 0 && scanCode >= 0x78 && scanCode <= 0x81) {
        return std::string("Alt+") +
               static_cast<char>(scanCode == 0x81 ? '0' : '1' + scanCode - 0x78);
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string hex = "0x";
    // Takes four bits at a time from the top, so leading zeros are kept. shift has to be signed
    // for the loop to end below zero.
    for (int shift = 12; shift >= 0; shift -= 4) hex += kHex[(keyWord >> shift) & 15];
    return hex;
}

namespace detail {
namespace {

// Lives for one pass of parseScript's loop: rest looks into the script text and error refers to
// the caller's string, so both must outlast it.
struct LineReader {
    std::string_view rest;
    int line;
    std::string& error;

    bool fail(const std::string& what) {
        error = "line " + std::to_string(line) + ": " + what;
        return false;
    }
};

bool isSpace(char c) {
    // The carriage return counts as a blank so that lines ending in CR LF parse like the others;
    // parseScript has already cut at the line feed.
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits a line into words; a quoted word keeps its quotes (type's argument). A '#' that starts
// a word begins a comment.
bool splitWords(std::string_view line, std::vector<std::string>& words, bool& unterminated) {
    unterminated = false;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isSpace(line[i])) ++i;
        if (i >= line.size() || line[i] == '#') break;
        std::string w;
        if (line[i] == '"') {
            w += line[i++];
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                w += c;
                // A backslash takes the next character with it, so an escaped quote does not end
                // the word. Both characters are kept, since unquote resolves the escapes later.
                if (c == '\\' && i < line.size()) {
                    w += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                }
            }
            if (!closed) {
                unterminated = true;
                return false;
            }
            // After the closing quote only a blank, a comment or the end of the line may follow;
            // "a"b is refused instead of being read as two words.
            if (i < line.size() && !isSpace(line[i]) && line[i] != '#') {
                unterminated = true;  // text glued to the closing quote
                return false;
            }
        } else {
            while (i < line.size() && !isSpace(line[i])) w += line[i++];
        }
        words.push_back(std::move(w));
    }
    return true;
}

bool parseNumber(const std::string& text, long long maxValue, long long& value) {
    // The length cap keeps the digits well inside long long. from_chars stops at the first odd
    // character, so 12x fails on ptr, while -5 fails on the lower bound. value may already be
    // changed when the answer is false.
    if (text.empty() || text.size() > 12) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && value >= 0 && value <= maxValue;
}

bool parsePoint(LineReader& r, const std::vector<std::string>& w, int& x, int& y) {
    long long vx = 0, vy = 0;
    if (w.size() != 3) return r.fail(w[0] + " needs X Y");
    if (!parseNumber(w[1], kPlaneWidth - 1, vx) || !parseNumber(w[2], kPlaneHeight - 1, vy))
        return r.fail("position out of the plane (0..319, 0..199): " + w[1] + " " + w[2]);
    x = static_cast<int>(vx);
    y = static_cast<int>(vy);
    return true;
}

bool unquote(LineReader& r, const std::string& quoted, std::string& text) {
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"')
        return r.fail("type needs \"TEXT\"");
    for (size_t i = 1; i + 1 < quoted.size(); ++i) {
        char c = quoted[i];
        if (c == '\\') {
            // Stepping past the backslash stays inside the quotes, because splitWords pairs a
            // backslash with its follower, so the final quote is not an escaped one.
            c = quoted[++i];
            if (c != '"' && c != '\\') return r.fail(std::string("unknown escape \\") + c);
        }
        text += c;
    }
    return true;
}

bool validShotName(const std::string& name) {
    // Five is one character plus .png. The character test below lets no slash through, so the name
    // stays a single file name.
    if (name.size() < 5 || name.size() > 200) return false;
    const std::string ext = name.substr(name.size() - 4);
    if (!equalsIgnoringCase(ext, ".png")) return false;
    if (name[0] == '.') return false;
    for (char c : name) {
        const bool ok =
            std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

// base arrives with op and line filled in and is the pattern for each step, so key A Enter adds
// two steps. Steps pushed before a bad name stay in out; parseScript drops them with the rest.
bool parseKeys(LineReader& r, const std::vector<std::string>& w, ScriptCommand base,
               std::vector<ScriptCommand>& out) {
    if (w.size() < 2) return r.fail("key needs at least one key name");
    for (size_t i = 1; i < w.size(); ++i) {
        const uint16_t k = keyWordForName(w[i]);
        if (k == 0) return r.fail("unknown key name \"" + w[i] + "\"");
        base.keyWord = k;
        out.push_back(base);
    }
    return true;
}

bool parseType(LineReader& r, const std::vector<std::string>& w, ScriptCommand base,
               std::vector<ScriptCommand>& out) {
    std::string text;
    if (w.size() != 2) return r.fail("type needs one \"TEXT\"");
    if (!unquote(r, w[1], text)) return false;
    for (const uint8_t code : pcCodesForUtf8(text)) {
        const uint16_t k = keyWordForPcCode(code);
        if (k == 0) return r.fail("type: no key for a character in \"" + text + "\"");
        base.keyWord = k;
        out.push_back(base);
    }
    return true;
}

// hold KEY TICKS [RATE]: the key goes down, repeats while it is held and goes up TICKS ticks
// later.
bool parseHold(LineReader& r, const std::vector<std::string>& w, ScriptCommand c,
               std::vector<ScriptCommand>& out) {
    long long ticks = 0, rate = kTypematicRate;
    if (w.size() != 3 && w.size() != 4) return r.fail("hold needs KEY TICKS [RATE]");
    c.keyWord = keyWordForName(w[1]);
    if (c.keyWord == 0) return r.fail("unknown key name \"" + w[1] + "\"");
    // parseNumber accepts 0, but a hold must last at least one tick. The same goes for the rate
    // below, whose lower limit needs its own check: 1 parses and is still refused.
    if (!parseNumber(w[2], 0x7FFFFFFF, ticks) || ticks == 0)
        return r.fail("hold needs a tick count 1..2147483647");
    if (w.size() == 4 && (!parseNumber(w[3], kTypematicMaxRate, rate) || rate < kTypematicMinRate))
        return r.fail("hold: repeats a second 2..30");
    c.op = ScriptOp::hold;
    c.ticks = static_cast<uint32_t>(ticks);
    c.rate = static_cast<int>(rate);
    out.push_back(c);
    return true;
}

// Splits the line, then picks the parser by its first word, which must match exactly, in lower
// case. c carries the line number into the steps made from it; a false answer means r.error is
// set.
bool parseLine(LineReader& r, std::vector<ScriptCommand>& out) {
    std::vector<std::string> w;
    bool unterminated = false;
    if (!splitWords(r.rest, w, unterminated)) return r.fail("unterminated or malformed quote");
    if (w.empty()) return true;
    ScriptCommand c;
    c.line = r.line;
    const std::string& cmd = w[0];
    if (cmd == "key") {
        c.op = ScriptOp::key;
        return parseKeys(r, w, c, out);
    }
    if (cmd == "hold") return parseHold(r, w, c, out);
    if (cmd == "type") {
        c.op = ScriptOp::key;
        return parseType(r, w, c, out);
    }
    if (cmd == "click" || cmd == "press" || cmd == "move" || cmd == "release") {
        if (!parsePoint(r, w, c.x, c.y)) return false;
        c.op = cmd == "move"      ? ScriptOp::move
               : cmd == "release" ? ScriptOp::release
                                  : ScriptOp::press;
        out.push_back(c);
        // The same c is pushed twice with op changed, so click 10 20 becomes a press and then a
        // release at 10, 20.
        if (cmd == "click") {
            c.op = ScriptOp::release;
            out.push_back(c);
        }
        return true;
    }
    if (cmd == "wheel") {
        long long steps = 0;
        // The sign is taken off first because parseNumber refuses negative values. wheel 10 20 -3
        // parses 3 and stores -3; --3 leaves -3 for parseNumber and fails.
        const bool negative = w.size() == 4 && !w[3].empty() && w[3][0] == '-';
        const std::string digits = negative ? w[3].substr(1) : (w.size() == 4 ? w[3] : "");
        if (w.size() != 4 || !parseNumber(digits, 100, steps) || steps == 0)
            return r.fail("wheel needs X Y STEPS (1..100 down the list, -1..-100 up)");
        // parsePoint insists on exactly three words, so it gets a copy without STEPS.
        const std::vector<std::string> point(w.begin(), w.begin() + 3);
        if (!parsePoint(r, point, c.x, c.y)) return false;
        c.op = ScriptOp::wheel;
        c.steps = static_cast<int>(negative ? -steps : steps);
        out.push_back(c);
        return true;
    }
    if (cmd == "wait") {
        long long n = 0;
        if (w.size() != 2 || !parseNumber(w[1], 0x7FFFFFFF, n))
            return r.fail("wait needs a tick count 0..2147483647");
        c.op = ScriptOp::wait;
        c.ticks = static_cast<uint32_t>(n);
        out.push_back(c);
        return true;
    }
    if (cmd == "shot") {
        if (w.size() != 2 || !validShotName(w[1]))
            return r.fail("shot needs a file name NAME.png (letters, digits, . - _)");
        c.op = ScriptOp::shot;
        c.name = w[1];
        out.push_back(c);
        return true;
    }
    if (cmd == "state") {
        if (w.size() != 1) return r.fail("state takes no arguments");
        c.op = ScriptOp::state;
        out.push_back(c);
        return true;
    }
    return r.fail("unknown command \"" + cmd + "\"");
}

}  // namespace

// All or nothing: steps gather in parsed and are appended to out after the last line has passed,
// so a bad line leaves out as it was.
bool parseScript(std::string_view text, int firstLine, std::vector<ScriptCommand>& out,
                 std::string& error) {
    std::vector<ScriptCommand> parsed;
    int line = firstLine;
    // The second condition sends an empty text through once, as a single blank line. A line feed
    // at the very end starts no further line.
    while (!text.empty() || line == firstLine) {
        const size_t end = text.find('\n');
        LineReader r{text.substr(0, end), line, error};
        if (!parseLine(r, parsed)) return false;
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
        ++line;
    }
    out.insert(out.end(), parsed.begin(), parsed.end());
    return true;
}

}  // namespace detail
}  // namespace plat
