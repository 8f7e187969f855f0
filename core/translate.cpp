// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/translate.h"

const char* tr(const char* english) { return english; }

const char* trn(const char* english, const char* englishPlural, unsigned long count) {
    return count == 1 ? english : englishPlural;
}

const char* trc(const char*, const char* english) { return english; }

bool loadMessageCatalog(std::span<const uint8_t>) { return false; }
