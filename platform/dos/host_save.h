// SPDX-License-Identifier: GPL-3.0-or-later
// Platform-internal: saving the platform's own host files (the configuration, the hidden-files
// list, the per-user copies of installed files) as the game's saves are made: written whole
// beside the file, committed, renamed over it, the folder committed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace plat::detail {

// fsync of an open descriptor; a file the host cannot sync (a pipe, some network folders:
// EINVAL, EROFS) counts as committed. False on a real failure to reach the disk.
bool syncHostDescriptor(int fd);
// The same for a host file or folder by its path.
bool commitHostFile(const std::filesystem::path& path);
bool commitHostFolder(const std::filesystem::path& folder);

// Where a chain of symbolic links at `path` ends (`path` itself when it is no link); empty for
// a loop of links.
std::filesystem::path linkTarget(const std::filesystem::path& path);

// Writes `bytes` into the new temporary file `temp` (created exclusively, as
// createTemporaryFile does, with the permissions of `replaces`) and commits it; on failure no
// temporary is left and errno tells why.
bool writeCommittedTemporary(const std::filesystem::path& temp,
                             const std::filesystem::path& replaces, std::span<const uint8_t> bytes);

// Makes `path` hold `bytes`: the new text goes to "PATH.new", is committed, then renamed over
// the file, and the folder is committed. A symbolic link at `path` stays a link: the file it
// points to is replaced. On failure the file is as it was and no "PATH.new" is left.
bool saveHostFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace plat::detail
