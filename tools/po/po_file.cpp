// SPDX-License-Identifier: GPL-3.0-or-later
// One pass over the lines: comments gather for the entry that follows, keywords must come in
// their order (msgctxt, msgid, msgid_plural, msgstr or msgstr[0], msgstr[1], ...), and a
// comment or keyword after the last msgstr starts the next entry.
#include "tools/po/po_file.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "core/catalog_header.h"

namespace po {
namespace {

// Parses gettext PO text into a Catalog and escapes text for writing back. Parser::run cuts the
// text into lines, and takeLine sends each to comment, to keyword or, for a bare string, to the
// field last begun. These fill entry_ while stage_ records the last keyword; finishEntry then
// moves the entry into the catalog and resets the state. A breach of the syntax or order throws
// PoError with the name and line.
bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // The cast to unsigned char matters: tolower is undefined for the negative values a plain char
    // can hold.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

int octalDigit(char c) {
    return c >= '0' && c <= '7' ? c - '0' : -1;
}

// Serves for one text: run moves the catalog out at the end. Outside an entry stage_ is kNone and
// field_ is null, though entry_ may already hold comments and flags for the entry to come.
class Parser {
public:
    explicit Parser(const std::string& name) : name_(name) {}

    Catalog run(std::string_view text) {
        for (size_t start = 0; start < text.size();) {
            size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(start, end - start);
            // trimmed strips only spaces and tabs, so the carriage return of a CRLF line must go
            // first.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            ++lineNumber_;
            takeLine(trimmed(line));
            start = end + 1;
        }
        // No later line closes the last entry, so it is finished here.
        finishEntry();
        return std::move(catalog_);
    }

private:
    // Where the entry being read stands: after which keyword.
    enum class Stage { kNone, kContext, kId, kPlural, kTranslation };

    // A `line` of 0 means the line being read.
    [[noreturn]] void fail(const std::string& message, int line = 0) const {
        throw PoError(name_ + ":" + std::to_string(line ? line : lineNumber_) + ": " + message);
    }

    void takeLine(std::string_view line) {
        if (line.empty()) return;
        if (line.front() == '#') return comment(line);
        // A line that is only a string continues the field that take last set, so a long text may
        // run over several lines.
        if (line.front() == '"') {
            if (!field_) fail("a string outside an entry");
            *field_ += quoted(line);
            return;
        }
        const size_t space = line.find_first_of(" \t");
        if (space == std::string_view::npos) fail("expected a keyword and a quoted string");
        keyword(line.substr(0, space), quoted(trimmed(line.substr(space))));
    }

    void comment(std::string_view line) {
        // After a msgstr the comment belongs to the next entry, so the current one is closed
        // first. If the stage is still not kNone, the comment stands between msgctxt or msgid and
        // its msgstr, which is refused.
        if (stage_ == Stage::kTranslation) finishEntry();
        if (stage_ != Stage::kNone) fail("a comment inside an entry");
        if (startsWith(line, "#~")) {
            // An obsolete entry: what was gathered before it is its own.
            entry_ = Entry{};
        } else if (startsWith(line, "#.")) {
            std::string_view text = line.substr(2);
            if (startsWith(text, " ")) text.remove_prefix(1);
            if (!entry_.comments.empty()) entry_.comments += '\n';
            entry_.comments += text;
        } else if (startsWith(line, "#,")) {
            // Splits at commas and drops empty words: "#, fuzzy, c-format" gives "fuzzy" and
            // "c-format".
            std::stringstream flags{std::string(line.substr(2))};
            for (std::string flag; std::getline(flags, flag, ',');)
                if (const std::string_view f = trimmed(flag); !f.empty())
                    entry_.flags.emplace_back(f);
        }
    }

    void keyword(std::string_view name, std::string value) {
        const bool startsEntry = name == "msgctxt" || name == "msgid";
        // Only a finished translation lets msgctxt or msgid open a new entry; at an earlier stage
        // the checks below reject a keyword out of order.
        if (startsEntry && stage_ == Stage::kTranslation) finishEntry();
        if (name == "msgctxt") {
            expect(stage_ == Stage::kNone, "msgctxt inside an entry");
            entry_.hasContext = true;
            take(Stage::kContext, entry_.context, std::move(value));
        } else if (name == "msgid") {
            expect(stage_ == Stage::kNone || stage_ == Stage::kContext, "msgid inside an entry");
            // Stays 0 if only a msgctxt was read; fail then reports the current line instead.
            entry_.line = lineNumber_;
            take(Stage::kId, entry_.id, std::move(value));
        } else if (name == "msgid_plural") {
            expect(stage_ == Stage::kId, "msgid_plural without its msgid");
            take(Stage::kPlural, entry_.idPlural, std::move(value));
        } else if (name == "msgstr") {
            expect(stage_ != Stage::kNone && stage_ != Stage::kContext, "msgstr before msgid");
            expect(stage_ == Stage::kId, stage_ == Stage::kPlural
                                             ? "msgstr without [N] after msgid_plural"
                                             : "msgstr twice");
            translation(std::move(value));
        } else if (startsWith(name, "msgstr[") && name.back() == ']') {
            expect(stage_ == Stage::kPlural ||
                       (stage_ == Stage::kTranslation && !entry_.idPlural.empty()),
                   "msgstr[N] without msgid_plural");
            // Takes what stands between the brackets: in "msgstr[1]", 9 characters long, that is
            // the one character from position 7. Comparing it as text with the number of
            // translations so far forces the forms to run 0, 1, 2 without gaps, and refuses
            // spellings such as "01".
            const std::string index(name.substr(7, name.size() - 8));
            expect(index == std::to_string(entry_.translations.size()),
                   "msgstr[" + index + "] out of order");
            translation(std::move(value));
        } else {
            fail("unknown keyword " + std::string(name));
        }
    }

    void expect(bool holds, const std::string& otherwise) const {
        if (!holds) fail(otherwise);
    }

    // `field` must be a member of entry_, as field_ keeps pointing at it for the strings that
    // follow. finishEntry clears the pointer along with the entry.
    void take(Stage stage, std::string& field, std::string value) {
        stage_ = stage;
        field = std::move(value);
        field_ = &field;
    }

    void translation(std::string value) {
        // Growing the vector may move the earlier strings and leave field_ dangling, so take must
        // point it at the new one straight afterwards.
        entry_.translations.emplace_back();
        take(Stage::kTranslation, entry_.translations.back(), std::move(value));
    }

    // The text of one quoted string, its escapes resolved.
    std::string quoted(std::string_view s) const {
        // The length check keeps a lone quote from counting as both the opening and the closing
        // one.
        if (s.size() < 2 || s.front() != '"' || s.back() != '"') fail("expected a quoted string");
        s = s.substr(1, s.size() - 2);
        std::string text;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '"') fail("a quote inside a string");
            if (s[i] != '\\') {
                text += s[i];
                continue;
            }
            // Catches a line such as "abc\" where the last quote is escaped, leaving the string
            // without an end.
            if (++i == s.size()) fail("a backslash at the end of a string");
            text += escaped(s, i);
        }
        return text;
    }

    // The character of the escape whose letter is s[at]; `at` ends on its last character.
    char escaped(std::string_view s, size_t& at) const {
        // The two strings run in parallel: the letter at a position in kNamed stands for the
        // character at that position in kMeant. Add to both together.
        static constexpr std::string_view kNamed = "ntrabfv\"\\?";
        static constexpr std::string_view kMeant = "\n\t\r\a\b\f\v\"\\?";
        if (const size_t named = kNamed.find(s[at]); named != std::string_view::npos)
            return kMeant[named];
        const bool hex = s[at] == 'x';
        const int base = hex ? 16 : 8;
        const auto digit = [&](size_t i) { return hex ? hexDigit(s[i]) : octalDigit(s[i]); };
        // Hex digits start after the x, while an octal escape starts at s[at] itself. At most two
        // hex or three octal digits are taken, so \101 is 65, "A", and \x41B is "A" followed by a
        // plain "B".
        size_t i = hex ? at + 1 : at;
        const size_t longest = hex ? 2 : 3;
        int value = 0;
        size_t digits = 0;
        for (; digits < longest && i < s.size() && digit(i) >= 0; ++digits, ++i)
            value = value * base + digit(i);
        // Three octal digits can exceed a byte: \400 is 256 and is refused. No digits at all means
        // an unknown escape letter.
        if (digits == 0 || value > 0xFF) fail("a bad escape \\" + std::string(1, s[at]));
        // Stops on the last digit because the loop in quoted steps past it.
        at = i - 1;
        return static_cast<char>(value);
    }

    // Does nothing between entries, so comments at the end of the text with no entry after them
    // are dropped.
    void finishEntry() {
        if (stage_ == Stage::kNone) return;
        if (stage_ != Stage::kTranslation) fail("an entry without msgstr", entry_.line);
        // An empty msgid marks the header only without a msgctxt; with one it is an ordinary
        // entry.
        if (!entry_.hasContext && entry_.id.empty()) {
            checkCharset(entry_.translations.front(), entry_.line);
            catalog_.header = entry_.translations.front();
        } else {
            catalog_.entries.push_back(std::move(entry_));
        }
        entry_ = Entry{};
        field_ = nullptr;
        stage_ = Stage::kNone;
    }

    // The texts are taken as UTF-8: a catalog in another character set would be misread. A
    // template's placeholder "CHARSET" stands for the sources' own, which are UTF-8.
    void checkCharset(const std::string& header, int line) const {
        const auto charset = catalog_header::charsetOf(header);
        if (charset != "CHARSET" && !catalog_header::isUtf8Charset(charset))
            fail("the catalog is in " + std::string(*charset) + ", not UTF-8", line);
    }

    std::string name_;
    Catalog catalog_;
    Entry entry_;
    Stage stage_ = Stage::kNone;
    std::string* field_ = nullptr;  // what a continued string adds to
    int lineNumber_ = 0;
};

}  // namespace

bool Entry::hasFlag(std::string_view flag) const {
    return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

bool Entry::translated() const {
    // The empty check is needed because none_of is true for an empty list.
    return !translations.empty() && std::none_of(translations.begin(), translations.end(),
                                                 [](const std::string& t) { return t.empty(); });
}

Catalog parsePo(std::string_view text, const std::string& name) {
    return Parser(name).run(text);
}

Catalog readPoFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw PoError(path + ": cannot open");
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file does not set badbit, so it gives an empty catalog rather than an error.
    if (in.bad()) throw PoError(path + ": cannot read");
    return parsePo(text.str(), path);
}

// Adds no surrounding quotes. Its escapes are ones that Parser::escaped reads back.
std::string poQuoted(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            // The cast keeps UTF-8 bytes from 0x80 up, negative where char is signed, from being
            // taken for control codes.
            out += "\\t";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // Other control codes (the font's symbols) as octal, which any reader takes.
            const auto code = static_cast<unsigned char>(c);
            // Always three digits, so a digit that follows in the text cannot join the escape:
            // code 27 becomes \033.
            out +=
                {'\\', static_cast<char>('0' + (code >> 6)),
                 static_cast<char>('0' + ((code >> 3) & 7)), static_cast<char>('0' + (code & 7))};
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace po
