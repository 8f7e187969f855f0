// SPDX-License-Identifier: GPL-3.0-or-later
// The message boxes of the resource services: drawn by the dialog system through the hook it
// installs at start-up.
#include "toolkit/resources/resources.h"
#include "toolkit/resources/resources_internal.h"

namespace {
ResourceBoxHook boxHook = nullptr;
}

void setResourceBoxHook(ResourceBoxHook hook) {
    boxHook = hook;
}

int resourceMessageBox(int16_t x, int16_t y, std::initializer_list<const char*> lines,
                       const char* left, const char* right, bool leftIsDefault,
                       bool keepsDialogState) {
    if (!boxHook) return -1;
    return boxHook(ResourceBox{x, y, std::span(lines.begin(), lines.size()), left, right,
                               leftIsDefault, keepsDialogState});
}
