// SPDX-License-Identifier: GPL-3.0-or-later
// A document whose pages draw nothing, for the targets that lay the class report out.
#pragma once

#include <span>
#include <string>

#include "platform/platform.h"

namespace fuzz_support {

class NoPages : public plat::Document {
public:
    double pageWidth() const override { return 595; }
    double pageHeight() const override { return 842; }
    double textWidth(const std::string& utf8, plat::DocumentFont font) override {
        return static_cast<double>(utf8.size()) * font.size / 2;
    }
    void text(double, double, const std::string&, plat::DocumentFont, double) override {}
    void line(std::span<const plat::DocumentPoint>, double, double) override {}
    void box(double, double, double, double, double) override {}
    void pointMark(double, double, double, double) override {}
    void endPage() override {}
};

}  // namespace fuzz_support
