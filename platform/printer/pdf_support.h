// SPDX-License-Identifier: GPL-3.0-or-later
// Platform-internal: the cairo PDF document the printouts and the class report are drawn on.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <string>

#include "platform/printer/paper.h"

namespace plat::detail {

// A PDF file being drawn: one cairo context over the PDF surface, every page the same size.
// A document that could not be finished leaves no file behind.
class PdfDocument {
public:
    PdfDocument(const std::filesystem::path& path, PageSize page, const std::string& title);
    // A document drawn into memory: `out` receives the PDF's bytes.
    PdfDocument(std::string& out, PageSize page, const std::string& title);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    bool ok() const;
    cairo_t* context() { return cr_; }
    // Writes the file out; false (and the file removed) when anything failed on the way.
    bool finish();
    // Gives the document up: finish leaves no file (and no bytes).
    bool abandon();

private:
    void begin(const std::string& title);

    std::filesystem::path path_;
    std::string* out_ = nullptr;
    bool abandoned_ = false;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    bool finished_ = false;
};

// Selects a font family by name with unhinted metrics, so that advances scale exactly.
void selectFont(cairo_t* cr, const char* family, bool bold);

}  // namespace plat::detail
