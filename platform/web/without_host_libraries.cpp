// SPDX-License-Identifier: GPL-3.0-or-later
// What the browser's builds leave out for want of the libraries: the FM chip's emulation (no
// FM card: every effect plays on the speaker), PDF drawing (a printout is its bytes and its
// readable form) and the host's programs (printing, the default printer, the documents folder).
#include "platform/audio/opl_chip.h"
#include "platform/printer/printer_internal.h"

namespace plat::hw {

struct OplChip {};

void OplChipDeleter::operator()(OplChip* chip) const {
    delete chip;
}
bool oplChipAvailable() {
    return false;
}
OplChipPointer makeOplChip(int) {
    return nullptr;
}
void writeOplChip(OplChip&, uint8_t, uint8_t) {}
void renderOplChip(OplChip&, int16_t*, int) {}

}  // namespace plat::hw

namespace plat::detail {

bool pdfPrintoutsAvailable() {
    return false;
}
bool writeTextPdf(const std::filesystem::path&, const PrintedText&, Paper, const std::string&) {
    return false;
}
bool writeImagePdf(const std::filesystem::path&, const PrintedImage&, Paper, const std::string&) {
    return false;
}
bool writeJobPdf(const std::filesystem::path&, std::span<const uint8_t>, const std::string&) {
    return false;
}
bool jobPdfBytes(std::span<const uint8_t>, const std::string&, std::string&) {
    return false;
}
bool documentPdfBytes(const DocumentDrawing&, Paper, std::string&) {
    return false;
}
bool runHostPrintCommand(const std::vector<std::string>&) {
    return false;
}
bool deliverToHost(const std::string&, const std::string&, std::span<const uint8_t>,
                   const std::string&) {
    return false;
}
bool hostDefaultPrinter(std::string&) {
    return false;
}
std::filesystem::path documentsFolder() {
    return {};
}

}  // namespace plat::detail
