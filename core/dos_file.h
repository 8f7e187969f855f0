// SPDX-License-Identifier: GPL-3.0-or-later
// DOS files held by their handle: a file open while its holder lives, and a bounded read of a
// whole file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/platform.h"

// An open DOS handle, closed when it goes out of scope.
class DosFile {
public:
    DosFile(const std::string& path, plat::OpenMode mode);
    ~DosFile();
    DosFile(const DosFile&) = delete;
    DosFile& operator=(const DosFile&) = delete;

    bool ok() const { return handle_ >= 0; }
    int handle() const { return handle_; }

    // Reads exactly bytes.size() bytes at `offset`.
    bool readAt(int32_t offset, std::span<uint8_t> bytes) const;
    bool writeAt(int32_t offset, std::span<const uint8_t> bytes) const;
    // Cuts the file back to `length` bytes (a write of nothing sets the end, as DOS does).
    void truncate(int32_t length) const;
    // The file's size, or -1 when it cannot be had.
    int32_t size() const;

private:
    int handle_ = -1;
};

// What a bounded read of a whole file found.
struct WholeFileRead {
    bool opened = false;  // the file opened for reading
    bool failed = false;  // a read failed before the buffer was full or the file ended
    size_t size = 0;      // the bytes read into the buffer (those before a failure)
    bool longer = false;  // with WholeFileLimit::kCheck: more bytes follow a full buffer
};
// Whether a file that fills the buffer is asked for one byte more.
enum class WholeFileLimit { kIgnore, kCheck };

// Reads the file from its start into `buffer` until the buffer is full or the file ends.
WholeFileRead readWholeFile(const std::string& path, std::span<uint8_t> buffer,
                            WholeFileLimit limit = WholeFileLimit::kIgnore);
// The same from where an open handle stands; the caller keeps the handle.
WholeFileRead readToEnd(int handle, std::span<uint8_t> buffer,
                        WholeFileLimit limit = WholeFileLimit::kIgnore);
