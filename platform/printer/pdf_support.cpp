// SPDX-License-Identifier: GPL-3.0-or-later
// The cairo PDF document shared by the printouts and the class report.
#include "platform/printer/pdf_support.h"

#include <cairo-pdf.h>

namespace plat::detail {

namespace {

// Draws a PDF through cairo, either straight to a path or, through this callback, into a caller's
// string. Both constructors create a surface and share begin, which adds the metadata and the
// drawing context; finish then closes the surface and reports whether everything worked. On
// failure it removes the file or empties the string. The string must outlive the document, because
// bytes can still arrive during finish.
cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

PdfDocument::PdfDocument(const std::filesystem::path& path, PageSize page, const std::string& title)
    : path_(path) {
    surface_ = cairo_pdf_surface_create(path.c_str(), page.width, page.height);
    begin(title);
}

PdfDocument::PdfDocument(std::string& out, PageSize page, const std::string& title) : out_(&out) {
    out.clear();
    surface_ = cairo_pdf_surface_create_for_stream(appendToString, &out, page.width, page.height);
    begin(title);
}

void PdfDocument::begin(const std::string& title) {
    // On a failed surface cr_ stays null, so ok() and later finish() answer false.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return;
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "Quorbix");
    cr_ = cairo_create(surface_);
}

PdfDocument::~PdfDocument() {
    if (!finished_) finish();
}

bool PdfDocument::ok() const {
    return cr_ && cairo_status(cr_) == CAIRO_STATUS_SUCCESS &&
           cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
}

bool PdfDocument::finish() {
    if (finished_) return false;
    finished_ = true;
    // Read before the context is destroyed, as its error status goes with it.
    bool good = ok() && !abandoned_;
    if (cr_) cairo_destroy(cr_);
    cr_ = nullptr;
    cairo_surface_finish(surface_);
    // Finishing the surface writes out what is still pending, so a write error may show only now.
    good = good && cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    if (!good && !path_.empty()) {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    if (!good && out_) out_->clear();
    return good;
}

bool PdfDocument::abandon() {
    // Set before finish, which reads it; once the document is finished, this no longer affects the
    // output.
    abandoned_ = true;
    finish();
    return false;
}

void selectFont(cairo_t* cr, const char* family, bool bold) {
    cairo_select_font_face(cr, family, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr, options);
    // The context keeps its own copy of the options.
    cairo_font_options_destroy(options);
}

}  // namespace plat::detail
