// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/translate.h"

const char* tr(const char* english) { return english; }

const char* trn(const char* english, const char* englishPlural, unsigned long count) {
    return count == 1 ? english : englishPlural;
}

const char* trc(const char*, const char* english) { return english; }

bool loadMessageCatalog(std::span<const uint8_t>) { return false; }

const char* catalogLanguage() { return ""; }

#include <cstdarg>
#include <cstdio>

std::string formatMessage(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(size > 0 ? size_t(size) : 0, '\0');
    if (size > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}
