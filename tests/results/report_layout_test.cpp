// SPDX-License-Identifier: GPL-3.0-or-later
// The class report's layout on the platform's document, drawn into a document that records
// every call: what does not fit a sheet continues on the next under "(continued)" with the
// table's headings again, nothing is drawn outside the margins or over the footer, texts too
// long for their place are cut with an ellipsis.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "results/report_document.h"

namespace {

// Draws reports with drawReport into RecordedPages, which keeps the calls it gets instead of
// making pages, and checks the texts and points it kept. The layout learns the page size and the
// text widths from that document; the margin and the footer's space are not handed over, so the
// values here must agree with the layout's own. Most tests share longReport, which is made too
// long in each direction: rows, lines, cells and chart labels.
constexpr double kWidth = 420, kHeight = 560, kMargin = 48, kFooterSpace = 26;
// 560 - 48 - 26 = 486, the lowest place for anything but the footer.
constexpr double kBottom = kHeight - kMargin - kFooterSpace;
// Room for rounding where positions are sums of doubles.
constexpr double kEps = 1e-6;

// One text call: the sheet counts from 0, x and y are where the baseline starts, and the width is
// measured along the text, whatever its angle.
struct DrawnText {
    int sheet;
    double x, y, width;
    std::string text;
    bool bold;
    double angle;
    bool turned() const { return angle != 0; }
    // Where the baseline ends (clockwise turns run downward: y grows down the page).
    double endX() const { return x + width * std::cos(angle); }
    double endY() const { return y + width * std::sin(angle); }
};

// Every glyph as wide as half its size.
class RecordedPages : public plat::Document {
public:
    double pageWidth() const override { return kWidth; }
    double pageHeight() const override { return kHeight; }
    double textWidth(const std::string& utf8, plat::DocumentFont font) override {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so the three
        // bytes of an ellipsis are one glyph.
        const auto glyphs =
            std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; });
        return 0.5 * font.size * static_cast<double>(glyphs);
    }
    void text(double x, double y, const std::string& utf8, plat::DocumentFont font,
              double angle) override {
        // The number of sheets ended so far is also the index of the one being drawn.
        texts.push_back({sheets, x, y, textWidth(utf8, font), utf8, font.bold, angle});
    }
    void line(std::span<const plat::DocumentPoint> points, double, double) override {
        // The points are enough: a line between two points inside the margins stays inside them.
        for (const plat::DocumentPoint& p : points) shapes.push_back(p);
    }
    void box(double x, double y, double width, double height, double) override {
        // Two opposite corners bound the box.
        shapes.push_back({x, y});
        shapes.push_back({x + width, y + height});
    }
    void pointMark(double x, double y, double, double) override { shapes.push_back({x, y}); }
    void endPage() override { ++sheets; }

    // Keeps the order of drawing, which the checks of a sheet's first and last text rely on.
    std::vector<std::string> textsOf(int sheet) const {
        std::vector<std::string> out;
        for (const DrawnText& t : texts) {
            if (t.sheet == sheet) out.push_back(t.text);
        }
        return out;
    }

    int sheets = 0;
    std::vector<DrawnText> texts;
    std::vector<plat::DocumentPoint> shapes;
};

ReportDocument longReport() {
    // The shares 0.4, 0.4 and 0.2 divide the 324 units between the margins, so the second column
    // gets 129.6.
    ReportTable table{
        "Rounds", {"First", "Second", "Score"}, {0.4, 0.4, 0.2}, {false, false, true}, {}, ""};
    for (int r = 0; r < 90; ++r) {
        // 80 glyphs are 40 times the font size wide, far more than the column has.
        table.rows.push_back({"row " + std::to_string(r), std::string(80, 'w'), "100 %"});
    }
    // The runs of n and o let the note's later lines be found again after wrapping.
    table.note = "A note under the table, long enough to take more than one line on the page: " +
                 std::string(30, 'n') + " " + std::string(30, 'o');
    ReportChart chart{"A chart", "%", 100, {"May 1, 1990", "May 2, 1990"}, {40, 80}};
    ReportChart points{"Points", "points", 100, {}, {}};
    // Thirty long dates are more than the axis can label, and the values go up to 1234567 * 29 =
    // 35802443.
    for (int i = 0; i < 30; ++i) {
        points.labels.push_back("September " + std::to_string(i + 1) + ", 1990");
        points.values.push_back(1234567.0 * i);
    }
    ReportPage page{"Ann",
                    {"Rounds: 90    Problems: 3", std::string(200, 'x')},
                    {chart, chart, points},
                    {table}};
    return {"Quorbix class report", "Quorbix class report", {page}};
}

TEST(ReportLayout, ALongPageContinuesOnNumberedSheetsWithItsHeadingsAgain) {
    RecordedPages pages;
    drawReport(longReport(), pages);
    ASSERT_GE(pages.sheets, 3);
    int rowsSeen = 0;
    for (int sheet = 0; sheet < pages.sheets; ++sheet) {
        const std::vector<std::string> texts = pages.textsOf(sheet);
        ASSERT_FALSE(texts.empty()) << "sheet " << sheet;
        // The heading has to be the first text drawn on a sheet, and the page number the last.
        EXPECT_EQ(texts.front(), sheet == 0 ? "Ann" : "Ann (continued)");
        EXPECT_EQ(texts.back(), "Page " + std::to_string(sheet + 1));
        const auto rows = std::count_if(texts.begin(), texts.end(),
                                        [](const std::string& t) { return t.starts_with("row "); });
        rowsSeen += static_cast<int>(rows);
        if (rows > 0) {  // every sheet of the table shows its headings above its rows
            EXPECT_NE(std::find(texts.begin(), texts.end(), "First"), texts.end())
                << "sheet " << sheet;
        }
    }
    // A row lost or drawn twice at a sheet break would change the sum.
    EXPECT_EQ(rowsSeen, 90);
}

TEST(ReportLayout, NothingIsDrawnOutsideTheMarginsOrOverTheFooter) {
    RecordedPages pages;
    drawReport(longReport(), pages);
    for (const DrawnText& t : pages.texts) {
        // Below kBottom there is one place for text, the footer's baseline at 560 - 48 + 4 = 516.
        const bool footer = t.y > kBottom;
        if (footer) {
            EXPECT_DOUBLE_EQ(t.y, kHeight - kMargin + 4) << t.text;
        }
        // Both ends of the baseline are checked, since a slanted text may start inside the margins
        // and end outside.
        for (const auto& [x, y] : {std::pair{t.x, t.y}, std::pair{t.endX(), t.endY()}}) {
            EXPECT_GE(x, kMargin - kEps) << t.text;
            EXPECT_LE(x, kWidth - kMargin + kEps) << t.text;
            // A level text ends at the height it starts at, which the footer check has covered; a
            // turned one can reach lower at its end.
            if (t.turned()) {
                EXPECT_LE(y, kBottom + kEps) << t.text;
            }
        }
    }
    for (const plat::DocumentPoint& p : pages.shapes) {
        EXPECT_GE(p.x, kMargin - kEps);
        EXPECT_LE(p.x, kWidth - kMargin + kEps);
        EXPECT_GE(p.y, kMargin - kEps);
        EXPECT_LE(p.y, kBottom + 1) << "a line or a box in the footer's space";
    }
}

TEST(ReportLayout, TextsTooLongForTheirPlaceAreCutWithAnEllipsis) {
    RecordedPages pages;
    drawReport(longReport(), pages);
    const auto cut = [](const DrawnText& t) { return t.text.ends_with("\u2026"); };
    // Found by its beginning, as the cut takes the end away.
    const auto line = std::find_if(pages.texts.begin(), pages.texts.end(),
                                   [](const auto& t) { return t.text.starts_with("xxx"); });
    ASSERT_NE(line, pages.texts.end());
    EXPECT_TRUE(cut(*line));
    const auto cell = std::find_if(pages.texts.begin(), pages.texts.end(),
                                   [](const auto& t) { return t.text.starts_with("www"); });
    ASSERT_NE(cell, pages.texts.end());
    EXPECT_TRUE(cut(*cell));
    // The cell's share less 6 units of space: 129.6 - 6 = 123.6.
    EXPECT_LE(cell->width, (kWidth - 2 * kMargin) * 0.4 - 6 + kEps);
}

// A chart's labels each end under their point, inside the chart's half of the page.
TEST(ReportLayout, SlantedLabelsStayInTheirChartsPlace) {
    RecordedPages pages;
    drawReport(longReport(), pages);
    // Charts stand side by side, one in each half of the page.
    const double half = kWidth / 2;
    int labels = 0;
    for (const DrawnText& t : pages.texts) {
        if (!t.turned()) continue;
        ++labels;
        EXPECT_LT(t.angle, 0) << t.text;  // read upward to the point
        // Start and end on the same side of the middle: no label reaches into the neighbouring
        // chart.
        EXPECT_EQ(t.x < half, t.endX() < half) << t.text;
    }
    EXPECT_EQ(labels, 2 + 2 + 10);  // every third of the 30 points when crowded
}

// One round of a subject is no chart filling a chart's place: a line with the point, its value,
// the chart's title and the round's date.
TEST(ReportLayout, ASinglePointIsALineWithItsValue) {
    ReportChart once{"Rezari Rodururu: Addition, level 2", "%", 100, {"1990-09-03"}, {80}};
    ReportChart twice{"Raraz Uduvaz: Addition, level 1", "%", 100, {"a", "b"}, {50, 60}};
    ReportPage page{"Ann", {}, {once, twice}, {}};
    RecordedPages pages;
    drawReport({"Report", "Report", {page}}, pages);
    // Finds the first text that matches exactly, or end(), so each result is checked before it is
    // used.
    const auto drawn = [&](const std::string& text) {
        return std::find_if(pages.texts.begin(), pages.texts.end(),
                            [&](const DrawnText& t) { return t.text == text; });
    };
    ASSERT_NE(drawn("Played once"), pages.texts.end());
    const auto value = drawn("80 %"), title = drawn(once.title), date = drawn("1990-09-03");
    ASSERT_NE(value, pages.texts.end());
    ASSERT_NE(title, pages.texts.end());
    ASSERT_NE(date, pages.texts.end());
    EXPECT_DOUBLE_EQ(value->y, title->y);
    EXPECT_DOUBLE_EQ(value->y, date->y);
    // In a chart the date would be a slanted label; on this line it is level.
    EXPECT_FALSE(date->turned());
    EXPECT_GT(value->y, drawn("Played once")->y);
    // The chart of two points is drawn, with its value axis; the single point has none.
    EXPECT_NE(drawn(twice.title), pages.texts.end());
    // Both charts have 100 as their limit, so a second "100" would mean an axis for the single
    // point too. "80 %" does not count, as the whole text is compared.
    EXPECT_EQ(std::count_if(pages.texts.begin(), pages.texts.end(),
                            [](const DrawnText& t) { return t.text == "100"; }),
              1);
}

TEST(ReportLayout, ANoteIsWrappedUnderItsTableAShortLineKeptAsWritten) {
    RecordedPages pages;
    drawReport(longReport(), pages);
    // The second text of the first sheet, with its run of four spaces intact.
    EXPECT_EQ(pages.textsOf(0).at(1), "Rounds: 90    Problems: 3");
    std::vector<const DrawnText*> note;
    for (const DrawnText& t : pages.texts) {
        // Lines of the note are known by their beginning or by the runs of letters, which no other
        // text of the report has.
        if (t.text.starts_with("A note") || t.text.find("nnnn") != std::string::npos ||
            t.text.find("oooo") != std::string::npos)
            note.push_back(&t);
    }
    ASSERT_GE(note.size(), 2u);
    EXPECT_EQ(note.front()->text.rfind("A note under the table", 0), 0u);
    // The last word arrives whole, neither broken nor cut.
    EXPECT_TRUE(note.back()->text.ends_with(std::string(30, 'o'))) << note.back()->text;
    // Heights only grow within one sheet, so this also expects the note not to be split between
    // two.
    for (size_t i = 1; i < note.size(); ++i) EXPECT_GT(note[i]->y, note[i - 1]->y);
}

}  // namespace
