// SPDX-License-Identifier: GPL-3.0-or-later
// Printouts named for what they are: their titles, and files a person finds in the documents
// folder ("Quorbix scoreboard Ann 2027-01-04.pdf"), made from a pupil's name that may hold
// anything and never written over another file.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/dos/host_files.h"
#include "platform/dos/host_save.h"
#include "platform/pc_charset.h"
#include "platform/printer/printer_internal.h"

namespace plat::detail {
namespace {

constexpr size_t kMostNameBytes = 64;
constexpr int kMostSameNames = 999;

constexpr char32_t kMalformed = 0xFFFD;  // what nextUtf8Character gives for broken UTF-8

// Characters that would move the text around or end a line where it is shown.
bool controlOrDirection(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x200E || code == 0x200F ||
           (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069) ||
           code == 0x2028 || code == 0x2029 || code == 0xFEFF;
}

bool pathOrWildcard(char32_t code) {
    return code == '/' || code == '\\' || code == ':' || code == '*' || code == '?' ||
           code == '"' || code == '<' || code == '>' || code == '|';
}

// Blanks and dots off both ends.
std::string trimmedEnds(std::string text) {
    const size_t first = text.find_first_not_of(" .");
    if (first == std::string::npos) return {};
    text.erase(0, first);
    text.erase(text.find_last_not_of(" .") + 1);
    return text;
}

}  // namespace

std::string printoutTitle(std::string_view kind, std::string_view name) {
    std::string title = "Quorbix ";
    title += kind.empty() ? std::string_view("printout") : kind;
    std::string shown;
    for (size_t at = 0; at < name.size();) {
        const size_t start = at;
        const char32_t c = nextUtf8Character(name, at);
        if (c != kMalformed) shown += controlOrDirection(c) ? " " : name.substr(start, at - start);
    }
    shown = trimmedEnds(" " + shown + " ");
    if (!kind.empty() && !shown.empty()) title += " " + shown;
    return title;
}

std::string fileNamePart(std::string_view name) {
    std::string out;
    for (size_t at = 0; at < name.size();) {
        const size_t start = at;
        const char32_t c = nextUtf8Character(name, at);
        std::string_view piece = name.substr(start, at - start);
        if (c == kMalformed) continue;
        if (controlOrDirection(c)) piece = " ";
        if (pathOrWildcard(c)) piece = "-";
        if ((piece == " " || piece == ".") && !out.empty() && out.back() == piece[0]) continue;
        if (out.size() + piece.size() > kMostNameBytes) break;
        out += piece;
    }
    return trimmedEnds(out);
}

std::string printoutFileStem(std::string_view kind, std::string_view name, int year, int month,
                             int day) {
    std::string stem = "Quorbix ";
    stem += kind.empty() ? std::string_view("printout") : kind;
    const std::string part = fileNamePart(name);
    if (!kind.empty() && !part.empty()) stem += " " + part;
    char date[16];
    std::snprintf(date, sizeof date, " %04d-%02d-%02d", year % 10000, month % 100, day % 100);
    return stem + date;
}

bool saveAsNewFile(const std::filesystem::path& folder, const std::string& stem,
                   const std::string& extension, const std::string& bytes,
                   std::filesystem::path& saved) {
    for (int n = 1; n <= kMostSameNames; ++n) {
        const std::string name =
            stem + (n > 1 ? " (" + std::to_string(n) + ")" : std::string()) + extension;
        const std::filesystem::path path = folder / name;
        // O_EXCL: a file or a link at the name is never written through.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return false;
        bool ok = writeAllTo(fd, bytes) && syncHostDescriptor(fd);
        ok = ::close(fd) == 0 && ok;
        if (!ok) {
            ::unlink(path.c_str());
            return false;
        }
        saved = path;
        return true;
    }
    return false;
}

}  // namespace plat::detail
