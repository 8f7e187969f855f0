// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and evaluating a plural rule by recursive descent, with the depth of nesting bounded
// so that a hostile header cannot exhaust the stack.
#include "core/plural_rule.h"

#include <charconv>
#include <optional>

namespace {

using Op = PluralRule::Op;
using Node = PluralRule::Node;

// Depths 0 to 40 are accepted; a parenthesis, a "!" or a branch of "?:" adds one.
constexpr int kMaxDepth = 40;
constexpr unsigned long kMaxForms = 32;
// Real rules have a few dozen nodes; the bound also bounds the evaluation's depth.
constexpr size_t kMaxNodes = 200;

// One method per precedence level, from choice, which binds loosest, down to primary. Each returns
// the index of the node it built, or -1, which travels up through the callers. Nodes pushed before
// a failure stay in the vector, so it is of use only when whole succeeds.
class Parser {
public:
    Parser(std::string_view text, std::vector<Node>& nodes) : text_(text), nodes_(nodes) {}

    // The whole text as one expression (a node index), or -1.
    int whole() {
        // Text left over fails the rule: "n 1" parses n, then stops before the 1.
        const int root = choice(0);
        skipBlanks();
        return at_ == text_.size() ? root : -1;
    }

private:
    void skipBlanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
    }
    // Skips blanks even when the token doesn't match; otherwise the position moves only on a
    // match.
    bool take(std::string_view token) {
        skipBlanks();
        if (text_.substr(at_, token.size()) != token) return false;
        at_ += token.size();
        return true;
    }
    // A new node over its operands; -1 when an operand failed or the rule grows too big.
    int add(Op op, int a = -1, int b = -1, int c = -1, unsigned long value = 0) {
        const int operands = op == Op::number || op == Op::n ? 0
                             : op == Op::negate              ? 1
                             : op == Op::choice              ? 3
                                                             : 2;
        // Operands are added before the node that uses them, so their indices are always lower
        // than its own. Evaluation therefore can't run in a circle.
        if ((operands > 0 && a < 0) || (operands > 1 && b < 0) || (operands > 2 && c < 0) ||
            nodes_.size() >= kMaxNodes)
            return -1;
        nodes_.push_back(Node{op, value, a, b, c});
        return int(nodes_.size()) - 1;
    }

    int choice(int depth) {
        if (depth > kMaxDepth) return -1;
        const int test = either(depth);
        // Without a "?" this is just the inner expression, or its -1.
        if (test < 0 || !take("?")) return test;
        const int yes = choice(depth + 1);
        if (yes < 0 || !take(":")) return -1;
        // Parsing the last branch as a choice groups to the right: "n==1 ? 0 : n==2 ? 1 : 2" tests
        // n==2 only when n==1 is false.
        return add(Op::choice, test, yes, choice(depth + 1));
    }

    struct Binary {
        std::string_view token;
        Op op;
    };
    // One level of left-associative operators over the next level down.
    template <size_t N>
    int level(int depth, const Binary (&ops)[N], int (Parser::*next)(int)) {
        int left = (this->*next)(depth);
        while (left >= 0) {
            const Binary* found = nullptr;
            // The first token that matches wins, and once one is found no further take may run, as
            // it would consume more text.
            for (const Binary& o : ops) {
                if (!found && take(o.token)) found = &o;
            }
            if (!found) break;
            // The result becomes the next left operand, so 9-3-2 is (9-3)-2 = 4. A failed right
            // operand makes left -1 and ends the loop.
            left = add(found->op, left, (this->*next)(depth));
        }
        return left;
    }

    int either(int depth) {
        static constexpr Binary ops[] = {{"||", Op::either}};
        return level(depth, ops, &Parser::both);
    }
    int both(int depth) {
        static constexpr Binary ops[] = {{"&&", Op::both}};
        return level(depth, ops, &Parser::equality);
    }
    int equality(int depth) {
        static constexpr Binary ops[] = {{"==", Op::equal}, {"!=", Op::notEqual}};
        return level(depth, ops, &Parser::relation);
    }
    int relation(int depth) {
        // The two-character tokens must come first: "<" would match the start of "<=" and leave a
        // "=" that no operand begins with.
        static constexpr Binary ops[] = {{"<=", Op::lessOrEqual},
                                         {">=", Op::greaterOrEqual},
                                         {"<", Op::less},
                                         {">", Op::greater}};
        return level(depth, ops, &Parser::sum);
    }
    int sum(int depth) {
        static constexpr Binary ops[] = {{"+", Op::add}, {"-", Op::subtract}};
        return level(depth, ops, &Parser::product);
    }
    int product(int depth) {
        static constexpr Binary ops[] = {
            {"*", Op::multiply}, {"/", Op::divide}, {"%", Op::remainder}};
        return level(depth, ops, &Parser::unary);
    }
    int unary(int depth) {
        // A run of "!" recurses here without passing through choice, so it needs its own depth
        // check.
        if (depth > kMaxDepth) return -1;
        // "!=" is never a negation here: equality takes it before a new operand starts.
        if (take("!")) return add(Op::negate, unary(depth + 1));
        return primary(depth);
    }
    int primary(int depth) {
        if (take("n")) return add(Op::n);
        if (take("(")) {
            const int inside = choice(depth + 1);
            return inside >= 0 && take(")") ? inside : -1;
        }
        skipBlanks();
        unsigned long value = 0;
        const char* begin = text_.data() + at_;
        // from_chars accepts neither leading blanks nor a plus sign, and a number too big for
        // unsigned long fails the rule.
        const auto [end, ec] = std::from_chars(begin, text_.data() + text_.size(), value);
        if (ec != std::errc() || end == begin) return -1;
        at_ += size_t(end - begin);
        return add(Op::number, -1, -1, -1, value);
    }

    std::string_view text_;
    size_t at_ = 0;
    std::vector<Node>& nodes_;
};

// The value of node i for count n; nullopt on a division by zero.
std::optional<unsigned long> evaluate(const std::vector<Node>& nodes, int i, unsigned long n) {
    const Node& node = nodes[size_t(i)];
    if (node.op == Op::number) return node.value;
    if (node.op == Op::n) return n;
    const std::optional<unsigned long> a = evaluate(nodes, node.a, n);
    if (!a) return std::nullopt;
    if (node.op == Op::negate) return *a == 0;
    // Only the chosen branch is evaluated, so "n ? 10/n : 0" gives 0 for n = 0 instead of failing.
    if (node.op == Op::choice) return evaluate(nodes, *a ? node.b : node.c, n);
    // As in C, a left side that settles the result leaves the right side unevaluated, and with it
    // any division by zero there.
    if (node.op == Op::both && !*a) return 0;
    if (node.op == Op::either && *a) return 1;
    const std::optional<unsigned long> b = evaluate(nodes, node.b, n);
    if (!b) return std::nullopt;
    switch (node.op) {
        case Op::multiply:
            return *a * *b;
        case Op::divide:
            return *b == 0 ? std::nullopt : std::optional(*a / *b);
        case Op::remainder:
            return *b == 0 ? std::nullopt : std::optional(*a % *b);
        case Op::add:
            return *a + *b;
        case Op::subtract:
            // Unsigned, so it wraps: for n = 0, n-1 is the largest unsigned long, and n-1 < 3 is
            // false.
            return *a - *b;
        case Op::less:
            return *a < *b;
        case Op::greater:
            return *a > *b;
        case Op::lessOrEqual:
            return *a <= *b;
        case Op::greaterOrEqual:
            return *a >= *b;
        case Op::equal:
            return *a == *b;
        case Op::notEqual:
            return *a != *b;
        case Op::both:
        case Op::either:
            // The left side has not settled the result here, so the right side alone decides it.
            return *b != 0;
        default:
            return std::nullopt;
    }
}

std::optional<unsigned long> formCount(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    unsigned long count = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), count);
    // The number must fill the trimmed text: "2x" and an empty text are refused, as are 0 and 33.
    if (ec != std::errc() || end != text.data() + text.size() || count < 1 || count > kMaxForms)
        return std::nullopt;
    return count;
}

}  // namespace

PluralRule PluralRule::parse(std::string_view nplurals, std::string_view expression) {
    PluralRule rule;
    const std::optional<unsigned long> forms = formCount(nplurals);
    // An early return leaves the rule as constructed; its members are set only once both texts
    // have been read.
    if (!forms) return rule;
    std::vector<Node> nodes;
    const int root = Parser(expression, nodes).whole();
    if (root < 0) return rule;
    rule.root_ = root;
    rule.nodes_ = std::move(nodes);
    rule.forms_ = *forms;
    return rule;
}

unsigned long PluralRule::formFor(unsigned long n) const {
    const unsigned long english = n != 1;
    // Must precede evaluate, which would index an empty vector with root_ 0.
    if (nodes_.empty()) return english;
    // With "n%10==1 ? 0 : 1", 21 gives remainder 1 and so form 0, where English would give 1.
    const std::optional<unsigned long> form = evaluate(nodes_, root_, n);
    if (!form) return english;
    return *form < forms_ ? *form : english;
}
