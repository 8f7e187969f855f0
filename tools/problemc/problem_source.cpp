// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/problemc/problem_source.h"

#include <charconv>
#include <utility>

#include "problems/problem_rules.h"
#include "tools/problemc/arithmetic.h"

namespace {

// Converts between the text notation and the problem file image. compileProblemSource cuts the
// source into lines and gives each to parseProblemLine, which reads the glyphs, compares the
// answers with what the game's rules find, tests the equation and reads the directions last. A
// stage that fails leaves its message in the error string and ends that line, while the following
// lines are still tried. The Glyphs value carries the line and both answer runs from stage to
// stage. formatProblem goes the other way and has to work out the brackets from the marked glyphs.
enum class Mark { kNone, kTrash, kRocket };

// The length and the run positions count glyphs, not source characters, so brackets take no room.
// The length of a run also tells its state: 0 before its bracket is met, -1 while it is open, and
// positive once closed.
struct Glyphs {
    ProblemLine line{};
    int length = 0;
    AnswerRun trash;   // the [ ] run
    AnswerRun rocket;  // the { } run
};

// The result is always false, so a caller can set the message and leave in one return statement.
bool fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

// The carriage return is among the trimmed characters because lines are split at the newline
// alone, so sources with CRLF line ends read the same. The result is a view into the caller's text
// and lives no longer than that text.
std::string_view trim(std::string_view text) {
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool openMark(Mark kind, Mark& open, AnswerRun& run, int position, std::string& error) {
    if (open != Mark::kNone) return fail(error, "a mark cannot open inside another");
    if (run.length != 0) {
        return fail(error, kind == Mark::kTrash ? "only one [ ] answer" : "only one { } answer");
    }
    open = kind;
    run.start = position;
    run.length = -1;  // open
    return true;
}

bool closeMark(Mark kind, Mark& open, AnswerRun& run, int position, std::string& error) {
    // Comparing the kinds catches a stray closing bracket as well as a mismatched pair such as
    // [15}.
    if (open != kind) return fail(error, "a mark closes that was not opened");
    // In 27 + [15] five glyphs precede the bracket, so the run starts at 5; it closes at 7 and
    // gets length 2.
    run.length = position - run.start;
    if (run.length == 0) return fail(error, "an empty mark");
    open = Mark::kNone;
    return true;
}

bool readGlyphs(std::string_view equation, Glyphs& glyphs, std::string& error) {
    // Cells after the last glyph must hold blanks, because the later checks take the whole line
    // and not its length.
    glyphs.line.fill(kGlyphBlank);
    Mark open = Mark::kNone;
    for (char c : equation) {
        int& n = glyphs.length;
        bool ok = true;
        if (c == '[') {
            ok = openMark(Mark::kTrash, open, glyphs.trash, n, error);
        } else if (c == ']') {
            ok = closeMark(Mark::kTrash, open, glyphs.trash, n, error);
        } else if (c == '{') {
            ok = openMark(Mark::kRocket, open, glyphs.rocket, n, error);
        } else if (c == '}') {
            ok = closeMark(Mark::kRocket, open, glyphs.rocket, n, error);
        } else {
            int glyph = glyphForEditorKey(c);
            if (glyph < 0) return fail(error, std::string("'") + c + "' is not a glyph");
            // Tested before the store, so a sixteenth glyph is refused and never written past the
            // line.
            if (n == kProblemLineSize) return fail(error, "longer than 15 glyphs");
            // Both kinds of bracket set the same mark on a glyph. Which answer it belongs to is
            // known only from the two runs, and the stored problem does not keep them.
            glyphs.line[n++] =
                static_cast<GlyphCode>(glyph | (open != Mark::kNone ? kAnswerMark : 0));
        }
        if (!ok) return false;
    }
    if (open != Mark::kNone) return fail(error, "a mark is not closed");
    // No mark is open here, so a length that is not positive means the bracket never appeared.
    if (glyphs.trash.length <= 0) return fail(error, "no [ ] answer for Raraz Uduvaz");
    if (glyphs.rocket.length <= 0) return fail(error, "no { } answer for Rezari Rodururu");
    return true;
}

const char* checkMessage(int result) {
    switch (result) {
        case kProblemNeedsSpaces:
            return "a digit touches the equals sign: put blanks around it";
        case kProblemIncomplete:
            return "incomplete: an equals sign and digits on both sides needed";
        default:
            return "the answers must be marked on both sides of the equals sign";
    }
}

bool sameRun(AnswerRun a, AnswerRun b) {
    return a.start == b.start && a.length == b.length;
}

bool arcadeCanPerturb(const Glyphs& glyphs) {
    for (int i = 0; i < glyphs.rocket.length; ++i) {
        // The mark is taken off first, since a marked digit would not compare as 9 or less.
        GlyphCode g = unmarkedGlyph(glyphs.line[glyphs.rocket.start + i]);
        if (g <= 9 || g == kGlyphPlus || g == kGlyphMinus || g == kGlyphTimes ||
            g == kGlyphDivide) {
            return true;
        }
    }
    return false;
}

// The game's own rules must find exactly the runs the notation marks.
bool checkAnswers(const Glyphs& glyphs, std::string& error) {
    int result = checkProblem(glyphs.line);
    if (result != kProblemValid) return fail(error, checkMessage(result));
    // The stored line holds no runs, so the game will search for them by the marks. Comparing its
    // finds with the brackets refuses a line where the game would drill other glyphs than the
    // author marked.
    if (!sameRun(findAnswerRun(glyphs.line, AnswerActivity::kRarazUduvaz), glyphs.trash)) {
        return fail(error,
                    "the [ ] answer must be the first marked glyphs, before the equals sign");
    }
    if (!sameRun(findAnswerRun(glyphs.line, AnswerActivity::kRezariRodururu), glyphs.rocket)) {
        return fail(error, "the { } answer must come after the equals sign");
    }
    if (glyphs.trash.length > kMaxAnswerLength || glyphs.rocket.length > kMaxAnswerLength) {
        return fail(error, "an answer longer than 10 glyphs");
    }
    // The limit for this answer is tighter than the general one: 8 to 10 glyphs pass the test
    // above and are refused here.
    if (glyphs.rocket.length > kMaxArcadeAnswer) {
        return fail(error, "the { } answer is longer than the arcade's 7 characters");
    }
    if (!arcadeCanPerturb(glyphs)) return fail(error, "the { } answer needs a digit or a sign");
    return true;
}

bool checkTruth(const Glyphs& glyphs, std::string& error) {
    Rational left, right;
    if (!evaluateSides(glyphs.line, left, right, error)) return false;
    // The values are exact fractions, so 1/2 equals 50% without a rounding tolerance.
    if (left == right) return true;
    error = "not true: the left side is " + toString(left) + ", the right side " + toString(right);
    return false;
}

// Takes one number off the front of the text and leaves the rest for the next call: from "1 2" it
// reads 1 and leaves " 2". Empty text, a leading letter and a number too big for int all fail.
bool readDirection(std::string_view& text, uint8_t& direction, std::string& error) {
    text = trim(text);
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The range is tested while the value is still an int; after the cast to a byte, 300 would
    // pass as 44.
    if (ec != std::errc() || value < 1 || value > kMaxDirection) {
        return fail(error, "after '|' two direction numbers 1 to 33 are needed");
    }
    text.remove_prefix(end - text.data());
    direction = static_cast<uint8_t>(value);
    return true;
}

bool readDirections(std::string_view text, SourceProblem& problem, std::string& error) {
    if (!readDirection(text, problem.rocketDirection, error)) return false;
    if (!readDirection(text, problem.trashDirection, error)) return false;
    // Whatever follows the second number is refused, be it a third number or letters stuck to the
    // second.
    if (!trim(text).empty()) return fail(error, "only two direction numbers after '|'");
    return true;
}

}  // namespace

bool parseProblemLine(std::string_view line, SourceProblem& problem, std::string& error) {
    size_t bar = line.find('|');
    if (bar == std::string_view::npos) return fail(error, "no '|' before the direction numbers");
    Glyphs glyphs;
    if (!readGlyphs(trim(line.substr(0, bar)), glyphs, error)) return false;
    if (!checkAnswers(glyphs, error) || !checkTruth(glyphs, error)) return false;
    if (!readDirections(line.substr(bar + 1), problem, error)) return false;
    // The text is filled in only when everything has passed, but a bad second direction leaves the
    // first already stored, so the problem must not be used after a false result.
    problem.text.fill(kGlyphBlank);
    for (int i = 0; i < glyphs.length; ++i) problem.text[i] = glyphs.line[i];
    problem.text[glyphs.length] = kGlyphEnd;  // the length is at most 15: slot byte 16 is free
    return true;
}

bool compileProblemSource(std::string_view source, const std::string& name, ProblemFile& file,
                          std::vector<std::string>& errors) {
    file = newProblemFile();
    // The list may already hold errors from elsewhere; only those added from here on decide the
    // result.
    size_t errorsBefore = errors.size();
    int lineNumber = 0;
    while (!source.empty()) {
        ++lineNumber;
        size_t newline = source.find('\n');
        std::string_view line = source.substr(0, newline);
        // The last line may lack a newline. It needs its own case because npos + 1 wraps to 0,
        // which would remove nothing and repeat the line forever.
        source.remove_prefix(newline == std::string_view::npos ? source.size() : newline + 1);
        // The comment is cut before parsing, so a bar or bracket inside it has no effect. A line
        // that becomes empty is skipped but has been counted, which keeps the reported line
        // numbers right.
        line = trim(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        std::string where = name + ":" + std::to_string(lineNumber) + ": ";
        SourceProblem problem;
        std::string error;
        if (!parseProblemLine(line, problem, error)) {
            errors.push_back(where + error);
        } else if (file.count == kMaxProblems) {
            // Each valid problem beyond the limit gets its own error, and the count stays put so
            // that no slot is overrun.
            errors.push_back(where + "a set holds at most 39 problems");
        } else {
            file.texts[file.count] = problem.text;
            file.rocketDirection[file.count] = problem.rocketDirection;
            file.trashDirection[file.count] = problem.trashDirection;
            ++file.count;
        }
    }
    if (file.count == 0 && errors.size() == errorsBefore) errors.push_back(name + ": no problems");
    return errors.size() == errorsBefore;
}

std::string formatProblem(const ProblemFile& file, int index) {
    // The limit is the number of slots and not the file's count, so a slot beyond the count can be
    // formatted too.
    if (index < 0 || index >= kProblemSlots) return {};
    ProblemLine line;
    copyProblem(line, file, index);
    AnswerRun trash = findAnswerRun(line, AnswerActivity::kRarazUduvaz);
    AnswerRun rocket = findAnswerRun(line, AnswerActivity::kRezariRodururu);
    // Drops the blank cells at the end. On an entirely blank line this goes down to -1, and only
    // the directions are printed.
    int last = kProblemLineSize - 1;
    while (last >= 0 && line[last] == kGlyphBlank) --last;
    std::string text;
    for (int i = 0; i <= last; ++i) {
        bool marked = isMarkedGlyph(line[i]);
        // A run starts or ends where the neighbouring cell is unmarked or the line stops; the edge
        // is tested first so that no cell outside the line is read. With cells 5 and 6 marked, the
        // opening bracket goes before 5 and the closing one after 6.
        bool runStart = marked && (i == 0 || !isMarkedGlyph(line[i - 1]));
        bool runEnd = marked && (i == last || !isMarkedGlyph(line[i + 1]));
        const char* brackets = i >= rocket.start && i < rocket.start + rocket.length ? "{}"
                               : i >= trash.start && i < trash.start + trash.length  ? "[]"
                                                                                     : "<>";
        if (runStart) text += brackets[0];
        text += glyphChar(line[i]);
        if (runEnd) text += brackets[1];
    }
    text += "  | " + std::to_string(file.rocketDirection[index]) + " " +
            std::to_string(file.trashDirection[index]);
    return text;
}
