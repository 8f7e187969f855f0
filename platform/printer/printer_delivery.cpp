// SPDX-License-Identifier: GPL-3.0-or-later
// Where finished printouts go: files in the printouts folder (the bytes and a readable form).
#include <cstdio>

#include "platform/dos/dos_internal.h"
#include "platform/printer/printer_internal.h"

namespace plat::detail {
namespace fs = std::filesystem;

namespace {

constexpr const char* kPrefix = "printout-";

bool writeBytes(const fs::path& path, const void* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

// Renders the job beside `base` (its extension replaced): the PDF, and the plain text or the
// picture of the dots; `pdf` receives the PDF's path (the readable form's in a build without
// PDF printouts).
bool writeReadable(const fs::path& base, std::span<const uint8_t> job, const std::string& title,
                   fs::path& pdf) {
    fs::path other;
    if (jobHasGraphics(job)) {
        other = fs::path(base).replace_extension(".png");
        if (!writePrintedPng(other, renderGraphicsJob(job))) return false;
    } else {
        other = fs::path(base).replace_extension(".txt");
        const std::string text = renderTextJob(job);
        if (!writeBytes(other, text.data(), text.size())) return false;
    }
    if (!pdfPrintoutsAvailable()) {
        pdf = other;
        return true;
    }
    pdf = fs::path(base).replace_extension(".pdf");
    if (writeJobPdf(pdf, job, title)) return true;
    std::error_code ec;
    fs::remove(other, ec);
    return false;
}

// The highest NNNN of the "printout-NNNN.*" names in the folder (0 when there are none).
int highestPrintoutNumber(const fs::path& folder) {
    int highest = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(kPrefix, 0) != 0) continue;
        int n = 0;
        size_t i = std::char_traits<char>::length(kPrefix);
        for (; i < name.size() && name[i] >= '0' && name[i] <= '9' && n < 100'000'000; ++i) {
            n = n * 10 + (name[i] - '0');
        }
        highest = std::max(highest, n);
    }
    return highest;
}

std::string numbered(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%04d", kPrefix, n);
    return name;
}

}  // namespace

bool printoutsFolderReady(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    return fs::is_directory(folder, ec) && hostWritable(folder);
}

bool deliverToFolder(const fs::path& folder, std::span<const uint8_t> job, const std::string& title,
                     fs::path& shown) {
    if (!printoutsFolderReady(folder)) return false;
    const fs::path base = folder / numbered(highestPrintoutNumber(folder) + 1);
    const fs::path raw = fs::path(base).replace_extension(".prn");
    if (writeBytes(raw, job.data(), job.size()) && writeReadable(base, job, title, shown))
        return true;
    std::error_code ec;
    fs::remove(raw, ec);
    if (!shown.empty()) fs::remove(shown, ec);
    return false;
}

}  // namespace plat::detail
