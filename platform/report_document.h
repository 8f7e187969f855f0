// A report as the platform draws it into a PDF: pages of headings, lines of text, line charts
// and tables. The game fills it (what the report says); the platform lays it out on paper.
#pragma once

#include <string>
#include <vector>

namespace plat {

// A line chart of one series: one value per point, the points in order along the axis.
struct ReportChart {
    std::string title;
    std::string unit;                 // the values' unit, shown on the value axis ("%", "points")
    double top = 0;                   // the value axis runs from 0 (or the lowest value) to this
    std::vector<std::string> labels;  // each point's label along the axis
    std::vector<double> values;
};

struct ReportTable {
    std::string caption;
    std::vector<std::string> headings;
    std::vector<double> widths;  // each column's share of the table's width
    std::vector<bool> numbers;   // columns set right-aligned
    std::vector<std::vector<std::string>> rows;
};

// One page of the report; what does not fit continues on further pages under the same title.
struct ReportPage {
    std::string title;
    std::vector<std::string> lines;   // under the title
    std::vector<ReportChart> charts;  // two abreast
    std::vector<ReportTable> tables;  // below the charts
};

struct ReportDocument {
    std::string title;   // the PDF's title
    std::string footer;  // at the foot of every page, beside the page number
    std::vector<ReportPage> pages;
};

}  // namespace plat
