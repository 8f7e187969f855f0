// SPDX-License-Identifier: GPL-3.0-or-later
// Evaluation of the art sources: drawings onto canvases, canvases into the file formats.
#include "tools/art/art_build.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "toolkit/resources/art_format.h"
#include "tools/art/art_text.h"

namespace {

// Light colours become white, reds magenta, blues and greens cyan, the darkest black.
constexpr std::array<int, 16> kAutoCga = {0, 1, 1, 1, 2, 2, 2, 3, 0, 1, 1, 1, 2, 2, 3, 3};

// The words of a "put" after parsing. Scale and smooth stay outside the blit options because
// selectedPart applies them after the crop, flips and remaps, so crop numbers count the part's own
// pixels, before any magnifying.
struct PutArgs {
    std::string part;
    int x = 0;
    int y = 0;
    BlitOptions options;
    int scale = 1;
    bool smooth = false;
};

// Evaluates one parsed source into files and manifest entries. Outputs are built in turn, while
// the grids, canvases and pictures they put are rendered on demand, so a part may be defined after
// its user in the source. Results are kept in parts_ and planes_, which makes a part used by many
// images render once. Any mistake is thrown as an ArtSourceError and ends the build.
class Builder {
public:
    Builder(const ArtSource& source, const ArtCatalog* catalog) : src_(source), catalog_(catalog) {}

    ArtBuild run() {
        // The order of these loops fixes the order of the files and the manifest entries, and with
        // it which of several mistakes is reported.
        for (const auto& p : src_.pictures) buildPicture(p);
        for (const auto& c : src_.collections) buildCollection(c);
        for (const auto& f : src_.numberFonts) buildNumberFont(f);
        // A member is not moved on return by itself, hence the explicit move. It leaves out_
        // emptied, so run() is meant for one call per Builder.
        return std::move(out_);
    }

private:
    // ----- named parts: grids and canvases

    const Canvas& part(const SourcePos& pos, const std::string& name) {
        // The reference handed out stays valid while further parts are added, because inserting
        // into a std::map does not move its elements. Drawing relies on this when parts nest.
        if (const auto done = parts_.find(name); done != parts_.end()) return done->second;
        // busy_ holds the names now being rendered, outermost first in time. If canvas a puts b
        // and b puts a, the second request for a finds it here and throws instead of recursing
        // without end.
        if (busy_.count(name)) throw ArtSourceError(pos, "'" + name + "' contains itself");
        busy_.insert(name);
        Canvas made;
        // One name is looked up as a grid, then a canvas, then a picture, so a grid hides a canvas
        // or picture that shares its name.
        if (const auto grid = src_.grids.find(name); grid != src_.grids.end()) {
            made = renderGrid(grid->second);
        } else if (const auto canvas = src_.canvases.find(name); canvas != src_.canvases.end()) {
            made = Canvas(canvas->second.width, canvas->second.height);
            // May come back into part() through a "put". The canvas is a local until it is
            // complete, so a half-drawn part is never found in parts_.
            draw(made, canvas->second.commands);
        } else if (isPicture(name)) {
            made = picturePlane(pos, name);
        } else {
            throw ArtSourceError(pos, "no grid, canvas or picture named '" + name + "'");
        }
        // A throw above skips this and leaves the name busy. Nothing in Builder catches, so the
        // exception ends the build before the name is asked for again.
        busy_.erase(name);
        return parts_[name] = made;
    }

    // A legend's entries, over those of the legend it starts from.
    std::map<char, uint8_t> legendColours(const SourcePos& pos, const std::string& name,
                                          int depth) {
        const auto legend = src_.legends.find(name);
        if (legend == src_.legends.end()) throw ArtSourceError(pos, "no legend " + name);
        // Depth starts at 0 and grows by one for each base, so a chain of 17 legends still
        // resolves and an eighteenth is taken for a loop.
        if (depth > 16) throw ArtSourceError(pos, "legend " + name + " starts from itself");
        std::map<char, uint8_t> colours;
        if (!legend->second.base.empty()) {
            // A missing base is reported at the position of the legend that names it, not at the
            // grid that started the lookup.
            colours = legendColours(legend->second.pos, legend->second.base, depth + 1);
        }
        // Own entries are written after the base's, so a mark given in both takes the colour of
        // the derived legend.
        for (const auto& [mark, colour] : legend->second.colours) colours[mark] = colour;
        return colours;
    }

    // Turns rows of marks into a canvas, one pixel per character. The width comes from the first
    // row, so the grid must have at least one row and no row may be shorter than the first.
    Canvas renderGrid(const GridDef& grid) {
        const std::map<char, uint8_t> legend = legendColours(grid.pos, grid.legend, 0);
        Canvas c(static_cast<int>(grid.rows[0].size()), static_cast<int>(grid.rows.size()));
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const char mark = grid.rows[y][x];
                const auto colour = legend.find(mark);
                if (colour == legend.end()) {
                    throw ArtSourceError(
                        {grid.pos.file, grid.pos.line + 1 + y},
                        std::string("'") + mark + "' is not in legend " + grid.legend);
                }
                c.set(x, y, colour->second);
            }
        }
        return c;
    }

    // Lets part() check for a picture before it calls picturePlane, so that an unknown name gets
    // the message listing all three kinds of part.
    bool isPicture(const std::string& file) const {
        return std::any_of(src_.pictures.begin(), src_.pictures.end(),
                           [&](const PictureDef& p) { return p.file == file; });
    }

    // A picture put as a part is the first of its name: two pictures may share a name when each
    // is built for one folder only ("only ega", "only cga").
    const Canvas& picturePlane(const SourcePos& pos, const std::string& file) {
        for (const auto& p : src_.pictures) {
            if (p.file == file) return planeOf(p);
        }
        throw ArtSourceError(pos, "no picture " + file);
    }

    // Planes are kept by the address of the definition, not by file name, since two definitions
    // may share a name and still differ in drawing.
    const Canvas& planeOf(const PictureDef& p) {
        if (const auto done = planes_.find(&p); done != planes_.end()) return done->second;
        // The right side of an assignment is evaluated first, so the plane is fully rendered
        // before its map entry exists, and a throw leaves no empty plane behind.
        return planes_[&p] = renderPicture(p);
    }

    // ----- drawing commands

    void draw(Canvas& c, const std::vector<Statement>& commands) {
        // Commands run in source order and paint over each other, so a later one covers an earlier
        // one where they overlap.
        for (const auto& s : commands) command(c, s);
    }

    // Reads word i of a command as a number. Word 0 is the command's name, so the first argument
    // is word 1.
    int num(const Statement& s, size_t i) {
        if (i >= s.words.size()) throw ArtSourceError(s.pos, s.words[0] + ": too few values");
        return parseIntWord(s.pos, s.words[i]);
    }
    uint8_t colour(const Statement& s, size_t i) {
        // Tested before the access, so a command cut short gives an error at its position rather
        // than a read past the end of words.
        if (i >= s.words.size()) throw ArtSourceError(s.pos, s.words[0] + ": colour missing");
        return parseColourWord(s.pos, s.words[i]);
    }

    // Dispatches on word 0 and passes the other words by position, most shapes taking their
    // coordinates first and their colour after them. Commands with optional or repeated words have
    // their own helper or look at the word count.
    void command(Canvas& c, const Statement& s) {
        const std::string& v = s.words[0];
        // The far corner is the last pixel, not one past it: a canvas 16 wide is filled from 0 to
        // 15.
        if (v == "fill") return fillRect(c, 0, 0, c.width - 1, c.height - 1, colour(s, 1));
        if (v == "rect")
            return fillRect(c, num(s, 1), num(s, 2), num(s, 3), num(s, 4), colour(s, 5));
        if (v == "frame") {
            // The thickness is word 6, after the four coordinates and the colour, so it is there
            // only with seven words or more. Without it the frame is one pixel thick.
            const int t = s.words.size() > 6 ? num(s, 6) : 1;
            return frameRect(c, num(s, 1), num(s, 2), num(s, 3), num(s, 4), colour(s, 5), t);
        }
        if (v == "circle")
            return fillEllipse(c, num(s, 1), num(s, 2), num(s, 3), num(s, 3), colour(s, 4));
        if (v == "ring")
            return ringEllipse(c, num(s, 1), num(s, 2), num(s, 3), num(s, 3), colour(s, 4));
        if (v == "ellipse") {
            return fillEllipse(c, num(s, 1), num(s, 2), num(s, 3), num(s, 4), colour(s, 5));
        }
        if (v == "ellipsering") {
            return ringEllipse(c, num(s, 1), num(s, 2), num(s, 3), num(s, 4), colour(s, 5));
        }
        if (v == "line") {
            const int w = s.words.size() > 6 ? num(s, 6) : 1;
            return drawLine(c, num(s, 1), num(s, 2), num(s, 3), num(s, 4), colour(s, 5), w);
        }
        if (v == "poly") return polygon(c, s);
        if (v == "checker") {
            return checker(c, num(s, 1), num(s, 2), num(s, 3), num(s, 4), colour(s, 5),
                           colour(s, 6));
        }
        if (v == "stars") return stars(c, s);
        if (v == "replace") return replace(c, s);
        if (v == "outline") {
            // A full area needs six words: the name, the colour and four coordinates. With fewer,
            // the whole canvas is outlined and a partly given area is not looked at.
            const bool area = s.words.size() >= 6;
            return outlineShapes(c, colour(s, 1), area ? num(s, 2) : 0, area ? num(s, 3) : 0,
                                 area ? num(s, 4) : c.width - 1, area ? num(s, 5) : c.height - 1);
        }
        if (v == "text") return text(c, s);
        if (v == "put") {
            // The offset is used only here; selectedPart already returns the part cropped,
            // recoloured and magnified, and the blit itself takes no further options.
            const PutArgs put = putArgs(s);
            return blit(c, selectedPart(s.pos, put), put.x, put.y);
        }
        throw ArtSourceError(s.pos, "unknown command '" + v + "'");
    }

    void polygon(Canvas& c, const Statement& s) {
        std::vector<std::pair<int, int>> points;
        // Stops before an unpaired last number, which is why the word count is tested as well
        // below.
        for (size_t i = 2; i + 1 < s.words.size(); i += 2)
            points.push_back({num(s, i), num(s, i + 1)});
        // The name, the colour and n pairs make an even count, so a triangle has 8 words. With 9
        // the loop still finds three points, and the odd count is what rejects the stray number.
        if (points.size() < 3 || s.words.size() % 2 != 0) {
            throw ArtSourceError(s.pos, "poly COLOUR X Y X Y X Y ...");
        }
        fillPolygon(c, points, colour(s, 1));
    }

    void stars(Canvas& c, const Statement& s) {
        std::vector<uint8_t> colours;
        // Stays -1 when the command has no "on", which no colour read by colour() can equal, as
        // that returns an unsigned byte.
        int on = -1;
        // Words 1 to 6 are the seed, the count and the area, so the colours begin at word 7. "on"
        // may stand anywhere among them and takes the word after it.
        for (size_t i = 7; i < s.words.size(); ++i) {
            if (s.words[i] == "on") {
                on = colour(s, i + 1);
                ++i;
            } else {
                colours.push_back(colour(s, i));
            }
        }
        if (colours.empty()) throw ArtSourceError(s.pos, "stars SEED COUNT X0 Y0 X1 Y1 COLOUR...");
        // The cast lets a negative seed through as a large unsigned one: -1 becomes 4294967295.
        starField(c, static_cast<uint32_t>(num(s, 1)), num(s, 2), num(s, 3), num(s, 4), num(s, 5),
                  num(s, 6), colours, on);
    }

    void replace(Canvas& c, const Statement& s) {
        // Two colours come before the area here, so it takes seven words where "outline" takes
        // six. An incomplete area again means the whole canvas.
        const bool area = s.words.size() >= 7;
        replaceColour(c, colour(s, 1), colour(s, 2), area ? num(s, 3) : 0, area ? num(s, 4) : 0,
                      area ? num(s, 5) : c.width - 1, area ? num(s, 6) : c.height - 1);
    }

    // Parses a "put" without drawing it, because renderImage also needs the arguments to learn an
    // image's size.
    PutArgs putArgs(const Statement& s) {
        if (s.words.size() < 4) throw ArtSourceError(s.pos, "put PART X Y [options]");
        // Scale and smooth are not listed, so they keep the defaults from PutArgs: scale 1, not
        // smooth.
        PutArgs put{s.words[1], num(s, 2), num(s, 3), {}};
        for (size_t i = 4; i < s.words.size(); ++i) {
            const std::string& w = s.words[i];
            if (w == "flipx") {
                put.options.flipX = true;
            } else if (w == "flipy") {
                put.options.flipY = true;
            } else if (w == "crop") {
                // num() checks each index, so a crop with fewer than four values throws. The index
                // then skips those four, and the loop's own step moves past the word "crop".
                put.options.cropLeft = num(s, i + 1);
                put.options.cropTop = num(s, i + 2);
                put.options.cropWidth = num(s, i + 3);
                put.options.cropHeight = num(s, i + 4);
                i += 4;
            } else if (w == "scale") {
                put.scale = num(s, ++i);
            } else if (w == "smooth") {
                put.smooth = true;
            } else if (w == "variant") {
                // The index goes in by value, so the two words that the variant uses are skipped
                // here and not in applyVariant.
                applyVariant(s, put.options, i);
                i += 2;
            } else if (const size_t eq = w.find('='); eq != std::string::npos) {
                // Remaps are gathered in word order and the last one for a colour wins. In
                // "variant NAME 2 4=7", the 4=7 replaces what the variant says about colour 4.
                addRemap(s, put.options, w);
            } else {
                throw ArtSourceError(s.pos, "unknown put option " + w);
            }
        }
        return put;
    }

    // Selects first and magnifies second. With a crop of 8 x 8 and scale 3, the result is 24 x 24,
    // and the crop is never read in magnified pixels.
    Canvas selectedPart(const SourcePos& pos, const PutArgs& put) {
        return magnify(selectPart(part(pos, put.part), put.options), put.scale, put.smooth);
    }

    void applyVariant(const Statement& s, BlitOptions& options, size_t i) {
        if (i + 2 >= s.words.size()) throw ArtSourceError(s.pos, "variant NAME NUMBER");
        const auto v = src_.variants.find(s.words[i + 1]);
        if (v == src_.variants.end()) throw ArtSourceError(s.pos, "no variants " + s.words[i + 1]);
        const int k = num(s, i + 2);
        // Sources count the remap lists of a variant from 1, so number 2 reads remaps[1], and 0 is
        // refused along with numbers past the end.
        if (k < 1 || k > static_cast<int>(v->second.remaps.size())) {
            throw ArtSourceError(s.pos,
                                 "variants " + s.words[i + 1] + " has no number " + s.words[i + 2]);
        }
        for (const auto& w : v->second.remaps[k - 1]) addRemap(s, options, w);
    }

    // Splits at the first equals sign: "5=12" gives FROM "5" and TO "12". It tests for the sign
    // itself because the words of a variant arrive here without the check that putArgs makes.
    void addRemap(const Statement& s, BlitOptions& options, const std::string& w) {
        const size_t eq = w.find('=');
        if (eq == std::string::npos) throw ArtSourceError(s.pos, "expected FROM=TO, got " + w);
        const uint8_t from = parseColourWord(s.pos, w.substr(0, eq));
        options.remap[from] = parseColourWord(s.pos, w.substr(eq + 1));
    }

    // A translated text is painted in the catalog's language; every text marked "translate"
    // must fit its box, in English as in the translation.
    void text(Canvas& c, const Statement& s) {
        const TextSpec spec = parseTextSpec(s);
        // Null in three cases: the text is not marked, there is no catalog, or the catalog lacks
        // the text. In each the English is painted.
        const std::string* translation =
            spec.translate && catalog_ ? catalog_->find(spec.text) : nullptr;
        // Left empty when the English is shown, which is how checkFit knows to leave the language
        // out of its message.
        const std::string language = translation ? catalog_->language : "";
        const std::string& shown = translation ? *translation : spec.text;
        const PlacedText placed = placeText(src_, spec, shown, language);
        // Runs before anything is painted, and on the text as placed, so the bounds compared are
        // those of the language shown. Unmarked texts may run outside their box.
        if (spec.translate)
            checkFit(spec, placed, fitBox(spec, c.width, c.height), shown, language);
        drawPlacedText(c, placed);
    }

    // Passes when the placed bounds lie within the box. Otherwise the message gives both
    // rectangles and the size needed, so that the translator can judge how much to shorten.
    static void checkFit(const TextSpec& spec, const PlacedText& placed, const ArtRect& box,
                         const std::string& shown, const std::string& language) {
        if (box.contains(placed.bounds)) return;
        std::ostringstream message;
        message << '"' << po::poQuoted(spec.text) << '"';
        if (!language.empty())
            message << " in " << language << " (\"" << po::poQuoted(shown) << "\")";
        message << " does not fit its box " << box.text() << ": it takes " << placed.bounds.width()
                << " x " << placed.bounds.height() << " pixels at " << placed.bounds.text();
        throw ArtSourceError(spec.pos, message.str());
    }

    // ----- outputs

    Canvas renderPicture(const PictureDef& p) {
        Canvas plane(kArtPlaneWidth, kArtPlaneHeight);
        draw(plane, p.drawing.commands);
        // No kClear may remain, because buildPicture converts every pixel to a palette index and
        // has no case for transparency, unlike buildCollection.
        if (std::find(plane.pixels.begin(), plane.pixels.end(), kClear) != plane.pixels.end()) {
            throw ArtSourceError(p.pos, p.file + " leaves pixels undrawn (start with fill)");
        }
        return plane;
    }

    // An empty onlyDir means that the output goes to both folders.
    static bool wanted(const OutputStyle& style, const std::string& dir) {
        return style.onlyDir.empty() || style.onlyDir == dir;
    }

    // Every output goes through here, which makes it the one place where limits and duplicates are
    // checked. A file of exactly the limit passes.
    void addFile(const SourcePos& pos, const std::string& dir, const std::string& name,
                 std::vector<uint8_t> bytes, size_t limit) {
        if (bytes.size() > limit) {
            throw ArtSourceError(pos, dir + "/" + name + " is " + std::to_string(bytes.size()) +
                                          " bytes, over its limit of " + std::to_string(limit));
        }
        for (const auto& f : out_.files) {
            // Folder and name must both match, so two pictures of one name are accepted when each
            // is built for a different folder.
            if (f.dir == dir && f.name == name) throw ArtSourceError(pos, name + " is built twice");
        }
        out_.files.push_back({dir, name, std::move(bytes)});
    }

    // Converts one plane of logical colours into both display classes. Both are encoded even if
    // onlyDir keeps just one of them, and both files carry the same EGA palette bytes.
    void buildPicture(const PictureDef& p) {
        const Canvas& plane = planeOf(p);
        PixelImage ega(plane.width, plane.height);
        PixelImage cga(plane.width, plane.height);
        for (size_t i = 0; i < plane.pixels.size(); ++i) {
            ega.pixels[i] = paletteIndex(p.style.palette, plane.pixels[i]);
            cga.pixels[i] = static_cast<uint8_t>(cgaColourOf(p.style, plane.pixels[i]));
        }
        const PicturePalette palette = egaPaletteBytes(p.style.palette);
        const EncodedArt egaMemory = pictureMemoryFromPlane(ega, PictureFormat::Ega);
        const EncodedArt cgaMemory = pictureMemoryFromPlane(cga, PictureFormat::Cga);
        // A limit of 0 in the source means none was given, and the picture block size applies.
        const size_t limit = p.limit ? p.limit : kPictureBlockSize;
        const std::string& cgaName = p.cgaFile.empty() ? p.file : p.cgaFile;
        if (wanted(p.style, "ega"))
            addFile(p.pos, "ega", p.file, encodePicture(palette, egaMemory.bytes), limit);
        if (wanted(p.style, "cga"))
            addFile(p.pos, "cga", cgaName, encodePicture(palette, cgaMemory.bytes), limit);
        // The viewer's manifest names one file for both directories.
        const bool listed = std::any_of(out_.manifest.begin(), out_.manifest.end(),
                                        [&](const auto& m) { return m.name == p.file; });
        if (p.cgaFile.empty() && !listed)
            out_.manifest.push_back({p.file, "picture", p.style.palette, limit, ""});
    }

    Canvas renderImage(const CollectionDef& c, const ImageDef& image) {
        const DrawingDef& d = image.drawing;
        int w = d.width;
        int h = d.height;
        // Width 0 marks an image sized by its first command, whose words are read as a "put". The
        // size is that of the selected part after crop and scale; the put's offset adds nothing to
        // it.
        if (w == 0) {
            const PutArgs put = putArgs(d.commands.at(0));
            const Canvas selected = selectedPart(d.pos, put);
            w = selected.width;
            h = selected.height;
        }
        // A negative background means that the collection has none, so untouched pixels stay
        // kClear and end up transparent in the mask.
        Canvas canvas(w, h, c.background >= 0 ? static_cast<uint8_t>(c.background) : kClear);
        if (!image.backdrop.empty()) {
            const Canvas& plane = picturePlane(d.pos, image.backdrop.picture);
            BlitOptions crop;
            // The image is a window onto the picture: a 24 x 16 image with its backdrop at 100, 50
            // receives columns 100 to 123 and rows 50 to 65. It goes on before the commands, so
            // they draw over it.
            crop.cropLeft = image.backdrop.x;
            crop.cropTop = image.backdrop.y;
            crop.cropWidth = w;
            crop.cropHeight = h;
            blit(canvas, selectPart(plane, crop), 0, 0);
        }
        draw(canvas, d.commands);
        return canvas;
    }

    // Renders each image once and derives four versions from it: EGA and CGA pixels, and a mask
    // for each. The lists grow together, so mask i belongs to image i, the pairing that
    // layOutImages depends on.
    void buildCollection(const CollectionDef& c) {
        const bool masked = !c.maskFile.empty();
        std::vector<PixelImage> ega, cga, egaMask, cgaMask;
        for (const auto& image : c.images) {
            const Canvas canvas = renderImage(c, image);
            PixelImage e(canvas.width, canvas.height), g(canvas.width, canvas.height);
            PixelImage em(canvas.width, canvas.height), gm(canvas.width, canvas.height);
            for (size_t i = 0; i < canvas.pixels.size(); ++i) {
                const uint8_t p = canvas.pixels[i];
                // Without a mask file there is nowhere to record transparency, so a clear pixel is
                // an error here rather than silently becoming colour 0.
                if (p == kClear && !masked) {
                    throw ArtSourceError(image.drawing.pos,
                                         c.file + ": transparent pixels need a background");
                }
                e.pixels[i] = p == kClear ? 0 : paletteIndex(c.style.palette, p);
                g.pixels[i] = p == kClear ? 0 : static_cast<uint8_t>(cgaColourOf(c.style, p));
                // A clear pixel is 0 in the image and all ones in the mask, an opaque one has mask
                // 0. With the usual AND then OR, a screen pixel 9 gives (9 & 15) | 0 = 9 under a
                // clear pixel and (9 & 0) | 4 = 4 under an opaque 4.
                em.pixels[i] = p == kClear ? 15 : 0;
                // All ones is 3 here, as CGA pixels have two bits.
                gm.pixels[i] = p == kClear ? 3 : 0;
            }
            ega.push_back(e);
            cga.push_back(g);
            egaMask.push_back(em);
            cgaMask.push_back(gm);
        }
        // The manifest has one name for both folders, so a collection with its own CGA name, or
        // embedded in the program, is left out along with its mask.
        const bool listed = c.cgaFile.empty() && c.embedAs.empty();
        // c.file must be passed itself and not a copy, because addCollection recognises the main
        // file by the address of this argument.
        addCollection(c, c.file, c.embedAs, ega, cga);
        if (listed) out_.manifest.push_back({c.file, "collection", c.style.palette, c.limit, ""});
        if (masked) {
            // Embedded as "Shapes", the mask becomes "ShapesMask". An empty name has to stay
            // empty, or the mask of an ordinary collection would go to "embed" instead of "ega".
            addCollection(c, c.maskFile, c.embedAs.empty() ? "" : c.embedAs + "Mask", egaMask,
                          cgaMask);
            if (listed) {
                out_.manifest.push_back({c.maskFile, "mask", c.style.palette, c.limit, c.file});
            }
        }
    }

    // The EGA variant goes to "ega\" or, when embedded, into the program under `embedAs`.
    void addCollection(const CollectionDef& c, const std::string& name, const std::string& embedAs,
                       const std::vector<PixelImage>& ega, const std::vector<PixelImage>& cga) {
        // Both depths are encoded before onlyDir is considered, so an image that fails in either
        // one stops the build.
        const EncodedArt e = encodeCollection(ega, PixelDepth::Ega);
        const EncodedArt g = encodeCollection(cga, PixelDepth::Cga);
        if (!e.ok() || !g.ok()) {
            throw ArtSourceError(c.pos, name + ": " + artErrorText(e.ok() ? g.error : e.error));
        }
        // Compares addresses, not text: only the call that passes c.file takes the separate CGA
        // name, while the mask keeps its own name in both folders.
        const bool renamed = &name == &c.file && !c.cgaFile.empty();
        if (wanted(c.style, "ega")) {
            addFile(c.pos, embedAs.empty() ? "ega" : "embed", embedAs.empty() ? name : embedAs,
                    e.bytes, c.limit);
        }
        if (wanted(c.style, "cga"))
            addFile(c.pos, "cga", renamed ? c.cgaFile : name, g.bytes, c.limit);
    }

    void buildNumberFont(const NumberFontDef& f) {
        std::vector<PixelImage> glyphs;
        for (const auto& name : f.glyphGrids) {
            // Glyphs are ordinary parts, so their logical colours go into the font as they are,
            // without the palette step that pictures and collections take.
            const Canvas& c = part(f.pos, name);
            PixelImage g(c.width, c.height);
            // The key colour (white) is what the font's clear pixels show.
            for (size_t i = 0; i < c.pixels.size(); ++i) {
                g.pixels[i] = c.pixels[i] == kClear ? 15 : c.pixels[i];
            }
            glyphs.push_back(g);
        }
        // One encoding serves both folders, which is why renderFont decodes a font as EGA wherever
        // it was found.
        const EncodedArt font = encodeNumberFont(glyphs);
        if (!font.ok()) throw ArtSourceError(f.pos, f.file + ": " + artErrorText(font.error));
        // The game reads the number fonts from "ega\" on every display; "cga\" holds the same.
        addFile(f.pos, "ega", f.file, font.bytes, kNumberFontSize);
        addFile(f.pos, "cga", f.file, font.bytes, kNumberFontSize);
        out_.manifest.push_back({f.file, "font", PaletteVariant::Standard, kNumberFontSize, ""});
    }

    // Held by reference, and planes_ points into its pictures, so the source must outlive the
    // Builder and stay unchanged while it runs.
    const ArtSource& src_;
    // Null when no catalog was given; text() then paints the English.
    const ArtCatalog* catalog_;
    ArtBuild out_;
    // Finished grids, canvases and pictures by name. It has to be a container that keeps
    // references valid on insertion, since part() returns references into it.
    std::map<std::string, Canvas> parts_;
    std::map<const PictureDef*, Canvas> planes_;
    std::set<std::string> busy_;
};

}  // namespace

int cgaColourOf(const OutputStyle& style, uint8_t logical) {
    // Conversion goes before overrides and keeps the low two bits of the palette index, so index
    // 14 (binary 1110) becomes 2.
    if (style.cgaConvert) return paletteIndex(style.palette, logical) & 3;
    // A negative entry means that this colour has no override. The & 15 keeps the index inside the
    // 16 entries of either table.
    if (style.cgaOverride[logical & 15] >= 0) return style.cgaOverride[logical & 15];
    return kAutoCga[logical & 15];
}

ArtBuild buildArt(const ArtSource& source, const ArtCatalog* catalog) {
    return Builder(source, catalog).run();
}

// Writes one line per entry with fields split by spaces, the form parseManifest reads back. A name
// containing a space would therefore not survive the round trip.
std::string manifestText(const std::vector<ManifestEntry>& manifest) {
    std::ostringstream out;
    out << "# name kind palette limit masks\n";
    for (const auto& m : manifest) {
        // The last column is always filled, with "-" for an entry that masks nothing, because
        // parseManifest drops a line with fewer than five words.
        out << m.name << ' ' << m.kind << ' '
            << (m.palette == PaletteVariant::Variant1 ? "variant1" : "standard") << ' ' << m.limit
            << ' ' << (m.imagesOf.empty() ? "-" : m.imagesOf) << '\n';
    }
    return out.str();
}

std::vector<ManifestEntry> parseManifest(const std::string& text) {
    std::vector<ManifestEntry> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        ManifestEntry m;
        std::string palette;
        words >> m.name >> m.kind >> palette >> m.limit >> m.imagesOf;
        // Fails when a word is missing or the limit is not a number, and the line is skipped
        // without an error. Reaching the end of the line on the last word is not a failure.
        if (!words) continue;
        // Any word other than "variant1" reads as the standard palette.
        m.palette = palette == "variant1" ? PaletteVariant::Variant1 : PaletteVariant::Standard;
        if (m.imagesOf == "-") m.imagesOf.clear();
        out.push_back(m);
    }
    return out;
}
