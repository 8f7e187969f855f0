// SPDX-License-Identifier: GPL-3.0-or-later
// The class report laid out on the platform's document: a title, lines, line charts two
// abreast and tables flowed down the page, continued on further pages under the same title.
// Black ink and greys only, so that it reads alike on any printer.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "core/translate.h"
#include "platform/pc_charset.h"
#include "results/report_document.h"

namespace {

using plat::Document;
using plat::DocumentFont;
using plat::DocumentPoint;

constexpr double kMargin = 48;
constexpr double kTitleSize = 17, kTextSize = 10, kTableSize = 8.5, kSmallSize = 6.5;
constexpr double kLineGap = 14, kSmallLineGap = 9;
constexpr double kRowHeight = 12.5;
constexpr double kChartHeight = 190, kChartGap = 18;
constexpr double kLabelSpace = 64;  // under a chart's plot, for the slanted labels
constexpr double kFooterSpace = 26;
constexpr double kBlack = 0, kGridGrey = 0.75, kBandGrey = 0.9;

// The text cut (at a character boundary) with an ellipsis so that it fits the width.
std::string fitted(Document& pages, DocumentFont font, std::string text, double width) {
    if (pages.textWidth(text, font) <= width) return text;
    while (!text.empty() && pages.textWidth(text + "\u2026", font) > width) {
        text.pop_back();
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
            text.pop_back();
        if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0xC0) text.pop_back();
    }
    return text + "\u2026";
}

void rule(Document& pages, double left, double right, double y, double width, double grey) {
    const DocumentPoint ends[] = {{left, y}, {right, y}};
    pages.line(ends, width, grey);
}

std::string axisNumber(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", v);
    return text;
}

// The words of a text in lines no wider than `width` (a word wider than that is a line of its
// own, cut where it is drawn).
std::vector<std::string> wrapped(Document& pages, DocumentFont font, const std::string& text,
                                 double width) {
    if (pages.textWidth(text, font) <= width) return {text};  // as written, blanks and all
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, end - at);
        at = end + 1;
        if (word.empty()) continue;
        const std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && pages.textWidth(longer, font) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::string valueWithUnit(const ReportChart& c, double value) {
    return axisNumber(value) + (c.unit == "%" ? " %" : " " + c.unit);
}

// A step of 1, 2 or 5 times a power of ten that cuts the range into about four parts.
double niceStep(double range) {
    if (range <= 0) return 1;
    const double raw = range / 4;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 5.0, 10.0}) {
        if (raw <= m * power) return m * power;
    }
    return 10 * power;
}

class ReportWriter {
public:
    ReportWriter(Document& pages, const ReportDocument& doc) : pages_(pages), doc_(doc) {}

    void write() {
        for (const ReportPage& p : doc_.pages) writePage(p);
    }

private:
    double right() const { return pages_.pageWidth() - kMargin; }
    double contentWidth() const { return pages_.pageWidth() - 2 * kMargin; }
    double bottom() const { return pages_.pageHeight() - kMargin - kFooterSpace; }

    // A text cut to fit the width.
    void fittedText(double x, double y, const std::string& text, DocumentFont font, double width) {
        pages_.text(x, y, fitted(pages_, font, text, width), font);
    }

    void startSheet(const ReportPage& p, bool continued) {
        ++sheet_;
        y_ = kMargin + kTitleSize;
        // TRANSLATORS: class report, a page's title on its further sheets
        const std::string format = plat::pcTextToUtf8(tr("%s (continued)"));
        const std::string title =
            continued ? formatMessage(format.c_str(), p.title.c_str()) : p.title;
        fittedText(kMargin, y_, title, {kTitleSize, true}, contentWidth());
        rule(pages_, kMargin, right(), y_ + 6, 1.2, kBlack);
        y_ += 12;
    }
    void endSheet() {
        const DocumentFont font{kSmallSize + 1};
        const double y = pages_.pageHeight() - kMargin + 4;
        pages_.text(kMargin, y, doc_.footer, font);
        // TRANSLATORS: class report, the number of a sheet at its foot
        const std::string number = formatMessage(plat::pcTextToUtf8(tr("Page %d")).c_str(), sheet_);
        pages_.text(right() - pages_.textWidth(number, font), y, number, font);
        pages_.endPage();
    }
    // Room for `height` more on this sheet, or a new sheet of the same page.
    void need(const ReportPage& p, double height) {
        if (y_ + height <= bottom()) return;
        endSheet();
        startSheet(p, true);
    }

    void writePage(const ReportPage& p) {
        startSheet(p, false);
        for (const std::string& text : p.lines) {
            for (const std::string& line : wrapped(pages_, {kTextSize}, text, contentWidth())) {
                need(p, kLineGap);
                y_ += kLineGap;
                fittedText(kMargin, y_, line, {kTextSize}, contentWidth());
            }
        }
        y_ += 8;
        drawCharts(p);
        drawSinglePoints(p);
        for (const ReportTable& t : p.tables) drawTable(p, t);
        endSheet();
    }

    // The charts of more than one point, two abreast.
    void drawCharts(const ReportPage& p) {
        std::vector<const ReportChart*> charts;
        for (const ReportChart& c : p.charts) {
            if (c.values.size() > 1) charts.push_back(&c);
        }
        const double chartWidth = (contentWidth() - kChartGap) / 2;
        for (size_t i = 0; i < charts.size(); i += 2) {
            need(p, kChartHeight + kChartGap);
            for (size_t j = i; j < std::min(charts.size(), i + 2); ++j) {
                drawChart(*charts[j], kMargin + (j - i) * (chartWidth + kChartGap), y_, chartWidth,
                          kChartHeight);
            }
            y_ += kChartHeight + kChartGap;
        }
    }

    // A chart of one point would fill a chart's place for one value: it is a line instead, the
    // point with its value, the chart's title and the point's label.
    void drawSinglePoints(const ReportPage& p) {
        const DocumentFont font{kTableSize}, bold{kTableSize, true};
        double valueWidth = 0;
        for (const ReportChart& c : p.charts) {
            if (c.values.size() == 1)
                valueWidth =
                    std::max(valueWidth, pages_.textWidth(valueWithUnit(c, c.values[0]), bold));
        }
        const double titleX = kMargin + 12 + std::min(valueWidth, contentWidth() / 4) + 10;
        bool first = true;
        for (const ReportChart& c : p.charts) {
            if (c.values.size() != 1) continue;
            need(p, kRowHeight + (first ? kLineGap : 0));
            if (first) {
                y_ += kLineGap;
                // TRANSLATORS: class report, over the scores of what was played only once
                fittedText(kMargin, y_, plat::pcTextToUtf8(tr("Played once")), {kTextSize, true},
                           contentWidth());
                first = false;
            }
            y_ += kRowHeight;
            pages_.pointMark(kMargin + 4, y_ - 6.5, 2.3, 1);
            fittedText(kMargin + 12, y_ - 3.5, valueWithUnit(c, c.values.front()), bold,
                       titleX - kMargin - 22);
            const std::string label = c.labels.empty() ? "" : c.labels.front();
            const double labelWidth = pages_.textWidth(label, font);
            fittedText(titleX, y_ - 3.5, c.title, font, right() - titleX - labelWidth - 12);
            pages_.text(right() - labelWidth, y_ - 3.5, label, font);
        }
        if (!first) y_ += 4;
    }

    // ---------------------------------------------------------------------------------------
    // Tables

    std::vector<double> columnLefts(const ReportTable& t) const {
        std::vector<double> lefts;
        double total = 0;
        for (size_t c = 0; c < t.headings.size(); ++c)
            total += c < t.widths.size() ? t.widths[c] : 1;
        double x = kMargin;
        for (size_t c = 0; c <= t.headings.size(); ++c) {
            lefts.push_back(x);
            if (c < t.headings.size())
                x += contentWidth() * (c < t.widths.size() ? t.widths[c] : 1) / total;
        }
        return lefts;
    }

    void drawCells(const ReportTable& t, const std::vector<std::string>& cells, bool bold) {
        const std::vector<double> lefts = columnLefts(t);
        const DocumentFont font{kTableSize, bold};
        for (size_t c = 0; c < t.headings.size() && c < cells.size(); ++c) {
            const double width = lefts[c + 1] - lefts[c] - 6;
            const std::string text = fitted(pages_, font, cells[c], width);
            const bool number = c < t.numbers.size() && t.numbers[c];
            const double x =
                number ? lefts[c + 1] - 6 - pages_.textWidth(text, font) : lefts[c] + 3;
            pages_.text(x, y_ - 3.5, text, font);
        }
    }

    void drawHeadings(const ReportTable& t) {
        y_ += kRowHeight;
        drawCells(t, t.headings, true);
        rule(pages_, kMargin, right(), y_ + 0.5, 0.8, kBlack);
    }

    void drawTable(const ReportPage& p, const ReportTable& t) {
        need(p, kLineGap + 3 * kRowHeight);
        y_ += kLineGap + 6;
        fittedText(kMargin, y_, t.caption, {kTextSize, true}, contentWidth());
        drawHeadings(t);
        if (t.rows.empty()) {
            y_ += kRowHeight;
            // TRANSLATORS: class report, an empty table
            pages_.text(kMargin + 3, y_ - 3.5, plat::pcTextToUtf8(tr("None.")), {kTableSize});
        }
        for (size_t r = 0; r < t.rows.size(); ++r) {
            if (y_ + kRowHeight > bottom()) {
                need(p, kRowHeight * 2);
                drawHeadings(t);
            }
            y_ += kRowHeight;
            if (r % 2 == 1) {  // every other row on a light grey band
                pages_.box(kMargin, y_ - kRowHeight + 1, contentWidth(), kRowHeight, kBandGrey);
            }
            drawCells(t, t.rows[r], false);
        }
        y_ += 4;
        drawNote(p, t.note);
    }

    void drawNote(const ReportPage& p, const std::string& note) {
        if (note.empty()) return;
        const DocumentFont font{kSmallSize + 0.5};
        for (const std::string& line : wrapped(pages_, font, note, contentWidth())) {
            need(p, kSmallLineGap);
            y_ += kSmallLineGap;
            fittedText(kMargin, y_, line, font, contentWidth());
        }
    }

    // ---------------------------------------------------------------------------------------
    // Charts

    void drawChart(const ReportChart& c, double x, double y, double w, double h) {
        fittedText(x, y + 9, c.title, {kTableSize, true}, w);
        double low = 0, high = c.top;
        for (const double v : c.values) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
        const double step = niceStep(high - low);
        low = std::floor(low / step) * step;
        high = std::max(low + step, std::ceil(high / step) * step);
        // The value axis's numbers stand left of the plot, inside the chart's place.
        const DocumentFont small{kSmallSize};
        double widest = 0;
        for (double v = low; v <= high + step / 2; v += step)
            widest = std::max(widest, pages_.textWidth(axisNumber(v), small));
        const double left = x + std::max(30.0, widest + 6), top = y + 22;
        const double plotW = x + w - 8 - left, plotH = h - 22 - kLabelSpace;
        auto yOf = [&](double v) { return top + plotH - (v - low) / (high - low) * plotH; };
        // Value axis: grid lines in light grey, numbers and the unit in black.
        for (double v = low; v <= high + step / 2; v += step) {
            rule(pages_, left, left + plotW, yOf(v), 0.4, kGridGrey);
            const std::string n = axisNumber(v);
            pages_.text(left - 3 - pages_.textWidth(n, small), yOf(v) + 2.2, n, small);
        }
        pages_.text(x, top - 4, c.unit, small);
        const DocumentPoint axes[] = {
            {left, top}, {left, top + plotH}, {left + plotW, top + plotH}};
        pages_.line(axes, 0.8);
        const size_t n = c.values.size();
        auto xOf = [&](size_t i) {
            return n <= 1 ? left + plotW / 2 : left + 8 + (plotW - 16) * i / (n - 1);
        };
        drawSeries(c, xOf, yOf);
        drawAxisLabels(c, xOf, top + plotH, x, y + h);
    }

    template <typename XOf, typename YOf>
    void drawSeries(const ReportChart& c, XOf xOf, YOf yOf) {
        const size_t n = c.values.size();
        std::vector<DocumentPoint> points;
        for (size_t i = 0; i < n; ++i) points.push_back({xOf(i), yOf(c.values[i])});
        pages_.line(points, 1.3);
        const DocumentFont small{kSmallSize};
        for (size_t i = 0; i < n; ++i) {
            pages_.pointMark(xOf(i), yOf(c.values[i]), 2.3, 1);
            if (n <= 16) {  // the values themselves while there is room for them
                const std::string v = axisNumber(c.values[i]);
                pages_.text(xOf(i) - pages_.textWidth(v, small) / 2, yOf(c.values[i]) - 4.5, v,
                            small);
            }
        }
    }

    // The points' labels (the rounds' dates) slanted under the axis, each ending under its
    // point, so that none reaches out of the chart's place (from `chartLeft` down to
    // `chartBottom`); every k-th when crowded.
    template <typename XOf>
    void drawAxisLabels(const ReportChart& c, XOf xOf, double axisY, double chartLeft,
                        double chartBottom) {
        const size_t n = c.labels.size();
        const size_t every = std::max<size_t>(1, (n + 11) / 12);
        const DocumentFont small{kSmallSize};
        const double slant = std::numbers::sqrt2 / 2;  // cosine and sine of the 45 degrees
        const double top = axisY + 6;
        for (size_t i = 0; i < n; i += every) {
            const double tickX = xOf(i);
            const DocumentPoint tick[] = {{tickX, axisY}, {tickX, axisY + 3}};
            pages_.line(tick, 0.6);
            // A glyph's height reaches a little to the left of the slanted baseline.
            const double room = std::min(tickX - chartLeft - kSmallSize, chartBottom - top) / slant;
            const std::string label = fitted(pages_, small, c.labels[i], room);
            const double length = pages_.textWidth(label, small) * slant;
            pages_.text(tickX - length, top + length, label, small, -std::numbers::pi / 4);
        }
    }

    Document& pages_;
    const ReportDocument& doc_;
    double y_ = 0;
    int sheet_ = 0;
};

}  // namespace

void drawReport(const ReportDocument& report, Document& pages) {
    ReportWriter(pages, report).write();
}
