// SPDX-License-Identifier: GPL-3.0-or-later
// A catalog's plural rule: which of its forms a count takes, from the header's
// "Plural-Forms: nplurals=N; plural=EXPR;". EXPR is the C expression subset gettext uses
// (n, numbers, parentheses, ! * / % + - < > <= >= == != && || ?:), in unsigned arithmetic.
// A rule that cannot be read, and a count it divides by zero for, take English's n != 1.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

class PluralRule {
public:
    // English's rule: two forms, n != 1.
    PluralRule() = default;
    // The rule of a header's texts; English's when either is damaged.
    static PluralRule parse(std::string_view nplurals, std::string_view expression);

    // The form a count takes: 0 .. forms() - 1.
    unsigned long formFor(unsigned long n) const;
    unsigned long forms() const { return forms_; }

    enum class Op : uint8_t {
        number,
        n,
        negate,
        multiply,
        divide,
        remainder,
        add,
        subtract,
        less,
        greater,
        lessOrEqual,
        greaterOrEqual,
        equal,
        notEqual,
        both,
        either,
        choice
    };
    struct Node {
        Op op;
        unsigned long value;  // a number's
        int a, b, c;          // operands: indices into nodes_
    };

private:
    std::vector<Node> nodes_;  // empty: English's rule
    int root_ = 0;
    unsigned long forms_ = 2;
};
