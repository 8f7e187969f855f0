// SPDX-License-Identifier: GPL-3.0-or-later
// The class report as a document for paper: pages of headings, lines of text, line charts and
// tables. The report's builder fills it (what the report says); the layout puts it on pages of
// the platform's document (where each part goes, what continues on another sheet).
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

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
    std::string note;  // under the table in small type (what its headings stand for)
};

// One page of the report; what does not fit continues on further pages under the same title.
struct ReportPage {
    std::string title;
    std::vector<std::string> lines;   // under the title
    std::vector<ReportChart> charts;  // two abreast
    std::vector<ReportTable> tables;  // below the charts
};

struct ReportDocument {
    std::string title;   // the document's title
    std::string footer;  // at the foot of every page, beside the page number
    std::vector<ReportPage> pages;
};

// Lays the report out on the document's pages: a title, lines, line charts two abreast and
// tables flowed down each page, continued on further sheets under "(continued)" with the
// tables' headings repeated, every sheet numbered. Black ink and greys only.
void drawReport(const ReportDocument& report, plat::Document& pages);
