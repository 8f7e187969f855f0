// Platform-internal: the class report's PDF.
#pragma once

#include <string>

#include "platform/paper.h"
#include "platform/report_document.h"

namespace plat::detail {

// Draws the report on pages of the paper into `pdf` (the file's bytes); false when it cannot
// be drawn.
bool reportPdfBytes(const ReportDocument& report, Paper paper, std::string& pdf);

}  // namespace plat::detail
