// SPDX-License-Identifier: GPL-3.0-or-later
// The papers of printouts and reports: by name, the system's, the locale's, and their sizes.
//
// The system's paper is found as libpaper finds it, from the same variable and files, without
// linking libpaper: Debian's libpaper1 is under the GPL version 2 only, which a program under
// the GPL version 3 or later cannot be combined with.
#include "platform/printer/paper.h"

#include <array>
#include <cstdlib>
#include <string>

#include "platform/dos/host_files.h"

namespace plat::detail {
namespace {

constexpr double kInch = 72.0;
constexpr double kMillimetre = kInch / 25.4;
constexpr size_t kMostPaperFileBytes = 4096;

constexpr Paper inches(std::string_view name, double width, double height) {
    return {name, {width * kInch, height * kInch}};
}
constexpr Paper millimetres(std::string_view name, double width, double height) {
    return {name, {width * kMillimetre, height * kMillimetre}};
}

// The papers by the names libpaper gives them.
constexpr std::array kPapers = {
    millimetres("a4", 210, 297),     inches("letter", 8.5, 11),      inches("legal", 8.5, 14),
    millimetres("a5", 148, 210),     millimetres("a3", 297, 420),    millimetres("b5", 176, 250),
    inches("executive", 7.25, 10.5), inches("halfletter", 5.5, 8.5), inches("statement", 5.5, 8.5),
    inches("note", 8.5, 11),         inches("tabloid", 11, 17),      inches("ledger", 17, 11),
    inches("11x17", 11, 17),         inches("10x14", 10, 14),        inches("folio", 8.5, 13),
    Paper{"quarto", {610, 780}},     inches("flsa", 8.5, 13),        inches("flse", 8.5, 13),
    millimetres("a0", 841, 1189),    millimetres("a1", 594, 841),    millimetres("a2", 420, 594),
    millimetres("a6", 105, 148),     millimetres("a7", 74, 105),     millimetres("a8", 52, 74),
    millimetres("a9", 37, 52),       millimetres("a10", 26, 37),     millimetres("b0", 1000, 1414),
    millimetres("b1", 707, 1000),    millimetres("b2", 500, 707),    millimetres("b3", 353, 500),
    millimetres("b4", 250, 353),     millimetres("b6", 125, 176),    millimetres("b7", 88, 125),
    millimetres("b8", 62, 88),       millimetres("b9", 44, 62),      millimetres("b10", 31, 44),
    millimetres("c5", 162, 229),     millimetres("dl", 110, 220),    inches("comm10", 4.125, 9.5),
    inches("monarch", 3.875, 7.5),   inches("archa", 9, 12),         inches("archb", 12, 18),
    inches("archc", 18, 24),         inches("archd", 24, 36),        inches("arche", 36, 48),
    inches("csheet", 17, 22),        inches("dsheet", 22, 34),       inches("esheet", 34, 44),
};

// The countries whose paper is US Letter (their locales' LC_PAPER).
constexpr const char* kLetterCountries[] = {"US", "CA", "MX", "PH", "CL", "CO", "CR",
                                            "GT", "NI", "PA", "PR", "SV", "VE", "DO"};

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The country of a locale name such as "en_US.UTF-8" or "fr_CA@euro".
std::string_view localeCountry(std::string_view locale) {
    const size_t underscore = locale.find('_');
    if (underscore == std::string_view::npos) return {};
    const std::string_view rest = locale.substr(underscore + 1);
    return rest.substr(0, rest.find_first_of(".@"));
}

// The first word of a paper file's first line that is neither blank nor a comment.
std::string firstWord(const std::string& text) {
    constexpr const char* kBlanks = " \t\r\f\v";
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = std::string_view(text).substr(start, end - start);
        const size_t word = line.find_first_not_of(kBlanks);
        if (word != std::string_view::npos && line[word] != '#') {
            const std::string_view rest = line.substr(word);
            return std::string(rest.substr(0, rest.find_first_of(kBlanks)));
        }
        start = end + 1;
    }
    return {};
}

}  // namespace

const Paper Paper::a4 = kPapers[0];
const Paper Paper::letter = kPapers[1];

bool paperFromName(std::string_view name, Paper& paper) {
    for (const Paper& p : kPapers) {
        if (sameLetters(p.name, name)) {
            paper = p;
            return true;
        }
    }
    return false;
}

bool systemPaper(Paper& paper) {
    const char* variable = std::getenv("PAPERSIZE");
    if (variable && *variable) return paperFromName(variable, paper);
    const char* named = std::getenv("PAPERCONF");
    const std::string file = named && *named ? named : "/etc/papersize";
    std::string text;
    if (readRegularFile(file, kMostPaperFileBytes, text) == HostRead::kMissing) return false;
    return paperFromName(firstWord(text), paper);
}

Paper paperFromLocale() {
    for (const char* variable : {"LC_ALL", "LC_PAPER", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        const std::string_view country = localeCountry(value);
        for (const char* letter : kLetterCountries) {
            if (country == letter) return Paper::letter;
        }
        return Paper::a4;
    }
    return Paper::a4;
}

}  // namespace plat::detail
