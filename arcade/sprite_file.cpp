// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the arcade's sprite files, every count and offset checked before use.
#include "arcade/sprite_file.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/dos_file.h"
#include "core/little_endian.h"
#include "core/settings.h"
#include "platform/platform.h"
#include "toolkit/resources/resources.h"

namespace {

// The whole file (at most kSpriteFileMaxSize bytes); false when it cannot be read.
bool readSpriteFile(const std::string& path, std::vector<uint8_t>& bytes) {
    // The vector is sized to the limit first because readWholeFile fills only the span it is
    // given; the resize then keeps just the bytes read.
    bytes.assign(kSpriteFileMaxSize, 0);
    const WholeFileRead read = readWholeFile(path, bytes);
    bytes.resize(read.size);
    return read.opened && !read.failed;
}

}  // namespace

bool readSpriteEntries(std::span<const uint8_t> file, std::span<const std::span<uint8_t>> buffers) {
    const size_t n = buffers.size();
    // An empty file fails at the size test, before readLe16 could answer 0 for a missing count.
    if (n == 0 || file.size() < 2 || readLe16(file, 0) != n) return false;
    const size_t tableEnd = 2 + 2 * n;
    if (file.size() < tableEnd) return false;
    for (size_t i = 0; i < n; ++i) {
        // With two buffers the table ends at 6, so the lowest offset accepted is 6 and its pixels
        // start at 22.
        const size_t start = readLe16(file, 2 + 2 * i) + kSpriteEntryHeader;
        if (start - kSpriteEntryHeader < tableEnd || start > file.size()) return false;
        size_t end = std::min(file.size(), start + kSpriteLastEntryRead);
        if (i + 1 < n) {
            // The next offset bounds this entry: with offsets 6 and 40 the pixels run from 22 to
            // 40, 18 bytes.
            end = readLe16(file, 2 + 2 * (i + 1));
            if (end < start || end > file.size()) return false;
        }
        // A longer entry is accepted and its surplus ignored; a refusal here leaves the earlier
        // buffers already overwritten.
        if (end - start < buffers[i].size()) return false;
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(start), buffers[i].size(),
                    buffers[i].begin());
    }
    return true;
}

SpriteFileResult loadSpriteFile(const char* name, std::span<const std::span<uint8_t>> buffers) {
    char dir[kMaxPathText];
    artFolderPath(dir, kProgramDisk, shellState.displayCode);
    if (!locateFile(dir, name, kProgramDisk)) {
        return lastOpenFailure() == OpenFailure::kMissing ? SpriteFileResult::kNotFound
                                                          : SpriteFileResult::kUnreadable;
    }
    std::vector<uint8_t> bytes;
    // The name is appended without a separator, so dir has to end with one.
    if (!readSpriteFile(std::string(dir) + name, bytes)) return SpriteFileResult::kUnreadable;
    return readSpriteEntries(bytes, buffers) ? SpriteFileResult::kOk : SpriteFileResult::kDamaged;
}
