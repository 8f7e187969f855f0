// Replacing a file so that a crash at any moment leaves either the old or the new content.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// Writes `bytes` as a new copy beside `dosPath` (same name, extension "$$$"), commits it to the
// disk, then puts it in the place of the file. True when the file now holds the bytes; on
// failure the file keeps its old content.
bool saveFileSafely(std::string_view dosPath, std::span<const uint8_t> bytes);

// After a crash between the two renames of a save the file is missing and its new copy (or
// the old file) stands beside it: puts that back in its place. True when the file exists.
bool finishSafeSave(std::string_view dosPath);
