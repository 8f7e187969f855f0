// SPDX-License-Identifier: GPL-3.0-or-later
// DOS find first / find next: the entries of one folder whose 8.3 names match a pattern with
// '*' and '?', compared the DOS way (both names padded to 8 + 3 characters, '*' filling the
// rest of its part with '?'). Host names that are not valid 8.3 names are not seen.
#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/dos/dos_internal.h"
#include "platform/platform_state.h"

namespace fs = std::filesystem;

namespace plat {
namespace detail {
namespace {

constexpr std::string_view kCatalogFolder = "LOCALE";

std::string padded(std::string_view part, size_t width) {
    std::string out;
    for (char c : part) {
        if (out.size() >= width) break;
        if (c == '*') {
            out.append(width - out.size(), '?');
            break;
        }
        out += c;
    }
    out.resize(width, ' ');
    return out;
}

std::string fcbForm(const DosName& n) {
    return padded(n.base, 8) + padded(n.ext, 3);
}

bool matches(const std::string& pattern, const std::string& name) {
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '?' && pattern[i] != name[i]) return false;
    }
    return true;
}

DosFindData entryData(const fs::directory_entry& e, const DosName& n) {
    std::error_code ec;
    DosFindData d{n.text(), 0, 0};
    if (e.is_directory(ec)) {
        d.attributes = attr::kDirectory;
        return d;
    }
    d.attributes = attr::kArchive;
    if (!hostWritable(e.path())) d.attributes |= attr::kReadOnly;
    const auto size = e.file_size(ec);
    d.size = ec ? 0 : static_cast<uint32_t>(std::min<uintmax_t>(size, 0xFFFFFFFFu));
    return d;
}

// The matching entries of one host folder. From the installed data (installedKey set: the DOS
// folder's prefix of the hidden list) the files the user hid are left out, and the others are
// writable as far as the program can tell (a write makes the user's own copy).
void collectFolder(const fs::path& dir, const std::string& pattern, uint8_t mask,
                   const std::string* installedKey, std::vector<DosFindData>& out) {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        DosName n;
        if (!hostNameIs83(it->path().filename().string(), &n)) continue;
        if (!matches(pattern, fcbForm(n))) continue;
        std::error_code dirEc;
        if (it->is_directory(dirEc) && !(mask & attr::kDirectory)) continue;
        if (!it->is_directory(dirEc) && !it->is_regular_file(dirEc)) continue;
        if (installedKey && hiddenInLower(*installedKey + n.text())) continue;
        out.push_back(entryData(*it, n));
        if (installedKey) out.back().attributes &= static_cast<uint8_t>(~attr::kReadOnly);
    }
}

// The user's folder and, beneath it, the installed data list as one folder.
void collect(const ResolvedPath& r, const std::string& pattern, uint8_t mask,
             std::vector<DosFindData>& out) {
    collectFolder(r.hostDir, pattern, mask, nullptr, out);
    if (layeredDrive(r.drive) && !r.lowerDir.empty()) {
        std::string key;
        for (const std::string& d : r.dosDirs) key.append(d).push_back('\\');
        collectFolder(r.lowerDir, pattern, mask, &key, out);
    }
    // The message catalogs at the game folder's root are the program's, not the game's: DOS
    // never lists them, so every language's game sees the folders it always had.
    if (r.drive == 2 && r.dosDirs.empty()) {
        std::erase_if(out, [](const DosFindData& d) {
            return d.name == kCatalogFolder && (d.attributes & attr::kDirectory);
        });
    }
    // Stable: of two entries of one name the user's (listed first) stays.
    std::stable_sort(out.begin(), out.end(),
                     [](const DosFindData& a, const DosFindData& b) { return a.name < b.name; });
    // A host folder may hold names that differ only in case: DOS sees one of them.
    out.erase(
        std::unique(out.begin(), out.end(),
                    [](const DosFindData& a, const DosFindData& b) { return a.name == b.name; }),
        out.end());
}

}  // namespace
}  // namespace detail

DosResult dosFindFirst(std::string_view pattern, uint8_t attributeMask, DosFindState& state,
                       DosFindData& out) {
    state = DosFindState{};
    detail::ResolvedPath r;
    if (const int e = detail::resolvePath(pattern, r)) return {0, e};
    detail::DosName want;
    if (r.lastComponent.empty() || !detail::parseDosComponent(r.lastComponent, true, want))
        return {0, dos_error::kNoMoreFiles};
    if (attributeMask == attr::kVolume) return {0, dos_error::kNoMoreFiles};
    const std::string fcb = detail::fcbForm(want);
    // Sub-folders hold the "." and ".." entries.
    if ((attributeMask & attr::kDirectory) && !r.dosDirs.empty()) {
        for (const char* dot : {".", ".."}) {
            const detail::DosName n{dot, ""};
            std::string form = std::string(dot) + std::string(11 - std::strlen(dot), ' ');
            if (detail::matches(fcb, form)) state.matches.push_back({n.base, attr::kDirectory, 0});
        }
    }
    detail::collect(r, fcb, attributeMask, state.matches);
    return dosFindNext(state, out);
}

DosResult dosFindNext(DosFindState& state, DosFindData& out) {
    if (state.next >= state.matches.size()) return {0, dos_error::kNoMoreFiles};
    out = state.matches[state.next++];
    return {0, 0};
}

int64_t dosSecondsSinceWritten(std::string_view path) {
    detail::ResolvedPath r;
    if (detail::resolvePath(path, r) != 0 || !r.exists || r.isDirectory) return -1;
    std::error_code ec;
    const fs::file_time_type written = fs::last_write_time(r.host, ec);
    if (ec) return -1;
    const auto age = fs::file_time_type::clock::now() - written;
    return std::chrono::duration_cast<std::chrono::seconds>(age).count();
}

}  // namespace plat
