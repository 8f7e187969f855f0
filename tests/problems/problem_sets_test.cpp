// SPDX-License-Identifier: GPL-3.0-or-later
// Every built problem file, read back through the game's decoder and checked as a worksheet:
// format, truth (own exact arithmetic), the editor's rule, answers every activity can drill,
// directions that name the question, layouts, and difficulty growing with the level.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <numeric>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "problems/problem_rules.h"

namespace {

// Each set is named by a subject and a level digit, read from its .dat file and decoded by the
// fixture before a test body runs. A problem then goes from glyph cells to bracketed notation,
// from there to tokens, and from tokens to exact fractions for both sides. The brackets also give
// each marked token a role, and role, number form and sign together decide which direction numbers
// fit. The order of the subjects matters: the first four line up with the signs "+-x:" in the
// vertical layout test.
const std::vector<std::string> kSubjects = {"Add", "Sub", "Mul", "Div", "Fra", "Rev"};

// A file that cannot be opened gives an empty vector, not an error, so callers must check the size
// or the result of decoding.
std::vector<uint8_t> readBuilt(const std::string& name) {
    std::ifstream in(std::string(QUORBIX_GAME_DIR) + "/data/" + name + ".dat", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- exact arithmetic ------------------------------------------------------------------------

struct Q {
    // The value n / d, zero by default. Values made by q() are in lowest terms with d above 0, and
    // literals such as Q{1, 100} must be written that way too, because equality compares the
    // fields.
    long long n = 0, d = 1;
};
// Reduces to the one form that equality relies on. For 6 / -4 the gcd is 2, turned to -2 by the
// negative denominator, which gives -3 / 2. Zero over anything becomes 0 / 1. The denominator must
// not be 0, so readNumber and evaluate test for that first.
Q q(long long n, long long d) {
    long long g = std::gcd(n, d);
    if (d < 0) g = -g;
    return {n / g, d / g};
}
Q operator+(Q a, Q b) {
    return q(a.n * b.d + b.n * a.d, a.d * b.d);
}
Q operator-(Q a, Q b) {
    return q(a.n * b.d - b.n * a.d, a.d * b.d);
}
Q operator*(Q a, Q b) {
    return q(a.n * b.n, a.d * b.d);
}
// The divisor's numerator becomes a denominator here, so b must not be zero. A negative b is fine,
// since q() moves the sign to the top.
Q operator/(Q a, Q b) {
    return q(a.n * b.d, a.d * b.n);
}
// Comparing fields is enough because equal values share one reduced form: 2/4 and 1/2 are both
// stored as 1 and 2.
bool operator==(Q a, Q b) {
    return a.n == b.n && a.d == b.d;
}

// How a number is written, apart from its value: 0.35 and 35% are equal but differ in form, and
// the fitting directions depend on the form.
enum class Form { kInteger, kDecimal, kFraction, kMixed, kPercent };

struct Number {
    Q value;
    Form form;
};

// Reads one number without its marks, or returns nullopt if no form fits the whole text or a
// denominator is 0. Mixed "1 3/4" becomes (1 * 4 + 3) / 4 = 7/4.
std::optional<Number> readNumber(const std::string& text) {
    static const std::regex mixed(R"((\d+) (\d+)/(\d+))"), fraction(R"((\d+)/(\d+))"),
        decimal(R"((\d*)\.(\d+))"), integer(R"(\d+)");
    std::smatch m;
    std::string body = text;
    bool percent = !body.empty() && body.back() == '%';
    if (percent) body.pop_back();
    // Reads a group of the latest match, so it may be called only after a regex_match that
    // succeeded. The match points into body, which must not change from here on.
    auto num = [&](int i) { return std::stoll(m[i].str()); };
    std::optional<Number> out;
    if (std::regex_match(body, m, mixed) && num(3) != 0) {
        out = Number{q(num(1) * num(3) + num(2), num(3)), Form::kMixed};
    } else if (std::regex_match(body, m, fraction) && num(2) != 0) {
        out = Number{q(num(1), num(2)), Form::kFraction};
    } else if (std::regex_match(body, m, decimal)) {
        long long scale = 1;
        // One factor of ten for each digit after the point: "0.35" gives scale 100 and 35/100,
        // reduced to 7/20.
        for (long i = 0; i < m[2].length(); ++i) scale *= 10;
        // ".5" leaves the whole part empty, and stoll would throw on an empty string.
        long long whole = m[1].length() ? num(1) : 0;
        out = Number{q(whole * scale + num(2), scale), Form::kDecimal};
    } else if (std::regex_match(body, m, integer)) {
        out = Number{q(std::stoll(body), 1), Form::kInteger};
    }
    if (out && percent) {
        // A percent sign may follow whole numbers and decimals, but not a fraction or a mixed
        // number.
        if (out->form != Form::kInteger && out->form != Form::kDecimal) return std::nullopt;
        out->value = out->value * Q{1, 100};
        out->form = Form::kPercent;
    }
    return out;
}

// ---- a problem as the notation shows it ------------------------------------------------------

enum class Role { kNone, kWhole, kPercentDigits, kNumerator, kDenominator, kWholePart };

// A number, a sign or the equals sign. A mixed number is a single token although a blank splits it
// in the notation. The number field means something only when both flags are false.
struct Token {
    std::string marked;  // with [ ] and { }
    std::string plain;
    bool isOperator = false, isEquals = false;
    Number number{};
    Role trash = Role::kNone, rocket = Role::kNone;
};

// Tells which part of a token the given pair of brackets encloses. A marking that fits none of the
// shapes gives kNone, just like no marking, so markedToken passes over it and the tests report the
// answer as missing.
Role roleIn(const std::string& marked, char open, char close) {
    if (marked.find(open) == std::string::npos) return Role::kNone;
    std::string pattern(1, open), closing(1, close);
    auto is = [&](const std::string& re) {
        // O and C stand for the opening and closing bracket in the patterns below. They are
        // escaped when filled in, because [ and { have a meaning of their own in a regular
        // expression.
        std::string full = std::regex_replace(re, std::regex("O"), "\\" + pattern);
        full = std::regex_replace(full, std::regex("C"), "\\" + closing);
        return std::regex_match(marked, std::regex(full));
    };
    // Brackets at both ends take in the whole token, as in "{1 3/4}" or "[+]". The patterns after
    // this handle marks on one part, such as "{35}%" or "[7]/4".
    if (marked.front() == open && marked.back() == close) return Role::kWhole;
    if (is(R"(O[\d.]+C%)")) return Role::kPercentDigits;
    if (is(R"((\d+ )?O\d+C/\d+)")) return Role::kNumerator;
    if (is(R"((\d+ )?\d+/O\d+C)")) return Role::kDenominator;
    if (is(R"(O\d+C \d+/\d+)")) return Role::kWholePart;
    return Role::kNone;
}

struct Problem {
    std::string notation;  // "27 + [15] = {42}"
    std::vector<Token> left, right;
    // Empty when a side is not numbers joined by signs or divides by zero. The notation can still
    // be parsed then, so users must test these before reading them.
    std::optional<Q> leftValue, rightValue;
};

// Writes the cells as text and puts the brackets back around the two answer runs. With a run that
// starts at cell 5 and has length 2, "[" goes before cell 5 and "]" after cell 6.
std::string notationOf(const ProblemLine& line) {
    AnswerRun trash = findAnswerRun(line, AnswerActivity::kRarazUduvaz);
    AnswerRun rocket = findAnswerRun(line, AnswerActivity::kRezariRodururu);
    std::string text;
    for (int i = 0; i < kProblemLineSize; ++i) {
        if (i == trash.start) text += '[';
        if (i == rocket.start) text += '{';
        text += glyphChar(line[i]);
        if (i == trash.start + trash.length - 1) text += ']';
        if (i == rocket.start + rocket.length - 1) text += '}';
    }
    // Drops the blanks that fill the rest of the line. On a blank line find_last_not_of gives
    // npos, and npos + 1 wraps to 0, so the result is empty.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Works out a side with the usual precedence. Products and quotients are folded into the last term
// at once, while + and - wait for a second pass from left to right. "2 + 3 x 4" becomes the terms
// 2 and 12, then 14.
std::optional<Q> evaluate(const std::vector<Token>& side) {
    // Numbers and signs must alternate and end on a number, so an even count is refused. That
    // covers the empty side too, which makes the reads of element 0 valid.
    if (side.size() % 2 == 0) return std::nullopt;
    std::vector<Q> terms = {side[0].number.value};
    std::vector<char> signs;
    for (size_t i = 1; i + 1 < side.size(); i += 2) {
        if (!side[i].isOperator || side[i + 1].isOperator) return std::nullopt;
        char op = side[i].plain[0];
        Q next = side[i + 1].number.value;
        if (op == 'x')
            terms.back() = terms.back() * next;
        else if (op == ':') {
            if (next.n == 0) return std::nullopt;
            terms.back() = terms.back() / next;
        } else {
            signs.push_back(op);
            terms.push_back(next);
        }
    }
    Q sum = terms[0];
    for (size_t i = 0; i < signs.size(); ++i)
        sum = signs[i] == '+' ? sum + terms[i + 1] : sum - terms[i + 1];
    return sum;
}

std::optional<Problem> parse(const ProblemLine& line) {
    Problem p;
    p.notation = notationOf(line);
    std::vector<std::string> pieces;
    size_t start = 0;
    // The last piece sets start to size + 1, which ends the loop. Two blanks in a row make an
    // empty piece, and the number it is joined to or starts can no longer be read, so such a line
    // is refused.
    while (start <= p.notation.size()) {
        size_t space = p.notation.find(' ', start);
        if (space == std::string::npos) space = p.notation.size();
        pieces.push_back(p.notation.substr(start, space - start));
        start = space + 1;
    }
    std::vector<Token> tokens;
    for (const std::string& piece : pieces) {
        Token t;
        t.marked = piece;
        t.plain = std::regex_replace(piece, std::regex(R"([\[\]{}])"), "");
        // The size test is needed because find looks for a substring, so an empty text would count
        // as a sign.
        t.isOperator =
            t.plain.size() == 1 && std::string("+-x:").find(t.plain) != std::string::npos;
        t.isEquals = t.plain == "=";
        bool isNumber = !t.isOperator && !t.isEquals;
        // Two numbers with no sign between them are the halves of a mixed number. Joining them
        // also reunites brackets that span the blank: "{1" and "3/4}" become "{1 3/4}".
        if (isNumber && !tokens.empty() && !tokens.back().isOperator && !tokens.back().isEquals) {
            tokens.back().marked += " " + t.marked;  // a mixed number: whole part, blank, fraction
            tokens.back().plain += " " + t.plain;
        } else {
            tokens.push_back(t);
        }
    }
    bool rightSide = false;
    for (Token& t : tokens) {
        if (!t.isOperator && !t.isEquals) {
            auto number = readNumber(t.plain);
            if (!number) return std::nullopt;
            t.number = *number;
        }
        // Roles wait until the pieces are joined, since a bracket pair may have been split over
        // two of them. Signs get roles as well, so "[+]" is kWhole.
        t.trash = roleIn(t.marked, '[', ']');
        t.rocket = roleIn(t.marked, '{', '}');
        if (t.isEquals) {
            // A second equals sign makes the line unreadable. A missing one does not: the right
            // side stays empty and so does its value.
            if (rightSide) return std::nullopt;
            rightSide = true;
        } else {
            (rightSide ? p.right : p.left).push_back(t);
        }
    }
    p.leftValue = evaluate(p.left);
    p.rightValue = evaluate(p.right);
    return p;
}

// The member pointer picks which of the two marks to look for. The result points into the given
// vector, so it holds only while that vector lives and is not changed, and it is null if no token
// has a role.
const Token* markedToken(const std::vector<Token>& side, Role Token::*role) {
    for (const Token& t : side) {
        if (t.*role != Role::kNone) return &t;
    }
    return nullptr;
}

// ---- which directions name the question the marks ask ----------------------------------------

std::set<int> rocketDirections(const Problem& p) {
    // Collects the direction numbers that suit the answer on the right. An empty set means that no
    // direction fits, which fails the test for any number in the file.
    const Token* t = markedToken(p.right, &Token::rocket);
    if (!t) return {};
    // A marked numerator or denominator asks for that part alone, whatever the left side holds, so
    // these cases come before the look at the signs.
    if (t->rocket == Role::kNumerator) return {13};
    if (t->rocket == Role::kDenominator) return {14, 21};
    if (p.right.size() != 1) return {32};
    if (p.left.size() == 3) {
        // A percent on either side of a multiplication changes the question: "[25]% x 80 = {20}"
        // takes 28 and none of the numbers for plain products.
        bool percent =
            p.left[0].number.form == Form::kPercent || p.left[2].number.form == Form::kPercent;
        switch (p.left[1].plain[0]) {
            case '+':
                return {1, 17, 32};
            case '-':
                return {3, 18, 32};
            case 'x':
                return percent ? std::set<int>{28} : std::set<int>{6, 16, 32};
            default:
                return {10, 16, 32};
        }
    }
    if (p.left.size() != 1) return {32};
    // One number on each side is a change of form, so the forms decide: "[7]/4 = {1 3/4}" goes
    // from fraction to mixed and takes 19 or 16.
    Form from = p.left[0].number.form, to = t->number.form;
    bool fromFraction = from == Form::kFraction || from == Form::kMixed;
    if (t->rocket == Role::kPercentDigits) return {from == Form::kDecimal ? 24 : 23, 30};
    if (from == Form::kPercent && to == Form::kFraction) return {26};
    if (from == Form::kPercent && to == Form::kDecimal) return {25};
    if (fromFraction && to == Form::kFraction) return {15, 16};
    if (fromFraction && (to == Form::kMixed || to == Form::kInteger)) return {19, 16};
    if (fromFraction && to == Form::kDecimal) return {20, 25};
    return {};
}

// The same for the answer on the left, where the place of the hidden number counts as well as its
// role.
std::set<int> trashDirections(const Problem& p) {
    const Token* t = markedToken(p.left, &Token::trash);
    if (!t) return {};
    if (t->isOperator) return {33};
    if (t->trash == Role::kNumerator) return {13};
    if (t->trash == Role::kDenominator) return {14, 21};
    if (t->trash == Role::kWholePart) return {29};
    if (t->trash == Role::kPercentDigits) return {27, 29};
    if (p.left.size() == 1) return {22, 25, 29};
    // 29 suits any number marked as a whole in a longer left side, and the narrower numbers are
    // added to it. A side with more than one sign keeps only this general choice, plus 22 for a
    // decimal.
    std::set<int> fits = {29};
    if (t->number.form == Form::kDecimal) fits.insert(22);
    if (p.left.size() != 3) return fits;
    // Except in a sum, the first and second operand call for different directions. In "8736 : [32]
    // = {273}" the second is hidden, so 11 and 29 fit but 12 does not.
    bool first = t == &p.left[0];
    switch (p.left[1].plain[0]) {
        case '+':
            fits.insert(2);
            break;
        case '-':
            fits.insert(first ? 4 : 5);
            break;
        case 'x':
            fits.insert({7, first ? 9 : 8});
            break;
        default:
            fits.insert(first ? 12 : 11);
            break;
    }
    return fits;
}

// The answer the arcade labels its stations with: every marked character after the first "=".
std::string arcadeAnswer(const ProblemText& text) {
    static const char kChars[] = "0123456789=.%+-/x";
    std::string answer;
    bool afterEquals = false;
    for (GlyphCode code : text) {
        // The end marker is tested on the raw code, before the mark is taken off, and ends the
        // text.
        if (code == kGlyphEnd) break;
        GlyphCode glyph = unmarkedGlyph(code);
        char c = glyph <= 16 ? kChars[glyph] : glyph == 18 ? ':' : ' ';
        // Tested before the flag is set, so a marked equals sign is not added to the answer it
        // opens.
        if (afterEquals && isMarkedGlyph(code)) answer += c;
        if (glyph == kGlyphEquals) afterEquals = true;
    }
    return answer;
}

// Goes by runs of digits, not by value: "3/4" counts as 4 and "0.35" as 35. Without any digits the
// result is 0.
int largestNumber(const std::string& notation) {
    int largest = 0;
    static const std::regex digits(R"(\d+)");
    for (auto it = std::sregex_iterator(notation.begin(), notation.end(), digits);
         it != std::sregex_iterator(); ++it) {
        largest = std::max(largest, std::stoi(it->str()));
    }
    return largest;
}

// Glyphs the keyboard types, marked or not.
bool validGlyph(GlyphCode code) {
    GlyphCode glyph = unmarkedGlyph(code);
    // The blank has the highest code that passes, and the reserved code below it is taken out by
    // name.
    return code != kGlyphEnd && glyph <= kGlyphBlank && glyph != kGlyphReserved17;
}

// ---- the checks ------------------------------------------------------------------------------

class ProblemSetTest : public ::testing::TestWithParam<std::string> {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so the tests may index bytes and
    // use file without checking them again. The raw bytes are kept because some checks read
    // offsets directly.
    void SetUp() override {
        bytes = readBuilt(GetParam());
        ASSERT_EQ(bytes.size(), kProblemFileSize)
            << GetParam() << ".dat is missing or not 722 bytes";
        ASSERT_TRUE(decodeProblemFile(bytes, file));
    }
    std::vector<uint8_t> bytes;
    ProblemFile file;
};

TEST_P(ProblemSetTest, LayoutCountAndGlyphCodes) {
    EXPECT_GE(bytes[0], 20);
    EXPECT_LE(bytes[0], 39);
    EXPECT_EQ(bytes[kPaddingOffset], 0);
    for (int slot = 0; slot < kProblemSlots; ++slot) {
        const ProblemText& text = file.texts[slot];
        SCOPED_TRACE("slot " + std::to_string(slot));
        // Slots past the count must be blank with both directions 0, so leftovers in an unused
        // slot are caught.
        if (slot >= file.count) {
            for (GlyphCode g : text) ASSERT_EQ(g, kGlyphBlank);
            EXPECT_EQ(file.rocketDirection[slot], 0);
            EXPECT_EQ(file.trashDirection[slot], 0);
            continue;
        }
        int end = 0;
        while (end < kProblemTextSize && text[end] != kGlyphEnd) ++end;
        // These two must stop the test: the lines below read text[end - 1], which needs a marker
        // inside the slot and at least one glyph before it.
        ASSERT_LT(end, kProblemTextSize) << "no end marker";
        ASSERT_GT(end, 0);
        EXPECT_NE(text[end - 1], kGlyphBlank) << "the end marker follows the last non-blank glyph";
        EXPECT_NE(text[0], kGlyphBlank);
        for (int i = 0; i < end; ++i) EXPECT_TRUE(validGlyph(text[i])) << int(text[i]);
        for (int i = end + 1; i < kProblemTextSize; ++i) EXPECT_EQ(text[i], kGlyphBlank);
    }
}

TEST_P(ProblemSetTest, EveryProblemIsTrueWellFormedAndAnswerable) {
    for (int i = 0; i < file.count; ++i) {
        ProblemLine line;
        copyProblem(line, file, i);
        std::optional<Problem> p = parse(line);
        // Fatal because p is dereferenced from the next line on.
        ASSERT_TRUE(p) << "problem " << i + 1 << " does not read as an equation";
        SCOPED_TRACE(GetParam() + " problem " + std::to_string(i + 1) + ": " + p->notation);

        EXPECT_EQ(checkProblem(line), kProblemValid);
        ASSERT_TRUE(p->leftValue && p->rightValue);
        EXPECT_TRUE(*p->leftValue == *p->rightValue) << "untrue";

        AnswerCells cells;
        // The second call reuses the cells, since only the two lengths are needed.
        int trashLength = extractAnswer(line, AnswerActivity::kRarazUduvaz, cells);
        int rocketLength = extractAnswer(line, AnswerActivity::kRezariRodururu, cells);
        EXPECT_GE(trashLength, 1);
        EXPECT_GE(rocketLength, 1);
        EXPECT_LE(rocketLength, 7) << "the arcade reads at most 7 answer characters";
        int marked = 0;
        for (GlyphCode g : line) marked += isMarkedGlyph(g);
        // Equal counts rule out stray marks as well as two activities sharing one run, which would
        // be counted twice on the right.
        EXPECT_EQ(marked, trashLength + rocketLength) << "marks outside the two answers";
        ASSERT_NE(markedToken(p->left, &Token::trash), nullptr) << "Raraz Uduvaz answer not left";
        ASSERT_NE(markedToken(p->right, &Token::rocket), nullptr)
            << "Rezari Rodururu answer not right";

        std::string arcade = arcadeAnswer(file.texts[i]);
        // Two separate readings of the same marks, one from the blank-filled line and one from the
        // raw text with its end marker, must agree on the length.
        EXPECT_EQ(arcade.size(), size_t(rocketLength));
        EXPECT_NE(arcade.find_first_of("0123456789+-x:"), std::string::npos)
            << "the arcade cannot make wrong labels for " << arcade;
        if (arcade.size() == 2) {
            EXPECT_NE(arcade[0], '0') << "the arcade redraws two-character labels starting 0";
        }
    }
}

TEST_P(ProblemSetTest, DirectionsNameTheQuestionAndHiddenValuesAreUnique) {
    for (int i = 0; i < file.count; ++i) {
        ProblemLine line;
        copyProblem(line, file, i);
        std::optional<Problem> p = parse(line);
        ASSERT_TRUE(p);
        SCOPED_TRACE(GetParam() + " problem " + std::to_string(i + 1) + ": " + p->notation);
        int rocket = bytes[kRocketDirectionOffset + i], trash = bytes[kTrashDirectionOffset + i];
        EXPECT_TRUE(rocket >= 1 && rocket <= 33 && trash >= 1 && trash <= 33);
        EXPECT_TRUE(rocketDirections(*p).count(rocket)) << "Rezari Rodururu direction " << rocket;
        EXPECT_TRUE(trashDirections(*p).count(trash)) << "Raraz Uduvaz direction " << trash;

        const Token* hidden = markedToken(p->left, &Token::trash);
        ASSERT_NE(hidden, nullptr);
        if (hidden->isOperator) {
            int trueSigns = 0;
            // Puts each of the four signs in the hidden place and counts those that make the
            // equation true. "2 [+] 2 = {4}" would fail with two, because x also gives 4.
            for (char op : std::string("+-x:")) {
                std::vector<Token> side = p->left;
                // The distance from the start of p->left is the index of the hidden token, so the
                // change goes to the copy and the parsed problem stays as it was.
                side[hidden - p->left.data()].plain = std::string(1, op);
                auto value = evaluate(side);
                trueSigns += value && *value == *p->rightValue;
            }
            EXPECT_EQ(trueSigns, 1) << "the missing sign is not the only one";
        }
        if (p->left.size() == 3 && !hidden->isOperator && hidden->trash == Role::kWhole) {
            const Token& other = hidden == &p->left[0] ? p->left[2] : p->left[0];
            char op = p->left[1].plain[0];
            // With 0 as the visible operand, "0 x ? = 0" and "0 : ? = 0" hold for many numbers. A
            // hidden dividend is left out, since the divisor and the result fix it.
            bool factorOrDivisor = op == 'x' || (op == ':' && hidden == &p->left[2]);
            if (factorOrDivisor) {
                EXPECT_NE(other.number.value.n, 0) << "many numbers would do";
            }
        }
    }
}

// Operand, sign, operand, "=", result with whole operands marked: the form the Vertical and Mixed
// formats stack (a division as long division). Review's horizontal problems (missing signs,
// fractions, decimals, percents) are left out there.
class WholeNumberSetTest : public ProblemSetTest {};

TEST_P(WholeNumberSetTest, ProblemsStackInTheVerticalLayout) {
    static const std::regex vertical(R"((\[\d+\]|\d+) ([-+x:]) (\[\d+\]|\d+) = \{\d+\})");
    static const std::regex horizontal(R"(\[[-+x:]\]|[./%])");
    const std::string subject = GetParam().substr(0, 3);
    size_t subjectIndex =
        std::find(kSubjects.begin(), kSubjects.end(), subject) - kSubjects.begin();
    // Add, Sub, Mul and Div stand at 0 to 3 and pick their sign from the string. Rev comes later
    // and gets an empty one, which lets any of the four signs pass.
    const std::string sign = subjectIndex < 4 ? std::string(1, "+-x:"[subjectIndex]) : "";
    int stacked = 0;
    for (int i = 0; i < file.count; ++i) {
        ProblemLine line;
        copyProblem(line, file, i);
        std::string notation = notationOf(line);
        // Only Rev may skip problems. In the other subjects a fraction, decimal, percent or hidden
        // sign fails the match below.
        if (subject == "Rev" && std::regex_search(notation, horizontal)) continue;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(notation, m, vertical)) << notation;
        if (!sign.empty()) {
            EXPECT_EQ(m[2].str(), sign) << notation;
        }
        ++stacked;
    }
    // This matters for Rev, where problems can be skipped. The division rounds down, so a set of
    // 39 needs at least 19.
    EXPECT_GE(stacked, file.count / 2);
}

std::vector<std::string> setNames(const std::vector<std::string>& subjects) {
    std::vector<std::string> names;
    for (const std::string& s : subjects) {
        for (int level = 1; level <= 6; ++level) names.push_back(s + std::to_string(level));
    }
    return names;
}

INSTANTIATE_TEST_SUITE_P(BuiltSets, ProblemSetTest, ::testing::ValuesIn(setNames(kSubjects)));
// Fra is left out, as its fractions do not fit the vertical pattern.
INSTANTIATE_TEST_SUITE_P(BuiltSets, WholeNumberSetTest,
                         ::testing::ValuesIn(setNames({"Add", "Sub", "Mul", "Div", "Rev"})));

TEST(ProblemSets, DifficultyNeverFallsFromOneLevelToTheNext) {
    for (const std::string& subject : kSubjects) {
        // Starts again at 0 for each subject, so level 1 has nothing to beat and subjects are not
        // compared with each other.
        double previous = 0;
        for (int level = 1; level <= 6; ++level) {
            std::string name = subject + std::to_string(level);
            ProblemFile file;
            ASSERT_TRUE(decodeProblemFile(readBuilt(name), file)) << name;
            double sum = 0;
            for (int i = 0; i < file.count; ++i) {
                ProblemLine line;
                copyProblem(line, file, i);
                sum += largestNumber(notationOf(line));
            }
            double average = file.count ? sum / file.count : 0;
            // An equal average passes; only a fall from the level before is refused.
            EXPECT_GE(average, previous) << name << ": the average largest number falls";
            previous = average;
        }
    }
}

// Tests the reader above on known values, since an error there could hide a wrong problem file.
// The cases cover percent, a fraction as divisor and precedence.
TEST(ProblemSets, ParserOfThisTestReadsEveryForm) {
    struct Case {
        const char* notation;
        Q left;
    } cases[] = {
        {"[7]/4 = {1 3/4}", {7, 4}},     {"[0.35] = {35}%", {7, 20}},
        {"[25]% x 80 = {20}", {20, 1}},  {"3/4 : 3/[8] = {2}", {2, 1}},
        {"2 + [3] x 4 = {14}", {14, 1}},
    };
    for (const Case& c : cases) {
        // The marks are dropped, so this checks values and not roles.
        std::string plain =
            std::regex_replace(std::string(c.notation), std::regex(R"([\[\]{}])"), "");
        ProblemLine line;
        // The cells after the text must be blanks, which notationOf cuts off again.
        line.fill(kGlyphBlank);
        for (size_t i = 0; i < plain.size(); ++i)
            line[i] = static_cast<GlyphCode>(glyphForEditorKey(plain[i]));
        auto p = parse(line);
        ASSERT_TRUE(p && p->leftValue) << c.notation;
        EXPECT_TRUE(*p->leftValue == c.left) << c.notation;
        EXPECT_TRUE(*p->leftValue == *p->rightValue) << c.notation;
    }
}

}  // namespace
