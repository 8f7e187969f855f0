// artc: compiles the art sources (assets/art/*.art) into the game's art files, in both the
// "ega" and the "cga" directory of the game directory.
//
//   artc --out GAMEDIR [--manifest FILE] [--stamp FILE] [--verbose] SOURCE.art...
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tools/art/art_build.h"

namespace fs = std::filesystem;

namespace {

// Turns the command line into one build: options are parsed, the sources are read in order into a
// shared ArtSource, and buildArt makes the files in memory. Writing starts after that has
// succeeded, so a mistake in a source leaves the game directory untouched. The manifest follows
// the art files and the stamp comes last. The exit code is 2 for a bad command line and 1 for a
// failed build or write.
struct Options {
    std::string out;
    std::string manifest;
    std::string stamp;
    bool verbose = false;
    std::vector<std::string> sources;
};

bool parseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) {
            o.out = argv[++i];
        } else if (a == "--manifest" && i + 1 < argc) {
            o.manifest = argv[++i];
        } else if (a == "--stamp" && i + 1 < argc) {
            o.stamp = argv[++i];
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (!a.empty() && a[0] != '-') {
            o.sources.push_back(a);
        } else {
            // Also reached when an option that takes a value is the last word, and for an empty
            // argument.
            return false;
        }
    }
    return !o.out.empty() && !o.sources.empty();
}

std::vector<uint8_t> readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes only what changed, so that the files' times say when the art last changed.
bool writeIfChanged(const fs::path& path, const std::vector<uint8_t>& bytes) {
    // The existence test matters for empty content: readAll gives no bytes for a missing file,
    // which would otherwise count as equal and never be created.
    if (fs::exists(path) && readAll(path) == bytes) return true;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

void printSizes(const ArtBuild& build) {
    // Sizes by file name, ega first and cga second. Looking up a name creates a pair of zeros, so
    // a file built for one directory alone shows 0 for the other.
    std::map<std::string, std::pair<size_t, size_t>> sizes;
    for (const auto& f : build.files) {
        (f.dir == "ega" ? sizes[f.name].first : sizes[f.name].second) = f.bytes.size();
    }
    std::printf("%-14s %8s %8s %8s\n", "file", "ega", "cga", "limit");
    for (const auto& m : build.manifest) {
        std::printf("%-14s %8zu %8zu %8zu\n", m.name.c_str(), sizes[m.name].first,
                    sizes[m.name].second, m.limit);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parseOptions(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: artc --out GAMEDIR [--manifest FILE] [--stamp FILE] [--verbose] "
                     "SOURCE.art...\n");
        return 2;
    }
    ArtBuild build;
    try {
        ArtSource source;
        // Order matters: a collection can use variants from an earlier source, not from a later
        // one.
        for (const auto& path : o.sources) parseArtFile(path, source);
        build = buildArt(source);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "artc: %s\n", e.what());
        return 1;
    }
    for (const char* dir : {"ega", "cga"}) fs::create_directories(fs::path(o.out) / dir);
    for (const auto& f : build.files) {
        if (!writeIfChanged(fs::path(o.out) / f.dir / f.name, f.bytes)) {
            std::fprintf(stderr, "artc: cannot write %s/%s\n", f.dir.c_str(), f.name.c_str());
            return 1;
        }
    }
    if (!o.manifest.empty() && !writeText(o.manifest, manifestText(build.manifest))) {
        std::fprintf(stderr, "artc: cannot write %s\n", o.manifest.c_str());
        return 1;
    }
    if (o.verbose) printSizes(build);
    // Written even when no art file changed, because those keep their old times and could not show
    // that the build ran. Earlier failures return before this point, so the stamp is not renewed
    // then.
    if (!o.stamp.empty() && !writeText(o.stamp, "art built\n")) return 1;
    return 0;
}
