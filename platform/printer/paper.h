// Platform-internal: the papers printouts and reports are laid out for.
#pragma once

#include <string_view>

namespace plat::detail {

// The two papers a printout or a report is laid out for.
enum class Paper { a4, letter };
// The paper of a --paper value: "a4" or "letter".
bool paperFromName(std::string_view name, Paper& paper);
// The paper of the locale (LC_ALL, LC_PAPER or LANG, the first one set): US Letter for the
// countries of North and Central America and the Philippines that use it, else A4.
Paper paperFromLocale();

struct PageSize {
    double width = 0;  // PDF units (1/72 inch)
    double height = 0;
};

PageSize pageSize(Paper paper);

}  // namespace plat::detail
