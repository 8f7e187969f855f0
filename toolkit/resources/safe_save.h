// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a whole file so that it is never lost: the new bytes go to a copy beside the file,
// which replaces the file only once it is complete and on the disk.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Writes `bytes` as the file `dosPath` (created when missing): a new copy beside it ("NAME.$$$",
// a copy left there before is removed and the copy is made as a new file, so that nothing
// planted at its name is written through) is written, committed and closed, then renamed over
// the file, which keeps its permissions, and the folder committed. On any failure the file is
// as it was and the copy is gone; answers true when the file holds the new bytes.
bool saveFileSafely(std::string_view dosPath, std::span<const uint8_t> bytes);

// As saveFileSafely for a file that is not there yet: the copy is renamed to the name, never
// over a file that another program made meanwhile (false then, and that file stays).
bool createFileSafely(std::string_view dosPath, std::span<const uint8_t> bytes);

// The name of the copy saveFileSafely writes beside `dosPath` (same folder, extension "$$$",
// or "$$%" for a file whose own extension is "$$$").
std::string safeSaveCopyName(std::string_view dosPath);

// A save whose copy could not be deleted after a failure leaves it beside the file (the next
// save of that file removes it). At start-up the copies on drive C: (the game's own drive)
// older than an hour are removed; a shared drive, where another machine may be saving, is
// never swept.
void removeStaleSaveCopies();
