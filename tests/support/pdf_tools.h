// SPDX-License-Identifier: GPL-3.0-or-later
// Reading PDFs back in tests with poppler's command-line tools: the text of a page on the
// printer's grid, the number and size of the pages.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

// The standard output of a shell command (its arguments quoted by the caller).
inline std::string commandOutput(const std::string& command) {
    std::string out;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

inline std::string quoted(const std::filesystem::path& p) {
    std::string out = "'";
    out += p.string();
    out += '\'';
    return out;
}

// One field of pdfinfo ("Pages", "Page size", ...), its value as printed.
inline std::string pdfInfo(const std::filesystem::path& pdf, const std::string& field) {
    std::istringstream in(commandOutput("pdfinfo " + quoted(pdf) + " 2>/dev/null"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field + ":", 0) != 0) continue;
        const size_t value = line.find_first_not_of(' ', field.size() + 1);
        return value == std::string::npos ? "" : line.substr(value);
    }
    return "";
}

inline int pdfPageCount(const std::filesystem::path& pdf) {
    const std::string pages = pdfInfo(pdf, "Pages");
    return pages.empty() ? -1 : std::stoi(pages);
}

// The page's width and height in PDF units, from pdfinfo's "Page size" (0 when unreadable).
inline std::pair<double, double> pdfPageSize(const std::filesystem::path& pdf) {
    const std::string size = pdfInfo(pdf, "Page size");
    double w = 0, h = 0;
    if (std::sscanf(size.c_str(), "%lf x %lf", &w, &h) != 2) return {0, 0};
    return {w, h};
}

// Page `page` (from 1) of a text printout read back as the line printer's text: each word
// pdftotext finds is put at the column and line of the printer's grid where it stands (80
// columns at 10 an inch and 66 lines at 6 an inch, scaled alike to fit inside half-inch margins
// and centred), so that blanks, indentation and empty lines count. Lines end with "\n",
// trailing blanks and trailing empty lines are dropped, as in the printer's ".txt".
inline std::string pdfPageText(const std::filesystem::path& pdf, int page) {
    const auto [width, height] = pdfPageSize(pdf);
    const double scale = std::min({1.0, (width - 72) / 576, (height - 72) / 792});
    const double cell = 7.2 * scale, pitch = 12 * scale;
    const double left = (width - 80 * cell) / 2, top = (height - 66 * pitch) / 2;
    const std::string n = std::to_string(page);
    const std::string html =
        commandOutput("pdftotext -bbox -f " + n + " -l " + n + " " + quoted(pdf) + " -");
    std::vector<std::string> lines;
    for (size_t at = html.find("<word "); at != std::string::npos;
         at = html.find("<word ", at + 1)) {
        const size_t close = html.find('>', at), end = html.find("</word>", at);
        if (close == std::string::npos || end == std::string::npos) break;
        const std::string tag = html.substr(at, close - at);
        auto number = [&](const char* name) {
            const size_t p = tag.find(std::string(name) + "=\"");
            return p == std::string::npos ? 0.0
                                          : std::atof(tag.c_str() + p + std::strlen(name) + 2);
        };
        std::string word = html.substr(close + 1, end - close - 1);
        for (const auto& [entity, c] : {std::pair<std::string, char>{"&amp;", '&'},
                                        {"&lt;", '<'},
                                        {"&gt;", '>'},
                                        {"&quot;", '"'}}) {
            for (size_t p = word.find(entity); p != std::string::npos; p = word.find(entity, p))
                word.replace(p, entity.size(), 1, c);
        }
        // The glyph box starts a little above the line's top (the font's ascent).
        const auto line = static_cast<size_t>(std::lround((number("yMin") - top) / pitch));
        const auto column = static_cast<size_t>(std::lround((number("xMin") - left) / cell));
        if (lines.size() <= line) lines.resize(line + 1);
        std::string& text = lines[line];
        if (text.size() < column + word.size()) text.resize(column + word.size(), ' ');
        text.replace(column, word.size(), word);
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

}  // namespace test_support
