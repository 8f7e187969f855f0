// The class report's layout on the platform's document, drawn into a document that records
// every call: what does not fit a sheet continues on the next under "(continued)" with the
// table's headings again, nothing is drawn outside the margins or over the footer, texts too
// long for their place are cut with an ellipsis.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "results/report_document.h"

namespace {

constexpr double kWidth = 420, kHeight = 560, kMargin = 48, kFooterSpace = 26;
constexpr double kBottom = kHeight - kMargin - kFooterSpace;
constexpr double kEps = 1e-6;

struct DrawnText {
    int sheet;
    double x, y, width;
    std::string text;
    bool bold;
    bool turned;
};

// Every glyph as wide as half its size.
class RecordedPages : public plat::Document {
public:
    double pageWidth() const override { return kWidth; }
    double pageHeight() const override { return kHeight; }
    double textWidth(const std::string& utf8, plat::DocumentFont font) override {
        const auto glyphs =
            std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; });
        return 0.5 * font.size * static_cast<double>(glyphs);
    }
    void text(double x, double y, const std::string& utf8, plat::DocumentFont font,
              double angle) override {
        texts.push_back({sheets, x, y, textWidth(utf8, font), utf8, font.bold, angle != 0});
    }
    void line(std::span<const plat::DocumentPoint> points, double, double) override {
        for (const plat::DocumentPoint& p : points) shapes.push_back(p);
    }
    void box(double x, double y, double width, double height, double) override {
        shapes.push_back({x, y});
        shapes.push_back({x + width, y + height});
    }
    void pointMark(double x, double y, double, double) override { shapes.push_back({x, y}); }
    void endPage() override { ++sheets; }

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
    ReportTable table{
        "Rounds", {"First", "Second", "Score"}, {0.4, 0.4, 0.2}, {false, false, true}, {}};
    for (int r = 0; r < 90; ++r) {
        table.rows.push_back({"row " + std::to_string(r), std::string(80, 'w'), "100 %"});
    }
    ReportChart chart{"A chart", "%", 100, {"May 1, 1990", "May 2, 1990"}, {40, 80}};
    ReportPage page{"Ann", {"Rounds: 90", std::string(200, 'x')}, {chart, chart, chart}, {table}};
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
    EXPECT_EQ(rowsSeen, 90);
}

TEST(ReportLayout, NothingIsDrawnOutsideTheMarginsOrOverTheFooter) {
    RecordedPages pages;
    drawReport(longReport(), pages);
    for (const DrawnText& t : pages.texts) {
        const bool footer = t.y > kBottom;
        if (footer) {
            EXPECT_DOUBLE_EQ(t.y, kHeight - kMargin + 4) << t.text;
        }
        EXPECT_GE(t.x, kMargin - kEps) << t.text;
        if (!t.turned) {
            EXPECT_LE(t.x + t.width, kWidth - kMargin + kEps) << t.text;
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
    const auto line = std::find_if(pages.texts.begin(), pages.texts.end(),
                                   [](const auto& t) { return t.text.starts_with("xxx"); });
    ASSERT_NE(line, pages.texts.end());
    EXPECT_TRUE(cut(*line));
    const auto cell = std::find_if(pages.texts.begin(), pages.texts.end(),
                                   [](const auto& t) { return t.text.starts_with("www"); });
    ASSERT_NE(cell, pages.texts.end());
    EXPECT_TRUE(cut(*cell));
    EXPECT_LE(cell->width, (kWidth - 2 * kMargin) * 0.4 - 6 + kEps);
}

}  // namespace
