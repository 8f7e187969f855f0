// Reading the arcade's sprite files, every count and offset checked before use.
#include "arcade/sprite_file.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "shell/shell_state.h"
#include "toolkit/resources/resources.h"

namespace {

size_t wordAt(std::span<const uint8_t> file, size_t at) {
    return size_t(file[at]) | size_t(file[at + 1]) << 8;
}

// The whole file (at most kSpriteFileMaxSize bytes); false when it cannot be read.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    const plat::DosResult file = plat::dosOpen(path, plat::OpenMode::read);
    if (!file.ok()) return false;
    bytes.assign(kSpriteFileMaxSize, 0);
    size_t got = 0;
    bool ok = true;
    while (got < bytes.size()) {
        const plat::DosResult r = plat::dosRead(file.value, std::span(bytes).subspan(got));
        if (!r.ok()) ok = false;
        if (!r.ok() || r.value <= 0) break;
        got += static_cast<size_t>(r.value);
    }
    plat::dosClose(file.value);
    bytes.resize(got);
    return ok;
}

}  // namespace

bool readSpriteEntries(std::span<const uint8_t> file, std::span<const std::span<uint8_t>> buffers) {
    const size_t n = buffers.size();
    if (n == 0 || file.size() < 2 || wordAt(file, 0) != n) return false;
    const size_t tableEnd = 2 + 2 * n;
    if (file.size() < tableEnd) return false;
    for (size_t i = 0; i < n; ++i) {
        const size_t start = wordAt(file, 2 + 2 * i) + kSpriteEntryHeader;
        if (start - kSpriteEntryHeader < tableEnd || start > file.size()) return false;
        size_t end = std::min(file.size(), start + kSpriteLastEntryRead);
        if (i + 1 < n) {
            end = wordAt(file, 2 + 2 * (i + 1));
            if (end < start || end > file.size()) return false;
        }
        if (end - start < buffers[i].size()) return false;
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(start), buffers[i].size(),
                    buffers[i].begin());
    }
    return true;
}

SpriteFileResult loadSpriteFile(const char* name, std::span<const std::span<uint8_t>> buffers) {
    char dir[kMaxPathText];
    std::strcpy(dir, DriveTable[kProgramDisk]);
    std::strcat(dir, shellState.displayCode > 2 ? "ega\\" : "cga\\");
    if (!locateFile(dir, name, kProgramDisk)) {
        return lastOpenFailure() == OpenFailure::kMissing ? SpriteFileResult::kNotFound
                                                          : SpriteFileResult::kUnreadable;
    }
    std::vector<uint8_t> bytes;
    if (!readWholeFile(std::string(dir) + name, bytes)) return SpriteFileResult::kUnreadable;
    return readSpriteEntries(bytes, buffers) ? SpriteFileResult::kOk : SpriteFileResult::kDamaged;
}
