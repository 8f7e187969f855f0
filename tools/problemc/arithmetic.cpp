// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/problemc/arithmetic.h"

#include <numeric>
#include <optional>
#include <vector>

namespace {

// Reads a line of glyph codes as an equation and works out both sides as exact fractions.
// evaluateSides has tokenize cut the line into items at blanks, finds the one equals sign and
// passes the items on either side to evaluate. Results go through make, which reduces them to
// lowest terms with a positive denominator, so 2/4 and 1/2 compare equal field by field. A failure
// leaves its message in `error` and passes up as nullopt or false.
Rational make(int64_t num, int64_t den) {
    if (den < 0) {
        num = -num;
        den = -den;
    }
    int64_t divisor = std::gcd(num, den);
    if (divisor == 0) divisor = 1;
    return {num / divisor, den / divisor};
}

Rational add(Rational a, Rational b) {
    return make(a.num * b.den + b.num * a.den, a.den * b.den);
}
Rational subtract(Rational a, Rational b) {
    return add(a, {-b.num, b.den});
}
Rational multiply(Rational a, Rational b) {
    return make(a.num * b.num, a.den * b.den);
}

// One item between blanks: a number, an operator or the equals sign.
struct Item {
    enum Kind { kNumber, kOperator, kEquals } kind = kNumber;
    Rational value;
    GlyphCode op = 0;
    bool properFraction = false;  // a/b with a < b: may follow a whole number, as in 3 1/2
    // Set for a plain whole number without a percent sign; appendItem lets a proper fraction join
    // only such an item.
    bool wholeNumber = false;
};

// Sets the message and gives the empty result in one return statement; failed does the same for
// functions that return bool.
template <typename T>
std::optional<T> fail(std::string& error, const char* message) {
    error = message;
    return std::nullopt;
}

bool failed(std::string& error, const char* message) {
    error = message;
    return false;
}

using Glyphs = std::vector<GlyphCode>;

// The value of glyphs [from, to), all digits, at most nine of them.
std::optional<int64_t> digitsValue(const Glyphs& glyphs, size_t from, size_t to) {
    // An empty range is refused too, which is how "5." or "/4" fails. Nine digits keep the value
    // below 10^9, well within int64_t.
    if (from >= to || to - from > 9) return std::nullopt;
    int64_t value = 0;
    for (size_t i = from; i < to; ++i) {
        if (glyphs[i] > 9) return std::nullopt;
        value = value * 10 + glyphs[i];
    }
    return value;
}

std::optional<Item> fractionItem(const Glyphs& glyphs, size_t slash, std::string& error) {
    auto num = digitsValue(glyphs, 0, slash);
    auto den = digitsValue(glyphs, slash + 1, glyphs.size());
    if (!num || !den) return fail<Item>(error, "a fraction must read a/b");
    if (*den == 0) return fail<Item>(error, "a fraction with denominator 0");
    Item item;
    item.value = make(*num, *den);
    // Compares the numbers as written, before make reduces them.
    item.properFraction = *num < *den;
    return item;
}

std::optional<Item> decimalItem(const Glyphs& glyphs, size_t point, std::string& error) {
    // Only the whole part may be missing, as in .5; digits must follow the point.
    auto whole = point == 0 ? std::optional<int64_t>(0) : digitsValue(glyphs, 0, point);
    auto frac = digitsValue(glyphs, point + 1, glyphs.size());
    if (!whole || !frac) return fail<Item>(error, "a decimal must read 1.25 or .5");
    int64_t scale = 1;
    for (size_t i = point + 1; i < glyphs.size(); ++i) scale *= 10;
    Item item;
    // Shifts the whole part left by the number of decimals: 1.25 gives 1 * 100 + 25 = 125 over
    // 100, reduced to 5/4.
    item.value = make(*whole * scale + *frac, scale);
    return item;
}

// 12, 0.75, .5, 3/4, 25%, 2.5%
std::optional<Item> numberItem(Glyphs glyphs, std::string& error) {
    // Needs at least one glyph, which appendItem ensures. A percent sign alone leaves nothing
    // after the pop and fails for its missing digits.
    bool percent = glyphs.back() == kGlyphPercent;
    if (percent) glyphs.pop_back();
    // The size stands for "not found". A second slash or point therefore matches neither branch
    // and is refused as an unexpected glyph.
    size_t slash = glyphs.size(), point = glyphs.size();
    for (size_t i = 0; i < glyphs.size(); ++i) {
        if (glyphs[i] == kGlyphSlash && slash == glyphs.size()) {
            slash = i;
        } else if (glyphs[i] == kGlyphPoint && point == glyphs.size()) {
            point = i;
        } else if (glyphs[i] > 9) {
            return fail<Item>(error, "unexpected glyph in a number");
        }
    }
    if (slash < glyphs.size() && (point < glyphs.size() || percent)) {
        return fail<Item>(error, "a fraction must read a/b");
    }
    std::optional<Item> item;
    if (slash < glyphs.size()) {
        item = fractionItem(glyphs, slash, error);
    } else if (point < glyphs.size()) {
        item = decimalItem(glyphs, point, error);
    } else if (auto whole = digitsValue(glyphs, 0, glyphs.size())) {
        item = Item{};
        item->value = make(*whole, 1);
        item->wholeNumber = !percent;
    } else {
        return fail<Item>(error, "a number is missing its digits");
    }
    // 2.5% is 5/2 times 1/100, so 1/40.
    if (item && percent) item->value = multiply(item->value, make(1, 100));
    return item;
}

std::optional<Item> makeItem(const Glyphs& glyphs, std::string& error) {
    // Signs count only when they stand alone between blanks; one joined to digits goes to
    // numberItem, which does not accept it.
    if (glyphs.size() == 1) {
        GlyphCode g = glyphs[0];
        if (g == kGlyphEquals) return Item{Item::kEquals, {}, g};
        if (g == kGlyphPlus || g == kGlyphMinus || g == kGlyphTimes || g == kGlyphDivide) {
            return Item{Item::kOperator, {}, g};
        }
    }
    return numberItem(glyphs, error);
}

// Adds the item read from `glyphs` to `items`; a whole number directly followed by a proper
// fraction becomes one mixed number.
bool appendItem(Glyphs& glyphs, std::vector<Item>& items, std::string& error) {
    if (glyphs.empty()) return true;
    auto item = makeItem(glyphs, error);
    // Emptied on success and failure alike, so the caller can go straight on gathering the next
    // item.
    glyphs.clear();
    if (!item) return false;
    bool follows = !items.empty() && items.back().kind == Item::kNumber;
    if (!follows || item->kind != Item::kNumber) {
        items.push_back(*item);
        return true;
    }
    if (!items.back().wholeNumber || !item->properFraction) {
        return failed(error, "two numbers without a sign between them");
    }
    // 3 followed by 1/2 becomes 7/2. Clearing wholeNumber stops a second fraction from being added
    // to the same number.
    items.back().value = add(items.back().value, item->value);
    items.back().wholeNumber = false;
    return true;
}

std::optional<std::vector<Item>> tokenize(const ProblemLine& line, std::string& error) {
    std::vector<Item> items;
    Glyphs current;
    for (GlyphCode code : line) {
        GlyphCode glyph = unmarkedGlyph(code);
        // kGlyphEnd closes an item just as a blank does, but does not end the loop. Several blanks
        // in a row are harmless, since appendItem ignores an empty list.
        if (code != kGlyphEnd && glyph != kGlyphBlank) {
            current.push_back(glyph);
        } else if (!appendItem(current, items, error)) {
            return std::nullopt;
        }
    }
    // The last item may have no blank after it.
    if (!appendItem(current, items, error)) return std::nullopt;
    return items;
}

// number (sign number)*, x and : before + and -.
std::optional<Rational> evaluate(const std::vector<Item>& items, std::string& error) {
    // Numbers with signs between them always make an odd count, and this also ensures items[i + 1]
    // exists in the loop.
    if (items.empty() || items.size() % 2 == 0)
        return fail<Rational>(error, "a side is incomplete");
    // Products and quotients are folded into the last term at once, while + and - open a new term.
    // For 2 + 3 x 4 - 5 the terms end as 2, 12, 5 with signs + and -, and the sum is 9.
    std::vector<Rational> terms = {items[0].value};
    std::vector<GlyphCode> signs;
    for (size_t i = 1; i < items.size(); i += 2) {
        if (items[i].kind != Item::kOperator || items[i + 1].kind != Item::kNumber ||
            items[0].kind != Item::kNumber) {
            return fail<Rational>(error, "numbers and signs must alternate");
        }
        Rational next = items[i + 1].value;
        switch (items[i].op) {
            case kGlyphTimes:
                terms.back() = multiply(terms.back(), next);
                break;
            case kGlyphDivide:
                if (next.num == 0) return fail<Rational>(error, "division by 0");
                // Divides by multiplying with the reciprocal, so the result stays exact.
                terms.back() = multiply(terms.back(), make(next.den, next.num));
                break;
            default:
                signs.push_back(items[i].op);
                terms.push_back(next);
        }
    }
    Rational sum = terms[0];
    for (size_t i = 0; i < signs.size(); ++i) {
        // signs[i] stands before terms[i + 1]; there is always one term more than signs.
        sum = signs[i] == kGlyphPlus ? add(sum, terms[i + 1]) : subtract(sum, terms[i + 1]);
    }
    return sum;
}

}  // namespace

bool operator==(const Rational& a, const Rational& b) {
    return a.num == b.num && a.den == b.den;
}

std::string toString(const Rational& value) {
    // A whole value is written without its denominator: "3", but "7/2".
    if (value.den == 1) return std::to_string(value.num);
    return std::to_string(value.num) + "/" + std::to_string(value.den);
}

bool evaluateSides(const ProblemLine& line, Rational& left, Rational& right, std::string& error) {
    auto items = tokenize(line, error);
    if (!items) return false;
    size_t equals = 0, equalsCount = 0;
    for (size_t i = 0; i < items->size(); ++i) {
        if ((*items)[i].kind == Item::kEquals) {
            equals = i;
            ++equalsCount;
        }
    }
    if (equalsCount != 1) return failed(error, "an equation needs one equals sign");
    auto l = evaluate({items->begin(), items->begin() + equals}, error);
    // The right side is evaluated only if the left succeeded, so `error` keeps the message of the
    // first failure. An equals sign at either end leaves an empty side, which evaluate refuses.
    auto r = l ? evaluate({items->begin() + equals + 1, items->end()}, error) : std::nullopt;
    if (!l || !r) return false;
    // The results are stored only once both sides are known, so a failure leaves the caller's
    // values as they were.
    left = *l;
    right = *r;
    return true;
}
