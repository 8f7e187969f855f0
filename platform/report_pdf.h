// Platform-internal: the class report's PDF.
#pragma once

#include <filesystem>

#include "platform/printer/paper.h"
#include "platform/report_document.h"

namespace plat::detail {

// Draws the report on pages of the paper; false (and no file) when it cannot be written.
bool writeReportPdf(const std::filesystem::path& path, const ReportDocument& report, Paper paper);

}  // namespace plat::detail
