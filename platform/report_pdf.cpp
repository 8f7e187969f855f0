// The class report drawn with cairo into a PDF: a title, lines, line charts two abreast and
// tables flowed down the page, continued on further pages under the same title. Black ink
// and greys only, so that it reads alike on any printer.
#include "platform/report_pdf.h"

#include <algorithm>
#include <cmath>

#include "platform/pdf_support.h"

namespace plat::detail {
namespace {

// Baselines and boxes are placed from these by plain addition. Flowing content stops at the page
// height minus kMargin and kFooterSpace (74), while the footer's baseline sits at the height minus
// 44, so changing either constant moves the two against each other.
constexpr const char* kFont = "DejaVu Sans";
constexpr double kMargin = 48;
constexpr double kTitleSize = 17, kTextSize = 10, kTableSize = 8.5, kSmallSize = 6.5;
constexpr double kLineGap = 14;
constexpr double kRowHeight = 12.5;
constexpr double kChartHeight = 190, kChartGap = 18;
constexpr double kFooterSpace = 26;

void setFont(cairo_t* cr, double size, bool bold = false) {
    selectFont(cr, kFont, bold);
    cairo_set_font_size(cr, size);
}

// Measures in whatever font and size the context holds, so setFont has to come first. The advance
// is how far the pen moves, trailing spaces included, not the width of the ink.
double textWidth(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    return e.x_advance;
}

// The text cut (at a character boundary) with an ellipsis so that it fits the width.
std::string fitted(cairo_t* cr, std::string text, double width) {
    if (textWidth(cr, text) <= width) return text;
    // An emptied text ends the loop, so a width too narrow even for the ellipsis still gets the
    // ellipsis alone.
    while (!text.empty() && textWidth(cr, text + "\u2026") > width) {
        text.pop_back();
        // Goes on past UTF-8 continuation bytes (10xxxxxx) to the lead byte, so that half a
        // character is never left: of C3 A9 the first pop takes A9 and the last one C3.
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
            text.pop_back();
        if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0xC0) text.pop_back();
    }
    return text + "\u2026";
}

void showAt(cairo_t* cr, double x, double y, const std::string& text) {
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
}

// A step of 1, 2 or 5 times a power of ten that cuts the range into about four parts.
double niceStep(double range) {
    // An empty range has no logarithm; any positive step serves, and drawChart then widens the
    // axis to one step.
    if (range <= 0) return 1;
    const double raw = range / 4;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    // Rounds the quarter up to the next nice number, so at most four steps cover the range: 80
    // gives 20 and a step of 20, while 100 gives 25 and a step of 50.
    for (const double m : {1.0, 2.0, 5.0, 10.0}) {
        if (raw <= m * power) return m * power;
    }
    return 10 * power;
}

std::string axisNumber(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", v);
    return text;
}

// Draws the document from top to bottom with one cursor, y_, which each block moves down by the
// height it used. Blocks ask need() for room before they draw; it closes a full sheet and opens
// the next with the same title. Each ReportPage starts on a fresh sheet. The context and the
// document are borrowed, so both must outlive the writer.
class ReportWriter {
public:
    ReportWriter(PdfDocument& pdf, PageSize page, const ReportDocument& doc)
        : cr_(pdf.context()), page_(page), doc_(doc) {}

    void write() {
        for (const ReportPage& p : doc_.pages) writePage(p);
    }

private:
    double right() const { return page_.width - kMargin; }
    double contentWidth() const { return page_.width - 2 * kMargin; }
    double bottom() const { return page_.height - kMargin - kFooterSpace; }

    // The title's baseline is at 65 and its rule at 71; y_ is left at 77, from where the content
    // flows.
    void startSheet(const ReportPage& p, bool continued) {
        ++sheet_;
        cairo_set_source_rgb(cr_, 0, 0, 0);
        setFont(cr_, kTitleSize, true);
        y_ = kMargin + kTitleSize;
        showAt(cr_, kMargin, y_,
               fitted(cr_, p.title + (continued ? " (continued)" : ""), contentWidth()));
        cairo_set_line_width(cr_, 1.2);
        cairo_move_to(cr_, kMargin, y_ + 6);
        cairo_line_to(cr_, right(), y_ + 6);
        cairo_stroke(cr_);
        y_ += 12;
    }
    // The footer has a fixed place below bottom(), so it does not depend on y_. cairo_show_page
    // then emits the sheet and begins a blank one.
    void endSheet() {
        cairo_set_source_rgb(cr_, 0, 0, 0);
        setFont(cr_, kSmallSize + 1);
        const double y = page_.height - kMargin + 4;
        showAt(cr_, kMargin, y, doc_.footer);
        const std::string number = "Page " + std::to_string(sheet_);
        showAt(cr_, right() - textWidth(cr_, number), y, number);
        cairo_show_page(cr_);
    }
    // Room for `height` more on this sheet, or a new sheet of the same page.
    void need(const ReportPage& p, double height) {
        // Breaks once at most: a height greater than an empty sheet's would run past bottom(), so
        // blocks ask for pieces that fit a sheet.
        if (y_ + height <= bottom()) return;
        endSheet();
        startSheet(p, true);
    }

    void writePage(const ReportPage& p) {
        startSheet(p, false);
        setFont(cr_, kTextSize);
        for (const std::string& line : p.lines) {
            need(p, kLineGap);
            y_ += kLineGap;
            showAt(cr_, kMargin, y_, fitted(cr_, line, contentWidth()));
        }
        y_ += 8;
        const double chartWidth = (contentWidth() - kChartGap) / 2;
        for (size_t i = 0; i < p.charts.size(); i += 2) {
            // Room is taken for the whole row before either chart is drawn, which keeps a pair on
            // one sheet. An odd last chart keeps its half width at the left.
            need(p, kChartHeight + kChartGap);
            for (size_t j = i; j < std::min(p.charts.size(), i + 2); ++j) {
                drawChart(p.charts[j], kMargin + (j - i) * (chartWidth + kChartGap), y_, chartWidth,
                          kChartHeight);
            }
            y_ += kChartHeight + kChartGap;
        }
        for (const ReportTable& t : p.tables) drawTable(p, t);
        endSheet();
    }

    // ---------------------------------------------------------------------------------------
    // Tables

    std::vector<double> columnLefts(const ReportTable& t) const {
        // One entry more than there are headings, the last being the table's right edge, so that
        // column c spans lefts[c] to lefts[c + 1]. A column without a width counts as 1: widths 2,
        // 1, 1 over 400 units give 48, 248, 348, 448.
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
        setFont(cr_, kTableSize, bold);
        // The headings decide the number of columns: a short row leaves its last columns blank,
        // and cells beyond the headings are not drawn.
        for (size_t c = 0; c < t.headings.size() && c < cells.size(); ++c) {
            const double width = lefts[c + 1] - lefts[c] - 6;
            const std::string text = fitted(cr_, cells[c], width);
            const bool number = c < t.numbers.size() && t.numbers[c];
            const double x = number ? lefts[c + 1] - 6 - textWidth(cr_, text) : lefts[c] + 3;
            // y_ is the row's lower edge here, so callers add kRowHeight first; the baseline
            // stands 3.5 above it.
            showAt(cr_, x, y_ - 3.5, text);
        }
    }

    void drawHeadings(const ReportTable& t) {
        y_ += kRowHeight;
        cairo_set_source_rgb(cr_, 0, 0, 0);
        drawCells(t, t.headings, true);
        cairo_set_line_width(cr_, 0.8);
        cairo_move_to(cr_, kMargin, y_ + 0.5);
        cairo_line_to(cr_, right(), y_ + 0.5);
        cairo_stroke(cr_);
    }

    void drawTable(const ReportPage& p, const ReportTable& t) {
        // Caption, headings and one row take 20 + 12.5 + 12.5 = 45 of the 51.5 asked for, so a
        // caption is never parted from its first row.
        need(p, kLineGap + 3 * kRowHeight);
        y_ += kLineGap + 6;
        cairo_set_source_rgb(cr_, 0, 0, 0);
        setFont(cr_, kTextSize, true);
        showAt(cr_, kMargin, y_, fitted(cr_, t.caption, contentWidth()));
        drawHeadings(t);
        if (t.rows.empty()) {
            y_ += kRowHeight;
            setFont(cr_, kTableSize);
            showAt(cr_, kMargin + 3, y_ - 3.5, "None.");
        }
        for (size_t r = 0; r < t.rows.size(); ++r) {
            if (y_ + kRowHeight > bottom()) {
                // The test above found no room for one row, so asking for two is certain to start
                // a new sheet; the headings are then repeated there.
                need(p, kRowHeight * 2);
                drawHeadings(t);
            }
            y_ += kRowHeight;
            // The band is painted before the text, which it would otherwise cover. r counts
            // through the whole table, so the striping carries on across sheets.
            if (r % 2 == 1) {  // every other row on a light grey band
                cairo_set_source_rgb(cr_, 0.9, 0.9, 0.9);
                cairo_rectangle(cr_, kMargin, y_ - kRowHeight + 1, contentWidth(), kRowHeight);
                cairo_fill(cr_);
            }
            cairo_set_source_rgb(cr_, 0, 0, 0);
            drawCells(t, t.rows[r], false);
        }
        y_ += 4;
    }

    // ---------------------------------------------------------------------------------------
    // Charts

    void drawChart(const ReportChart& c, double x, double y, double w, double h) {
        // The saved state gives the caller back its font, colour and line width. y_ is not touched
        // either: writePage moves it once for the whole row.
        cairo_save(cr_);
        cairo_set_source_rgb(cr_, 0, 0, 0);
        setFont(cr_, kTableSize, true);
        showAt(cr_, x, y + 9, fitted(cr_, c.title, w));
        // The plot leaves 30 at the left for the axis numbers, 22 above for title and unit, and 64
        // below for the slanted labels: 104 high in a chart of 190.
        const double left = x + 30, top = y + 22, plotW = w - 38, plotH = h - 22 - 64;
        // Starting from 0 and c.top keeps both on the axis whatever the values are; values outside
        // them stretch it.
        double low = 0, high = c.top;
        for (const double v : c.values) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
        const double step = niceStep(high - low);
        low = std::floor(low / step) * step;
        // Both ends fall on whole steps: -10 to 100 has a step of 50 and becomes -50 to 100. At
        // least one step is kept, so that yOf does not divide by zero when top and all values are
        // 0.
        high = std::max(low + step, std::ceil(high / step) * step);
        auto yOf = [&](double v) { return top + plotH - (v - low) / (high - low) * plotH; };
        // Value axis: grid lines in light grey, numbers and the unit in black.
        setFont(cr_, kSmallSize);
        cairo_set_line_width(cr_, 0.4);
        // The half step of slack keeps the top grid line when repeated adding has carried v
        // slightly past high.
        for (double v = low; v <= high + step / 2; v += step) {
            cairo_set_source_rgb(cr_, 0.75, 0.75, 0.75);
            cairo_move_to(cr_, left, yOf(v));
            cairo_line_to(cr_, left + plotW, yOf(v));
            cairo_stroke(cr_);
            cairo_set_source_rgb(cr_, 0, 0, 0);
            const std::string n = axisNumber(v);
            showAt(cr_, left - 3 - textWidth(cr_, n), yOf(v) + 2.2, n);
        }
        showAt(cr_, x, top - 4, c.unit);
        cairo_set_line_width(cr_, 0.8);
        cairo_move_to(cr_, left, top);
        cairo_line_to(cr_, left, top + plotH);
        cairo_line_to(cr_, left + plotW, top + plotH);
        cairo_stroke(cr_);
        const size_t n = c.values.size();
        // Spacing follows the number of values, and drawAxisLabels uses the same function, so
        // labels stand under their points only with one label per value. A single point is
        // centred, which also avoids dividing by n - 1 = 0.
        auto xOf = [&](size_t i) {
            return n <= 1 ? left + plotW / 2 : left + 8 + (plotW - 16) * i / (n - 1);
        };
        drawSeries(c, xOf, yOf);
        drawAxisLabels(c, xOf, top + plotH);
        cairo_restore(cr_);
    }

    template <typename XOf, typename YOf>
    void drawSeries(const ReportChart& c, XOf xOf, YOf yOf) {
        const size_t n = c.values.size();
        cairo_set_source_rgb(cr_, 0, 0, 0);
        cairo_set_line_width(cr_, 1.3);
        for (size_t i = 0; i < n; ++i) {
            if (i == 0) {
                cairo_move_to(cr_, xOf(i), yOf(c.values[i]));
            } else {
                cairo_line_to(cr_, xOf(i), yOf(c.values[i]));
            }
        }
        // The line goes down before the markers, whose white discs then cover it inside each ring.
        // A single value has no line and shows as a ring alone.
        cairo_stroke(cr_);
        setFont(cr_, kSmallSize);
        for (size_t i = 0; i < n; ++i) {
            // Showing a value's text leaves a current point behind, and cairo_arc would join it to
            // the circle with a line.
            cairo_new_path(cr_);
            cairo_arc(cr_, xOf(i), yOf(c.values[i]), 2.3, 0, 2 * M_PI);
            cairo_set_source_rgb(cr_, 1, 1, 1);
            cairo_fill_preserve(cr_);
            cairo_set_source_rgb(cr_, 0, 0, 0);
            cairo_set_line_width(cr_, 1);
            cairo_stroke(cr_);
            if (n <= 16) {  // the values themselves while there is room for them
                const std::string v = axisNumber(c.values[i]);
                showAt(cr_, xOf(i) - textWidth(cr_, v) / 2, yOf(c.values[i]) - 4.5, v);
            }
        }
    }

    // The points' labels (the rounds' dates) slanted under the axis; every k-th when crowded.
    template <typename XOf>
    void drawAxisLabels(const ReportChart& c, XOf xOf, double axisY) {
        const size_t n = c.labels.size();
        // n / 12 rounded up, so at most 12 labels appear: 12 points show all, 13 show every second
        // (7 labels), 30 every third (10).
        const size_t every = std::max<size_t>(1, (n + 11) / 12);
        setFont(cr_, kSmallSize);
        for (size_t i = 0; i < n; i += every) {
            cairo_save(cr_);
            cairo_move_to(cr_, xOf(i), axisY);
            cairo_line_to(cr_, xOf(i), axisY + 3);
            cairo_set_line_width(cr_, 0.6);
            cairo_stroke(cr_);
            // Moves the origin to the label's start, so that the turn is about that point; the
            // save and restore around it keep the turns from adding up. With y growing downwards,
            // a positive angle slants the text down to the right.
            cairo_translate(cr_, xOf(i) + 2, axisY + 6);
            cairo_rotate(cr_, M_PI / 4);
            // At 45 degrees a length of 84 reaches about 59 down, which with the offset of 6 about
            // fills the 64 kept under the plot.
            showAt(cr_, 0, 0, fitted(cr_, c.labels[i], 84));
            cairo_restore(cr_);
        }
    }

    cairo_t* cr_;
    PageSize page_;
    const ReportDocument& doc_;
    double y_ = 0;
    // Counts sheets through the whole document, continuations included, for the page numbers.
    int sheet_ = 0;
};

}  // namespace

bool reportPdfBytes(const ReportDocument& report, Paper paper, std::string& bytes) {
    const PageSize page = pageSize(paper);
    PdfDocument pdf(bytes, page, report.title);
    if (!pdf.ok()) return false;
    // The writer lives only for this statement, so its drawing is complete before finish() is
    // called, whose answer is the result.
    ReportWriter(pdf, page, report).write();
    return pdf.finish();
}

}  // namespace plat::detail
