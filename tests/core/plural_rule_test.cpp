// SPDX-License-Identifier: GPL-3.0-or-later
// Plural rules as catalogs' headers give them: the languages' own, the operators one by one,
// and damaged or hostile rules, which take English's n != 1.
#include "core/plural_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct RuleCase {
    const char* nplurals;
    const char* plural;
    std::vector<unsigned long> forms;  // the form of n = 0, 1, 2, ...
};

TEST(PluralRule, LanguagesRulesGiveEachCountItsForm) {
    const RuleCase cases[] = {
        {"2", "(n > 1)", {0, 0, 1, 1}},   // French
        {"2", "(n != 1)", {1, 0, 1, 1}},  // Spanish, German
        {"1", "0", {0, 0, 0}},            // Japanese
        {"3",
         "n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2",
         {2, 0, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 1}},  // Russian
        {"6",
         "n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5",
         {0, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4}},  // Arabic
        {"5",
         "n==1 ? 0 : n==2 ? 1 : (n>2 && n<7) ? 2 :(n>6 && n<11) ? 3 : 4",
         {4, 0, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4}},                              // Irish
        {" 3 ", "(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2", {2, 0, 1, 1, 1, 2}},  // Czech
        {"2", "!(n == 1)", {1, 0, 1}},
        {"2", "(n * 3 - 3) / 3 + 1 > 1", {1, 0, 1, 1}},  // unsigned: 0 * 3 - 3 wraps
        {"2", "n <= 1 ? 0 : 1", {0, 0, 1}},
        {"2", "n >= 2", {0, 0, 1}},
        {"2", "n < 2 || n == 5 ? 0 : 1", {0, 0, 1, 1, 1, 0}},
        {"3", "n ? n == 1 ? 0 : 1 : 2", {2, 0, 1}},  // ?: nests to the right
    };
    for (const RuleCase& c : cases) {
        const PluralRule rule = PluralRule::parse(c.nplurals, c.plural);
        for (unsigned long n = 0; n < c.forms.size(); ++n)
            EXPECT_EQ(rule.formFor(n), c.forms[n]) << c.plural << " n=" << n;
    }
}

TEST(PluralRule, DamagedRulesAndZeroDivisorsTakeEnglishs) {
    const std::string deep = std::string(5000, '(') + "n" + std::string(5000, ')');
    std::string chain = "n";
    for (int i = 0; i < 100000; ++i) chain += "+n";
    const RuleCase cases[] = {
        {"2", "", {}},
        {"2", "n >", {}},
        {"2", "(n > 1", {}},
        {"2", "n > 1)", {}},
        {"2", "n ? 1", {}},
        {"2", "n => 1", {}},
        {"2", "m != 1", {}},
        {"2", "-n", {}},
        {"2", "99999999999999999999999999", {}},
        {"x", "n > 1", {}},
        {"0", "0", {}},
        {"1000", "0", {}},
        {"2", deep.c_str(), {}},
        {"2", chain.c_str(), {}},
        {"3", "n / (n - n)", {}},  // English's wherever it divides by zero...
        {"3", "2 % (n - n) + 1", {}},
        {"2", "n + 1", {}},  // ...and for a form past nplurals
    };
    for (const RuleCase& c : cases) {
        const PluralRule rule = PluralRule::parse(c.nplurals, c.plural);
        for (unsigned long n : {0ul, 1ul, 2ul}) {
            const unsigned long english = n != 1;
            EXPECT_EQ(rule.formFor(n), english)
                << std::string(c.plural).substr(0, 40) << " n=" << n;
        }
    }
    const PluralRule byCountLessOne = PluralRule::parse("3", "n / (n - 1)");
    EXPECT_EQ(byCountLessOne.formFor(1), 0ul);  // 1 / 0: English's form of one
    EXPECT_EQ(byCountLessOne.formFor(3), 1ul);  // 3 / 2
    EXPECT_EQ(byCountLessOne.formFor(2), 2ul);
}

}  // namespace
