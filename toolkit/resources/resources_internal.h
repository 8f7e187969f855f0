// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the resource sources: the message boxes they show.
#pragma once

#include <cstdint>
#include <initializer_list>

// A message box with centred lines (see ResourceBox); answers 0 for the left button, 1 for the
// right, -1 when the box could not be shown. left may be null (one button).
int resourceMessageBox(int16_t x, int16_t y, std::initializer_list<const char*> lines,
                       const char* left, const char* right, bool leftIsDefault,
                       bool keepsDialogState = false);
