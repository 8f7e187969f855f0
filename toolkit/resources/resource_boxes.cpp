// The message boxes of the resource services.
#include <vector>

#include "toolkit/resources/resources_internal.h"
#include "wiz/wiz.h"

// Turns the text lines into the parallel arrays showMessageBox takes, with every line centred, and
// hands its answer back; the arrays live only until the box returns.
int resourceMessageBox(int16_t x, int16_t y, std::initializer_list<const char*> lines,
                       const char* left, const char* right, bool leftIsDefault) {
    const std::vector<const char*> texts(lines);
    const std::vector<uint16_t> aligns(texts.size(), wiz_align::kCentre);
    return showMessageBox(x, y, texts.data(), aligns.data(), static_cast<int>(texts.size()), left,
                          right, leftIsDefault ? 1 : 0, nullptr);
}
