// SPDX-License-Identifier: GPL-3.0-or-later
// artview: renders a built art file to PNG, or a contact sheet of all art.
//
//   artview FILE OUT.png [--colours natural|ega|vga0|vga1|cga] [--scale N] [--depth 4|2]
//           [--kind picture|collection|font] [--mask MASKFILE] [--manifest FILE]
//           [--crop X Y W H]   (of the rendering, in its own pixels)
//   artview --sheet GAMEDIR OUT.png --manifest FILE
//
// The depth follows the file's directory ("cga", or a language's folder in it, means 2 bits a
// pixel); with a manifest the
// viewer knows the palette of images and pairs collections with their masks.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/art/art_render.h"

namespace fs = std::filesystem;

namespace {

struct Options {
    std::string input;
    std::string output;
    std::string manifest;
    bool sheet = false;
    RenderRequest request;
    int crop[4] = {0, 0, 0, 0};  // x, y, width, height of the rendering to keep; 0 width: all
};

RgbImage cropped(const RgbImage& image, const int (&crop)[4]) {
    if (crop[2] <= 0 || crop[3] <= 0) return image;
    RgbImage out(crop[2], crop[3]);
    for (int y = 0; y < crop[3]; ++y) {
        for (int x = 0; x < crop[2]; ++x) {
            const int sx = crop[0] + x, sy = crop[1] + y;
            if (sx >= 0 && sy >= 0 && sx < image.width && sy < image.height) {
                out.set(x, y, image.at(sx, sy));
            }
        }
    }
    return out;
}

bool parseColours(const std::string& word, ShowColours& colours) {
    if (word == "natural")
        colours = ShowColours::Natural;
    else if (word == "ega")
        colours = ShowColours::Ega;
    else if (word == "vga0")
        colours = ShowColours::Vga0;
    else if (word == "vga1")
        colours = ShowColours::Vga1;
    else if (word == "cga")
        colours = ShowColours::Cga;
    else
        return false;
    return true;
}

bool parseOptions(int argc, char** argv, Options& o) {
    std::vector<std::string> positional;
    bool depthGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--sheet") {
            o.sheet = true;
        } else if (a == "--colours" && hasValue) {
            if (!parseColours(argv[++i], o.request.colours)) return false;
        } else if (a == "--scale" && hasValue) {
            o.request.scale = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--depth" && hasValue) {
            o.request.depth = std::string(argv[++i]) == "2" ? PixelDepth::Cga : PixelDepth::Ega;
            depthGiven = true;
        } else if (a == "--kind" && hasValue) {
            o.request.kind = argv[++i];
        } else if (a == "--mask" && hasValue) {
            o.request.maskPath = argv[++i];
        } else if (a == "--crop" && i + 4 < argc) {
            for (int k = 0; k < 4; ++k) o.crop[k] = std::atoi(argv[++i]);
        } else if (a == "--manifest" && hasValue) {
            o.manifest = argv[++i];
        } else if (!a.empty() && a[0] != '-') {
            positional.push_back(a);
        } else {
            return false;
        }
    }
    if (positional.size() != 2) return false;
    o.input = positional[0];
    o.output = positional[1];
    // A language's art sits one folder deeper ("cga/fr/Main.pak").
    const fs::path folder = fs::path(o.input).parent_path();
    if (!depthGiven && (folder.filename() == "cga" || folder.parent_path().filename() == "cga")) {
        o.request.depth = PixelDepth::Cga;
    }
    return true;
}

std::vector<ManifestEntry> readManifest(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return parseManifest(text.str());
}

// What the manifest knows about a single file: its palette, its kind and its mask.
void applyManifest(const std::vector<ManifestEntry>& manifest, RenderRequest& r) {
    const std::string name = fs::path(r.path).filename().string();
    for (const auto& m : manifest) {
        if (m.name == name) {
            r.palette = m.palette;
            if (r.kind.empty()) r.kind = m.kind == "mask" ? "collection" : m.kind;
        }
        if (m.imagesOf == name && r.maskPath.empty()) {
            r.maskPath = (fs::path(r.path).parent_path() / m.name).string();
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parseOptions(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: artview FILE OUT.png [--colours natural|ega|vga0|vga1|cga] [--scale N]"
                     " [--depth 4|2] [--kind picture|collection|font] [--mask FILE]"
                     " [--manifest FILE] [--crop X Y W H]\n"
                     "       artview --sheet GAMEDIR OUT.png --manifest FILE\n");
        return 2;
    }
    const std::vector<ManifestEntry> manifest =
        o.manifest.empty() ? std::vector<ManifestEntry>{} : readManifest(o.manifest);
    std::string error;
    std::optional<RgbImage> image;
    if (o.sheet) {
        image = renderContactSheet(o.input, manifest, error);
    } else {
        o.request.path = o.input;
        applyManifest(manifest, o.request);
        image = renderArtFile(o.request, error);
    }
    if (!image) {
        std::fprintf(stderr, "artview: %s\n", error.c_str());
        return 1;
    }
    if (!writePng(o.output, cropped(*image, o.crop))) {
        std::fprintf(stderr, "artview: cannot write %s\n", o.output.c_str());
        return 1;
    }
    return 0;
}
