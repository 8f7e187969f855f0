// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/dos_file.h"

// A failed open stores -1, so the destructor has nothing to close.
DosFile::DosFile(const std::string& path, plat::OpenMode mode) {
    const plat::DosResult r = plat::dosOpen(path, mode);
    handle_ = r.ok() ? r.value : -1;
}

DosFile::~DosFile() {
    if (handle_ >= 0) plat::dosClose(handle_);
}

// Moves the handle's position without restoring it; a short read returns false with `bytes`
// possibly partly overwritten.
bool DosFile::readAt(int32_t offset, std::span<uint8_t> bytes) const {
    if (!plat::dosSeek(handle_, offset, plat::SeekFrom::start).ok()) return false;
    const plat::DosResult r = plat::dosRead(handle_, bytes);
    return r.ok() && r.value == static_cast<int>(bytes.size());
}

bool DosFile::writeAt(int32_t offset, std::span<const uint8_t> bytes) const {
    if (!plat::dosSeek(handle_, offset, plat::SeekFrom::start).ok()) return false;
    const plat::DosResult r = plat::dosWrite(handle_, bytes);
    return r.ok() && r.value == static_cast<int>(bytes.size());
}

void DosFile::truncate(int32_t length) const {
    // Without a successful seek the empty write would cut the file wherever the position happened
    // to stand.
    if (plat::dosSeek(handle_, length, plat::SeekFrom::start).ok())
        plat::dosWrite(handle_, std::span<const uint8_t>());
}

// Leaves the position at the end, so readToEnd on this handle would then find nothing.
int32_t DosFile::size() const {
    const plat::DosResult r = plat::dosSeek(handle_, 0, plat::SeekFrom::end);
    return r.ok() ? r.value : -1;
}

WholeFileRead readWholeFile(const std::string& path, std::span<uint8_t> buffer,
                            WholeFileLimit limit) {
    const DosFile file(path, plat::OpenMode::read);
    if (!file.ok()) return WholeFileRead{};
    return readToEnd(file.handle(), buffer, limit);
}

WholeFileRead readToEnd(int handle, std::span<uint8_t> buffer, WholeFileLimit limit) {
    WholeFileRead read;
    read.opened = true;
    // One read may return less than asked, so only a full buffer, an empty read or a failure ends
    // the loop.
    while (read.size < buffer.size()) {
        const plat::DosResult r = plat::dosRead(handle, buffer.subspan(read.size));
        read.failed = !r.ok();
        if (!r.ok() || r.value <= 0) break;
        read.size += static_cast<size_t>(r.value);
    }
    // With a 130-byte buffer, a 131-byte file sets longer and a 130-byte one does not; a failed
    // probe leaves both longer and failed false.
    if (limit == WholeFileLimit::kCheck && read.size == buffer.size()) {
        uint8_t extra = 0;
        const plat::DosResult r = plat::dosRead(handle, std::span(&extra, 1));
        read.longer = r.ok() && r.value > 0;
    }
    return read;
}
