// SPDX-License-Identifier: GPL-3.0-or-later
// PDF pages of the printouts, drawn with cairo's PDF surface: a text printout as the line
// printer's pages in a monospaced font, a screen print as its dots at their physical size.
#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <memory>

#include "platform/pc_charset.h"
#include "platform/platform_state.h"
#include "platform/printer/pdf_support.h"
#include "platform/printer/printer_internal.h"

namespace plat::detail {
namespace {

// Drawing goes through cairo into a PdfDocument made for one paper size, which writes to a path or
// a string. Writers that get a whole job take the paper from the settings and choose text or image
// drawing by whether the job holds bit-image columns. The other writers are given finished text or
// a finished image, and the paper. Text is scaled to fit inside the page margins, while an image
// keeps its physical size and runs on over further pages.
constexpr double kInch = 72.0;  // PDF units a inch
// The line printer: 10 characters an inch, 6 lines an inch; 80 x 66 fill 8 x 11 inches.
constexpr double kNativeColumnWidth = kInch / 10;
constexpr double kNativeLineHeight = kInch / 6;
constexpr double kTextMargin = kInch / 2;
constexpr const char* kMonospacedFont = "DejaVu Sans Mono";

struct TextGeometry {
    double left = 0, top = 0, columnWidth = 0, lineHeight = 0, fontSize = 0, ascent = 0;
};

// The 80 x 66 block at the printer's proportions, as large as the page's margins allow.
TextGeometry textGeometry(const PageSize& page, double advancePerPoint) {
    // The tighter of the two limits wins, and 1.0 stops enlargement on big paper. On a 612 x 792
    // page the width allows 540 / 576 = 0.94 and the height 720 / 792 = 0.91, so 0.91 is used for
    // both directions and the proportions stay.
    const double scale = std::min({1.0, (page.width - 2 * kTextMargin) / (80 * kNativeColumnWidth),
                                   (page.height - 2 * kTextMargin) / (66 * kNativeLineHeight)});
    TextGeometry g;
    g.columnWidth = kNativeColumnWidth * scale;
    g.lineHeight = kNativeLineHeight * scale;
    // Centred with the scaled sizes, so the direction that did not set the scale gets more than
    // the minimum margin.
    g.left = (page.width - kPrintedColumns * g.columnWidth) / 2;
    g.top = (page.height - kPrintedPageLines * g.lineHeight) / 2;
    // The font size at which one character is exactly a column wide: a 6.55 unit column and an
    // advance of 0.6 give about 10.9.
    g.fontSize = g.columnWidth / advancePerPoint;
    // cairo places text by its baseline, so this is the distance from a line's top down to it.
    g.ascent = g.lineHeight * 0.78;
    return g;
}

void drawTextPage(cairo_t* cr, const PrintedText& text, int page, const TextGeometry& g) {
    const size_t first = static_cast<size_t>(page) * kPrintedPageLines;
    // Clamped to the lines there are: a short last page ends early, and an empty text gives an
    // empty range.
    const size_t end = std::min(text.lines.size(), first + kPrintedPageLines);
    for (size_t line = first; line < end; ++line) {
        if (text.lines[line].empty()) continue;
        cairo_move_to(cr, g.left,
                      g.top + static_cast<double>(line - first) * g.lineHeight + g.ascent);
        // The line goes out in one call, so its columns line up only because the font size was
        // derived from the column width.
        cairo_show_text(cr, pcTextToUtf8(text.lines[line]).c_str());
    }
    // Impressions struck over are ink on the paper, not text: drawn as outlines.
    for (const PrintedText::Strike& s : text.struckOver) {
        // The strikes of all pages are in one list. This test has to come before the subtraction
        // below, which assumes a line on this page.
        if (s.line < first || s.line >= end) continue;
        cairo_move_to(cr, g.left + s.column * g.columnWidth,
                      g.top + static_cast<double>(s.line - first) * g.lineHeight + g.ascent);
        cairo_text_path(cr, pcTextToUtf8(std::string(1, s.character)).c_str());
        cairo_fill(cr);
    }
}

bool drawTextPdf(PdfDocument& pdf, const PrintedText& text, const PageSize& page) {
    if (!pdf.ok()) return pdf.abandon();
    cairo_t* cr = pdf.context();
    selectFont(cr, kMonospacedFont, false);
    // Measured at size 1, the advance of "0" is the advance per point that textGeometry() divides
    // by.
    cairo_set_font_size(cr, 1.0);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, "0", &extents);
    // The 0.6 stands in when the font reports no advance, which would otherwise be a division by
    // zero.
    const TextGeometry g = textGeometry(page, extents.x_advance > 0 ? extents.x_advance : 0.6);
    cairo_set_font_size(cr, g.fontSize);
    cairo_set_source_rgb(cr, 0, 0, 0);
    // A text without lines still gives one blank page.
    const int pages = std::max(1, text.pageCount());
    for (int p = 0; p < pages; ++p) {
        drawTextPage(cr, text, p, g);
        cairo_show_page(cr);
    }
    return pdf.finish();
}

bool drawImagePdf(PdfDocument& pdf, const PrintedImage& image, const PageSize& page) {
    if (image.width <= 0 || image.height <= 0) return pdf.abandon();
    cairo_surface_t* dots =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height);
    // cairo returns an error surface, not null, when it cannot make one, so only the status tells.
    if (cairo_surface_status(dots) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(dots);
        return pdf.abandon();
    }
    // cairo wants a flush before its pixels are touched directly and mark_dirty afterwards, or it
    // may go on using stale contents.
    cairo_surface_flush(dots);
    unsigned char* data = cairo_image_surface_get_data(dots);
    const int stride = cairo_image_surface_get_stride(dots);
    for (int y = 0; y < image.height; ++y) {
        // The stride is in bytes and may be more than four times the width, so rows are found by
        // byte offset and not by counting pixels.
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < image.width; ++x) {
            const uint32_t grey = image.pixels[static_cast<size_t>(y) * image.width + x];
            // An RGB24 pixel is a 32-bit word with red in bits 16 to 23: grey 0x80 becomes
            // 0x808080.
            row[x] = grey << 16 | grey << 8 | grey;
        }
    }
    cairo_surface_mark_dirty(dots);

    bool ok = pdf.ok();
    if (ok) {
        cairo_t* cr = pdf.context();
        // 72 / 216 makes a pixel a third of a unit, so an image 1836 pixels wide covers 612 units,
        // or 8.5 inches.
        const double scale = kInch / kPrintedDpi;
        const double width = image.width * scale, height = image.height * scale;
        // Rounds up to whole pages: 793 units on a 792 unit page take two.
        const int pages = std::max(1, static_cast<int>((height + page.height - 1) / page.height));
        for (int p = 0; p < pages; ++p) {
            cairo_save(cr);
            // Each page shows the same image moved up by one more page height. The offset is in
            // page units, so it must come before the scaling. An image wider than the paper gets a
            // negative left offset and loses the same amount on both sides.
            cairo_translate(cr, (page.width - width) / 2, -p * page.height);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, dots, 0, 0);
            // The filter belongs to the pattern that cairo_set_source_surface() has just made, so
            // it is set anew on each page. NEAREST keeps the dots' edges sharp.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_show_page(cr);
        }
        ok = pdf.finish();
    }
    cairo_surface_destroy(dots);
    return ok;
}

// The job's pages on a document made for the printout's paper: a file's path, or the string
// that receives the PDF's bytes.
template <typename Target>
bool drawJobPdf(Target& target, std::span<const uint8_t> job, const std::string& title) {
    const PageSize page = pageSize(printoutPaper());
    PdfDocument pdf(target, page, title);
    // One bit-image column is enough to make the whole job an image, and its characters then only
    // move the head.
    if (jobHasGraphics(job)) return drawImagePdf(pdf, renderGraphicsJob(job), page);
    return drawTextPdf(pdf, layOutTextJob(job), page);
}

}  // namespace

Paper printoutPaper() {
    Paper paper = Paper::a4;
    // The a4 above is not the fallback: when paperFromName() answers false, the locale decides.
    return paperFromName(state().options.paper, paper) ? paper : paperFromLocale();
}

bool writeTextPdf(const std::filesystem::path& path, const PrintedText& text, Paper paper,
                  const std::string& title) {
    PdfDocument pdf(path, pageSize(paper), title);
    return drawTextPdf(pdf, text, pageSize(paper));
}

bool writeImagePdf(const std::filesystem::path& path, const PrintedImage& image, Paper paper,
                   const std::string& title) {
    PdfDocument pdf(path, pageSize(paper), title);
    return drawImagePdf(pdf, image, pageSize(paper));
}

bool writeJobPdf(const std::filesystem::path& path, std::span<const uint8_t> job,
                 const std::string& title) {
    const std::filesystem::path target = path;
    return drawJobPdf(target, job, title);
}

bool jobPdfBytes(std::span<const uint8_t> job, const std::string& title, std::string& pdf) {
    return drawJobPdf(pdf, job, title);
}

}  // namespace plat::detail

namespace plat::detail {

bool pdfPrintoutsAvailable() {
    return true;
}

}  // namespace plat::detail
