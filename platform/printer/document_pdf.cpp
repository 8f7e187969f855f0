// SPDX-License-Identifier: GPL-3.0-or-later
// The documents of platform.h drawn with cairo into a PDF (the class report's pages): text in
// DejaVu Sans with unhinted metrics, so that widths measured are widths drawn; black ink, grey
// lines and boxes.
#include <cairo.h>

#include <numbers>

#include "platform/printer/pdf_support.h"
#include "platform/printer/printer_internal.h"

namespace plat::detail {
namespace {

// Draws a document's pages into a PDF held in a string. documentPdfBytes opens the PdfDocument,
// wraps its cairo context in PdfPages and hands that to the caller's draw function, which ends its
// pages with endPage. The drawing calls share that one context, so each sets the font, grey or
// line width it needs beforehand.
constexpr const char* kFont = "DejaVu Sans";

class PdfPages final : public Document {
public:
    // Borrows the context from pdf, which must outlive this object.
    PdfPages(PdfDocument& pdf, PageSize page) : cr_(pdf.context()), page_(page) {}

    double pageWidth() const override { return page_.width; }
    double pageHeight() const override { return page_.height; }

    double textWidth(const std::string& utf8, DocumentFont font) override {
        setFont(font);
        cairo_text_extents_t e;
        cairo_text_extents(cr_, utf8.c_str(), &e);
        // The advance, unlike the ink width, counts leading and trailing spaces, so it tells where
        // following text would start.
        return e.x_advance;
    }

    void text(double x, double y, const std::string& utf8, DocumentFont font,
              double angle) override {
        setFont(font);
        setGrey(0);
        if (angle == 0) {
            cairo_move_to(cr_, x, y);
            cairo_show_text(cr_, utf8.c_str());
            return;
        }
        // Moving the origin to (x, y) first makes the text turn about its own start point; the
        // restore keeps the rotation, in radians, from later drawing.
        cairo_save(cr_);
        cairo_translate(cr_, x, y);
        cairo_rotate(cr_, angle);
        cairo_move_to(cr_, 0, 0);
        cairo_show_text(cr_, utf8.c_str());
        cairo_restore(cr_);
    }

    void line(std::span<const DocumentPoint> points, double width, double grey) override {
        // Guards the points[0] below; a single point passes but adds no segment, so nothing is
        // stroked.
        if (points.empty()) return;
        setGrey(grey);
        cairo_set_line_width(cr_, width);
        cairo_move_to(cr_, points[0].x, points[0].y);
        for (const DocumentPoint& p : points.subspan(1)) cairo_line_to(cr_, p.x, p.y);
        cairo_stroke(cr_);
    }

    void box(double x, double y, double width, double height, double grey) override {
        setGrey(grey);
        cairo_rectangle(cr_, x, y, width, height);
        cairo_fill(cr_);
    }

    void pointMark(double x, double y, double radius, double ringWidth) override {
        // Shown text leaves a current point behind, and cairo_arc would join it to the circle with
        // a line.
        cairo_new_path(cr_);
        cairo_arc(cr_, x, y, radius, 0, 2 * std::numbers::pi);
        setGrey(1);
        // Keeps the circle's path for the ring, which is centred on its edge: radius 3 with
        // ringWidth 1 inks from 2.5 to 3.5.
        cairo_fill_preserve(cr_);
        setGrey(0);
        cairo_set_line_width(cr_, ringWidth);
        cairo_stroke(cr_);
    }

    void endPage() override { cairo_show_page(cr_); }

private:
    void setFont(DocumentFont font) {
        selectFont(cr_, kFont, font.bold);
        cairo_set_font_size(cr_, font.size);
    }
    void setGrey(double grey) { cairo_set_source_rgb(cr_, grey, grey, grey); }

    cairo_t* cr_;
    PageSize page_;
};

}  // namespace

bool documentPdfBytes(const DocumentDrawing& drawing, Paper paper, std::string& pdf) {
    const PageSize page = pageSize(paper);
    PdfDocument out(pdf, page, drawing.title);
    if (!out.ok()) return false;
    PdfPages pages(out, page);
    if (drawing.draw) drawing.draw(pages);
    return out.finish();
}

}  // namespace plat::detail
