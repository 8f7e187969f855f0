// SPDX-License-Identifier: GPL-3.0-or-later
// Platform-internal: the papers printouts and reports are laid out for.
#pragma once

#include <string_view>

namespace plat::detail {

struct PageSize {
    double width = 0;  // PDF units (1/72 inch)
    double height = 0;
};

// A paper by the name libpaper and the `paper` setting give it ("a4", "letter", "legal",
// "a5", ...) and its size.
struct Paper {
    std::string_view name;
    PageSize size;
    bool operator==(const Paper& other) const { return name == other.name; }
    static const Paper a4, letter;
};

// The paper of a name (any case: "A4" is a4); false for a name no paper has.
bool paperFromName(std::string_view name, Paper& paper);
// The system's paper as every program that uses libpaper finds it: the PAPERSIZE variable,
// else the first word of the file PAPERCONF names, else of /etc/papersize (lines starting with
// "#" are comments). False when none of them names a paper.
bool systemPaper(Paper& paper);
// The paper of the locale (LC_ALL, LC_PAPER or LANG, the first one set): US Letter for the
// countries of North and Central America and the Philippines that use it, else A4.
Paper paperFromLocale();

inline PageSize pageSize(const Paper& paper) {
    return paper.size;
}

}  // namespace plat::detail
