// SPDX-License-Identifier: GPL-3.0-or-later
// The printf placeholders of catalog texts. A translation is handed to printf as the format of
// the English text's arguments, so a damaged or hostile catalog could make printf read
// arguments that are not there; the reader takes a translation only when its placeholders ask
// for no argument the English does not give, of the same kind.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The arguments a format takes, in order, one letter for each one's kind ('i' int, 'l' long,
// 'q' long long, 'z' size, 'f' double, 'F' long double, 's' string, 'S' wide string, 'p'
// pointer, 'w' wide character); nullopt for a format printf must never get (%n, positions mixed
// with none, a gap in the positions, a position past 99). A '%' that starts no placeholder
// takes nothing.
std::optional<std::string> formatArguments(std::string_view format);

// Whether `translation` may stand for `english` as a format: it asks for the English's first
// arguments (or all of them), each of the same kind, and for no others.
bool translationFitsFormat(std::string_view english, std::string_view translation);
