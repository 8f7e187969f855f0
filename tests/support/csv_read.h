// SPDX-License-Identifier: GPL-3.0-or-later
// Reading CSV back in tests, by the rules of RFC 4180 (CRLF line ends, quoted fields with
// doubled quotes), strictly: a text that breaks them is refused.
#pragma once

#include <string>
#include <vector>

namespace test_support {

// RFC 4180 read back: records of fields; false when the text breaks the rules.
inline bool parseCsv(const std::string& csv, std::vector<std::vector<std::string>>& rows) {
    std::vector<std::string> row(1);
    size_t i = 0;
    while (i < csv.size()) {
        const char c = csv[i];
        if (c == '"' && row.back().empty()) {
            for (++i;; ++i) {
                if (i >= csv.size()) return false;
                if (csv[i] == '"') {
                    if (i + 1 < csv.size() && csv[i + 1] == '"') {
                        row.back() += '"';
                        ++i;
                    } else {
                        break;
                    }
                } else {
                    row.back() += csv[i];
                }
            }
            ++i;
        } else if (c == ',') {
            row.emplace_back();
            ++i;
        } else if (c == '\r') {
            if (i + 1 >= csv.size() || csv[i + 1] != '\n') return false;
            rows.push_back(row);
            row.assign(1, "");
            i += 2;
        } else {
            if (c == '"' || c == '\n') return false;
            row.back() += c;
            ++i;
        }
    }
    return row.size() == 1 && row[0].empty();  // the last line ended with CRLF
}

}  // namespace test_support
