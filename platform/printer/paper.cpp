// The papers of printouts and reports: by name, from the locale, and their sizes.
#include "platform/printer/paper.h"

#include <cstdlib>

namespace plat::detail {
namespace {

constexpr double kInch = 72.0;

// The countries whose paper is US Letter (their locales' LC_PAPER).
constexpr const char* kLetterCountries[] = {"US", "CA", "MX", "PH", "CL", "CO", "CR",
                                            "GT", "NI", "PA", "PR", "SV", "VE", "DO"};

// The country of a locale name such as "en_US.UTF-8" or "fr_CA@euro".
std::string_view localeCountry(std::string_view locale) {
    const size_t underscore = locale.find('_');
    if (underscore == std::string_view::npos) return {};
    const std::string_view rest = locale.substr(underscore + 1);
    return rest.substr(0, rest.find_first_of(".@"));
}

}  // namespace

bool paperFromName(std::string_view name, Paper& paper) {
    if (name == "a4") {
        paper = Paper::a4;
    } else if (name == "letter") {
        paper = Paper::letter;
    } else {
        return false;
    }
    return true;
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

PageSize pageSize(Paper paper) {
    return paper == Paper::letter ? PageSize{8.5 * kInch, 11 * kInch}
                                  : PageSize{210 / 25.4 * kInch, 297 / 25.4 * kInch};
}

}  // namespace plat::detail
