// SPDX-License-Identifier: GPL-3.0-or-later
// Platform-internal: host files opened and written with care. Any file the program reads may be
// a FIFO, a device or a link planted by someone else; any temporary it writes may have been
// planted beforehand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace plat::detail {

// open(2) that never waits for a FIFO's other end and answers only regular files. -1 with
// errno set when the open failed, and -1 with notAFile set (errno 0) when something other than
// a regular file is there. The descriptor is blocking again on success.
int openRegularFile(const std::filesystem::path& path, int flags, bool& notAFile, int mode = 0666);

// The outcome of reading a whole host file of bounded size.
enum class HostRead { kRead, kMissing, kNotAFile, kTooBig, kFailed };

// Reads the regular file `path` into out: never more than maxBytes (and one byte to tell a
// longer file), whatever the file's size. kTooBig: the file is longer, out holds its first
// maxBytes bytes.
HostRead readRegularFile(const std::filesystem::path& path, size_t maxBytes, std::string& out);

// Creates the temporary file `temp`, never through a link and never into a file that is
// there: something left at that name (a crash's leftover, a planted link) is removed first,
// and whatever appears there meanwhile makes the create fail. The file takes the permissions
// of `replaces` when that is a file, else 0666 less the umask. -1 with errno set on failure.
int createTemporaryFile(const std::filesystem::path& temp, const std::filesystem::path& replaces);

// Writes all of bytes to fd (retrying short writes and interruptions); false with errno set.
bool writeAllTo(int fd, std::span<const uint8_t> bytes);
bool writeAllTo(int fd, const std::string& text);

}  // namespace plat::detail
