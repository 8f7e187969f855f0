// SPDX-License-Identifier: GPL-3.0-or-later
// A small reader of printf placeholders: %[N$][flags][width][.precision][length]conversion.
#include "core/message_format.h"

#include <cctype>
#include <cstring>

namespace {

constexpr size_t kMaxPosition = 99;

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// "N$" at `at` (moving past it): N, or 0 when there is none there.
size_t position(std::string_view f, size_t& at) {
    size_t end = at, n = 0;
    while (end < f.size() && isDigit(f[end]) && n <= kMaxPosition)
        n = n * 10 + size_t(f[end++] - '0');
    if (end == at || end >= f.size() || f[end] != '$') return 0;
    at = end + 1;
    return n;
}

// The kind of argument a conversion with a length modifier takes; 0: none (%%, %m), '?': a
// placeholder printf must not get, ' ': not a conversion at all.
char kindOf(std::string_view length, char conversion) {
    if (conversion == 'n') return '?';
    if (conversion == '%' || conversion == 'm') return length.empty() ? 0 : ' ';
    if (std::strchr("diouxXc", conversion)) {
        if (conversion == 'c') return length == "l" ? 'w' : length.empty() ? 'i' : ' ';
        if (length.empty() || length == "h" || length == "hh") return 'i';
        if (length == "l") return 'l';
        if (length == "ll" || length == "q" || length == "L") return 'q';
        return length == "z" || length == "j" || length == "t" ? 'z' : ' ';
    }
    if (std::strchr("fFeEgGaA", conversion))
        return length == "L" ? 'F' : length.size() < 2 ? 'f' : ' ';
    if (conversion == 's') return length == "l" ? 'S' : length.empty() ? 's' : ' ';
    if (conversion == 'p') return length.empty() ? 'p' : ' ';
    if (conversion == 'C') return length.empty() ? 'w' : ' ';
    if (conversion == 'S') return length.empty() ? 'S' : ' ';
    return ' ';
}

struct Arguments {
    std::string byPosition;  // '\0' where no placeholder names the position
    bool positional = false, sequential = false, fault = false;

    void take(size_t at, char kind) {
        if (at == 0 || at > kMaxPosition) {
            fault = true;
            return;
        }
        if (byPosition.size() < at) byPosition.resize(at, '\0');
        char& slot = byPosition[at - 1];
        if (slot != '\0' && slot != kind) fault = true;  // one argument read as two kinds
        slot = kind;
    }
};

// One placeholder starting after its '%' at `at` (which moves past it).
void readPlaceholder(std::string_view f, size_t& at, Arguments& args, size_t& next) {
    const size_t start = at;
    const size_t explicitPosition = position(f, at);
    while (at < f.size() && std::strchr("-+ #0'I", f[at])) ++at;
    bool star = false;
    // A width or precision from an argument ("*", or "*N$" by position, which is refused).
    const auto takeStar = [&] {
        if (at >= f.size() || f[at] != '*') return;
        star = true;
        ++at;
        if (position(f, at)) args.fault = true;
    };
    takeStar();
    while (at < f.size() && isDigit(f[at])) ++at;
    if (at < f.size() && f[at] == '.') {
        ++at;
        takeStar();
        while (at < f.size() && isDigit(f[at])) ++at;
    }
    if (args.fault) return;
    const size_t lengthStart = at;
    while (at < f.size() && std::strchr("hlqLjzt", f[at])) ++at;
    if (at >= f.size()) return;  // a '%' at the end takes nothing
    const char kind = kindOf(f.substr(lengthStart, at - lengthStart), f[at]);
    ++at;
    if (kind == ' ') {
        at = start;  // printf prints it as it is
        return;
    }
    if (kind == 0) return;
    if (kind == '?' || (star && explicitPosition)) {
        args.fault = true;
        return;
    }
    if (explicitPosition) {
        args.positional = true;
        args.take(explicitPosition, kind);
        return;
    }
    args.sequential = true;
    if (star) args.take(++next, 'i');
    args.take(++next, kind);
}

}  // namespace

std::optional<std::string> formatArguments(std::string_view format) {
    Arguments args;
    size_t next = 0;
    for (size_t at = 0; at < format.size();) {
        if (format[at++] == '%') readPlaceholder(format, at, args, next);
    }
    if (args.fault || (args.positional && args.sequential)) return std::nullopt;
    if (args.byPosition.find('\0') != std::string::npos) return std::nullopt;
    return args.byPosition;
}

bool translationFitsFormat(std::string_view english, std::string_view translation) {
    const std::optional<std::string> wanted = formatArguments(translation);
    if (!wanted) return false;
    if (wanted->empty()) return true;
    const std::optional<std::string> given = formatArguments(english);
    return given && given->compare(0, wanted->size(), *wanted) == 0;
}
