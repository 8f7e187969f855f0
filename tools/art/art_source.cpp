// SPDX-License-Identifier: GPL-3.0-or-later
// Parser of the art source language.
#include "tools/art/art_source.h"

#include <cctype>
#include <fstream>
#include <functional>

#include "platform/pc_charset.h"
#include "tools/art/canvas.h"

namespace {

// Cuts white space from both ends and leaves inner spaces alone. A string of nothing but white
// space ends with a == b and gives an empty string, which rawRows treats as a blank line.
std::string trim(const std::string& s) {
    size_t a = 0;
    size_t b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// Splits a line into words; "quoted text" is one word; a word starting with '#' begins a comment.
std::vector<std::string> splitWords(const SourcePos& pos, const std::string& line) {
    // Quotes are recognised only where a word starts: a quote mark inside a word is an ordinary
    // character, and so is a '#', so red#2 is one word. The character after a closing quote starts
    // a new word even without a space between.
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        if (line[i] == '#') break;
        if (line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            if (close == std::string::npos) throw ArtSourceError(pos, "unclosed quote");
            // The quotes are dropped here, so "" yields an empty word that still counts towards
            // the number of words on the line.
            words.push_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        size_t j = i;
        while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
        words.push_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

// Reads the file into lines_ and walks it once with the cursor at_. topLevel picks a method by the
// first word of a line, and that method consumes the lines of its block and stores the result in
// out_. The current line lives in words_ and pos_, which each call of next overwrites, so a method
// has to copy what it needs from its opening line before it reads the block below. Errors leave as
// ArtSourceError.
class Parser {
public:
    Parser(const std::string& path, ArtSource& out) : path_(path), out_(out) {}

    void run() {
        std::ifstream in(path_);
        if (!in) throw ArtSourceError({path_, 0}, "cannot open");
        std::string line;
        while (std::getline(in, line)) lines_.push_back(line);
        while (next()) topLevel();
    }

private:
    // Advances to the next line with words; false at the end of the file.
    bool next() {
        // at_ is the index of the next unread line, while pos_ counts from 1. Both are set before
        // splitting, so an unclosed quote is reported at its own line. Blank and comment lines
        // give no words and are passed over here, which is why callers may read words_[0] without
        // a check.
        while (at_ < lines_.size()) {
            pos_ = {path_, static_cast<int>(at_ + 1)};
            raw_ = lines_[at_++];
            words_ = splitWords(pos_, raw_);
            if (!words_.empty()) return true;
        }
        return false;
    }

    // The raw lines of a grid body, up to "end".
    std::vector<std::string> rawRows() {
        // Grid rows bypass splitWords because '#' and '"' may be pixel marks there and must not
        // begin a comment or a quoted word. The rows move the same at_ as next does, so parsing
        // resumes after the grid's "end". Blank lines are dropped, and a space cannot serve as a
        // mark at either edge because the row is trimmed.
        std::vector<std::string> rows;
        while (at_ < lines_.size()) {
            pos_ = {path_, static_cast<int>(at_ + 1)};
            const std::string row = trim(lines_[at_++]);
            if (row == "end") return rows;
            if (!row.empty()) rows.push_back(row);
        }
        throw ArtSourceError(pos_, "missing end");
    }

    // The count includes the verb: need(3, ...) asks for the verb and two more words. Calling it
    // first is what makes the later words_[1] and words_[2] valid; extra words pass unnoticed.
    void need(size_t count, const char* usage) const {
        if (words_.size() < count) throw ArtSourceError(pos_, std::string("usage: ") + usage);
    }

    // Reads lines up to "end", handing each to `line`.
    void body(const std::function<void()>& line) {
        // The opening line is remembered because next moves pos_ on; a block without "end" is then
        // reported where it began rather than at the end of the file.
        const SourcePos start = pos_;
        while (next()) {
            if (words_[0] == "end") return;
            // The callback finds its line in words_ and pos_. It may read a nested block of its
            // own, as "image size" does inside a collection: the inner body consumes the inner
            // "end", and this loop goes on with the line after it.
            line();
        }
        throw ArtSourceError(start, "missing end");
    }

    // Only the first line of a definition comes here, as each handler reads through its own "end".
    // A stray "end" between definitions therefore fails as an unknown definition.
    void topLevel() {
        const std::string& verb = words_[0];
        if (verb == "legend") return legend();
        if (verb == "grid") return grid();
        if (verb == "font") return font();
        if (verb == "canvas") return canvas();
        if (verb == "variants") return variants();
        if (verb == "picture") return picture();
        if (verb == "collection") return collection();
        if (verb == "numberfont") return numberFont();
        throw ArtSourceError(pos_, "unknown definition '" + verb + "'");
    }

    // A template because the maps of ArtSource hold different types of definition; all it asks of
    // them is lookup by name.
    template <typename Map>
    void checkNew(const Map& map, const std::string& name) const {
        if (map.count(name)) throw ArtSourceError(pos_, "'" + name + "' is defined twice");
    }

    // The base legend is kept by name and not looked up here, so parsing does not require it to
    // have been defined earlier.
    void legend() {
        need(2, "legend NAME [from LEGEND]");
        LegendDef def{pos_, {}, {}};
        // A copy, not a reference: body replaces words_ with the lines of the block, and the name
        // is needed again after it.
        const std::string name = words_[1];
        checkNew(out_.legends, name);
        if (words_.size() >= 4 && words_[2] == "from") def.base = words_[3];
        body([&] {
            need(2, "CHARACTER COLOUR");
            // A bare '#' would begin a comment, so the source spells that mark "hash". For an
            // empty quoted word, words_[0][0] is the string's terminating null, and the size check
            // that follows rejects the entry.
            const char mark = words_[0] == "hash" ? '#' : words_[0][0];
            if (words_[0].size() != 1 && words_[0] != "hash") {
                throw ArtSourceError(pos_, "a legend entry is one character");
            }
            // Assignment means a mark listed twice in one legend keeps its last colour.
            def.colours[mark] = parseColourWord(pos_, words_[1]);
        });
        // Stored only after the whole block has been read, so an error inside the block leaves no
        // half-filled legend behind.
        out_.legends[name] = def;
    }

    // The legend is recorded by name only; the marks in the rows are not checked against it here.
    void grid() {
        need(3, "grid NAME LEGEND");
        GridDef def{pos_, words_[2], {}};
        const std::string name = words_[1];
        // Grids and canvases share one set of names, so a name is checked against both maps, here
        // and in canvas. Dropping either check would let a name mean two different things.
        checkNew(out_.grids, name);
        checkNew(out_.canvases, name);
        def.rows = rawRows();
        if (def.rows.empty()) throw ArtSourceError(def.pos, "empty grid");
        // The first row sets the width that the others must match. The empty check above has to
        // come first, as rows[0] must exist. Lengths are counted in bytes, so a mark is a single
        // byte, like the char keys of a legend.
        for (const auto& row : def.rows) {
            if (row.size() != def.rows[0].size()) {
                throw ArtSourceError(def.pos, "grid " + name + ": rows of different lengths");
            }
        }
        out_.grids[name] = def;
    }

    // A glyph is written as its rows from top to bottom, joined by slashes. With a height of 3,
    // "##./#.#/##." gives the three rows "##.", "#.#" and "##.".
    void font() {
        need(3, "font NAME HEIGHT");
        FontDef def{pos_, parseIntWord(pos_, words_[2]), {}};
        const std::string name = words_[1];
        body([&] {
            need(2, "CHARACTER ROW/ROW/...");
            const char32_t c = glyphCharacter(words_[0]);
            std::vector<std::string> rows;
            size_t start = 0;
            const std::string& spec = words_[1];
            // The <= lets a trailing slash yield a last, empty row. For "a/b/" the second slash
            // puts start at 4, which equals the size, and one more pass adds "". There is always
            // at least one row, so a font of height 0 accepts no glyphs.
            while (start <= spec.size()) {
                const size_t slash = spec.find('/', start);
                rows.push_back(spec.substr(
                    start, slash == std::string::npos ? std::string::npos : slash - start));
                if (slash == std::string::npos) break;
                start = slash + 1;
            }
            if (static_cast<int>(rows.size()) != def.height) {
                throw ArtSourceError(pos_, "glyph needs " + std::to_string(def.height) + " rows");
            }
            def.glyphs[c] = rows;
        });
        out_.fonts[name] = def;
    }

    // A glyph's character: itself, or the name of one the line cannot hold as a word.
    char32_t glyphCharacter(const std::string& word) const {
        // These three cannot stand for themselves in the source: a space separates words, '#'
        // begins a comment and '"' opens a quoted word.
        if (word == "space") return ' ';
        if (word == "hash") return '#';
        if (word == "quote") return '"';
        // Counted in characters, not bytes, so an accented letter of two UTF-8 bytes is still one
        // glyph.
        const std::u32string chars = utf8Characters(pos_, word);
        if (chars.size() != 1) throw ArtSourceError(pos_, "a glyph is one character");
        return chars[0];
    }

    // Keeps each line as a Statement without looking at its verb, so a misspelt shape command
    // passes the parser. Every statement carries its own pos, which lets later stages report the
    // exact line. The pos of the drawing is that of the line that opened it.
    DrawingDef drawingBody(int width, int height) {
        DrawingDef def{pos_, width, height, {}};
        body([&] { def.commands.push_back({pos_, words_}); });
        return def;
    }

    void canvas() {
        need(4, "canvas NAME WIDTH HEIGHT");
        const std::string name = words_[1];
        checkNew(out_.canvases, name);
        checkNew(out_.grids, name);
        // Both sizes are read before drawingBody runs, because the body overwrites words_.
        const int w = parseIntWord(pos_, words_[2]);
        const int h = parseIntWord(pos_, words_[3]);
        out_.canvases[name] = drawingBody(w, h);
    }

    void variants() {
        need(2, "variants NAME");
        VariantsDef def{pos_, {}};
        const std::string name = words_[1];
        body([&] {
            // One line makes one set of replacements. A blank line would be skipped by next, so
            // "-" stands for a set that replaces nothing: it contributes an empty remap, and with
            // it an image in the unchanged colours.
            std::vector<std::string> remap;
            for (const auto& w : words_) {
                if (w != "-") remap.push_back(w);
            }
            def.remaps.push_back(remap);
        });
        out_.variants[name] = def;
    }

    // Options shared by pictures and collections; answers how many words it used at i.
    size_t styleOption(size_t i, OutputStyle& style) {
        // Returns 2 for an option and its value, or 0 when the word at i is not one of these
        // options or is the last on the line. The callers turn 0 into their own handling or an
        // "unknown option" error. A known key with a bad value throws here instead.
        const std::string& key = words_[i];
        if (key == "palette" && i + 1 < words_.size()) {
            if (words_[i + 1] == "standard") {
                style.palette = PaletteVariant::Standard;
            } else if (words_[i + 1] == "variant1") {
                style.palette = PaletteVariant::Variant1;
            } else {
                throw ArtSourceError(pos_, "palette is standard or variant1");
            }
            return 2;
        }
        if (key == "cga" && i + 1 < words_.size()) {
            if (words_[i + 1] != "convert" && words_[i + 1] != "auto") {
                throw ArtSourceError(pos_, "cga is convert or auto");
            }
            style.cgaConvert = words_[i + 1] == "convert";
            return 2;
        }
        if (key == "only" && i + 1 < words_.size()) {
            if (words_[i + 1] != "ega" && words_[i + 1] != "cga") {
                throw ArtSourceError(pos_, "only is ega or cga");
            }
            style.onlyDir = words_[i + 1];
            return 2;
        }
        if (key == "cgaset" && i + 1 < words_.size()) {
            const std::string& set = words_[i + 1];
            const size_t eq = set.find('=');
            if (eq == std::string::npos) throw ArtSourceError(pos_, "cgaset COLOUR=0..3");
            // Splits at the first '=': "red=2" sends the logical colour red to CGA colour 2.
            // "none" is refused because cgaOverride has entries for the 16 real colours only; its
            // other entries stay at -1.
            const uint8_t colour = parseColourWord(pos_, set.substr(0, eq));
            const int cga = parseIntWord(pos_, set.substr(eq + 1));
            if (colour == kClear || cga < 0 || cga > 3) {
                throw ArtSourceError(pos_, "cgaset COLOUR=0..3");
            }
            style.cgaOverride[colour] = cga;
            return 2;
        }
        return 0;
    }

    void picture() {
        need(2,
             "picture FILE [limit BYTES] [cganame FILE] [palette ...] [cga ...] [cgaset C=N ...]");
        PictureDef def{pos_, words_[1], {}, {}, {}};
        // The loop has no step of its own; each branch moves i past the words it used. An option
        // whose value is missing matches no branch and ends as an unknown option.
        for (size_t i = 2; i < words_.size();) {
            if (words_[i] == "limit" && i + 1 < words_.size()) {
                def.limit = static_cast<size_t>(parseIntWord(pos_, words_[i + 1]));
                i += 2;
                continue;
            }
            if (words_[i] == "cganame" && i + 1 < words_.size()) {
                def.cgaFile = words_[i + 1];
                i += 2;
                continue;
            }
            // Must run before drawingBody, like every read of the option words, since the body
            // replaces words_.
            const size_t used = styleOption(i, def.style);
            if (used == 0) throw ArtSourceError(pos_, "unknown picture option " + words_[i]);
            i += used;
        }
        // A picture has no size in the source; its drawing always takes the size of the art plane.
        def.drawing = drawingBody(kArtPlaneWidth, kArtPlaneHeight);
        out_.pictures.push_back(def);
    }

    Backdrop backdropAt(size_t i) const {
        // Needs three words after the one at i. Callers then step over four words, the keyword
        // included.
        if (i + 3 >= words_.size()) {
            throw ArtSourceError(pos_, "backdrop PICTURE X Y");
        }
        return {words_[i + 1], parseIntWord(pos_, words_[i + 2]),
                parseIntWord(pos_, words_[i + 3])};
    }

    void collection() {
        need(4, "collection FILE limit BYTES [mask FILE] [palette ...] [cga ...]");
        CollectionDef def;
        def.pos = pos_;
        def.file = words_[1];
        for (size_t i = 2; i < words_.size();) {
            // Zero is false here, so a word that styleOption does not know falls through to the
            // options that only collections have.
            if (const size_t used = styleOption(i, def.style)) {
                i += used;
            } else if (words_[i] == "limit" && i + 1 < words_.size()) {
                def.limit = static_cast<size_t>(parseIntWord(pos_, words_[i + 1]));
                i += 2;
            } else if (words_[i] == "mask" && i + 1 < words_.size()) {
                def.maskFile = words_[i + 1];
                i += 2;
            } else if (words_[i] == "cganame" && i + 1 < words_.size()) {
                def.cgaFile = words_[i + 1];
                i += 2;
            } else if (words_[i] == "embed" && i + 1 < words_.size()) {
                def.embedAs = words_[i + 1];
                i += 2;
            } else if (words_[i] == "background" && i + 1 < words_.size()) {
                def.background = parseColourWord(pos_, words_[i + 1]);
                i += 2;
            } else if (words_[i] == "backdrop") {
                def.backdrop = backdropAt(i);
                i += 4;
            } else {
                throw ArtSourceError(pos_, "unknown collection option " + words_[i]);
            }
        }
        // An absent limit and an explicit 0 look the same, and both are refused. A picture, by
        // contrast, may leave it at 0.
        if (def.limit == 0) throw ArtSourceError(pos_, "a collection needs its limit");
        // The options are complete before the first image line is read, which matters because each
        // image copies def.backdrop at that moment.
        body([&] { collectionLine(def); });
        if (def.images.empty()) throw ArtSourceError(def.pos, "a collection without images");
        out_.collections.push_back(def);
    }

    // "image size W H [backdrop P X Y]" opens a drawing; "image PART [options]" puts one part;
    // "images PART variants NAME [options]" puts the part once per variant.
    void collectionLine(CollectionDef& def) {
        if (words_[0] == "image" && words_.size() >= 4 && words_[1] == "size") {
            ImageDef image;
            // The collection's backdrop is the default, and an image's own replaces it. Both must
            // be settled before drawingBody, which reads on to the image's "end" and so loses the
            // words of this line.
            image.backdrop = def.backdrop;
            if (words_.size() >= 8 && words_[4] == "backdrop") image.backdrop = backdropAt(4);
            image.drawing =
                drawingBody(parseIntWord(pos_, words_[2]), parseIntWord(pos_, words_[3]));
            def.images.push_back(image);
            return;
        }
        if (words_[0] == "image") {
            need(2, "image PART [put options] [at X Y]");
            ImageDef image = onePart(def, 2);
            // Puts the position 0 0 behind the part's name, ahead of the options: "image ship"
            // becomes the command "put ship 0 0".
            image.drawing.commands[0].words.insert(image.drawing.commands[0].words.begin() + 2,
                                                   {"0", "0"});
            def.images.push_back(image);
            return;
        }
        if (words_[0] == "images") {
            need(4, "images PART variants NAME [put options]");
            if (words_[2] != "variants") throw ArtSourceError(pos_, "images PART variants NAME");
            // Looked up at once, so the variants must have been parsed before the collection that
            // uses them, in this file or in one read earlier into the same ArtSource.
            const auto v = out_.variants.find(words_[3]);
            if (v == out_.variants.end()) throw ArtSourceError(pos_, "no variants " + words_[3]);
            for (const auto& remap : v->second.remaps) {
                ImageDef image = onePart(def, 4);
                auto& put = image.drawing.commands[0].words;
                put.insert(put.begin() + 2, {"0", "0"});
                // The replacements go last, after the options of the line. "images ship variants
                // team" with the sets "-" and "red=blue" adds two images: "put ship 0 0" and "put
                // ship 0 0 red=blue".
                put.insert(put.end(), remap.begin(), remap.end());
                def.images.push_back(image);
            }
            return;
        }
        throw ArtSourceError(pos_, "expected image, images or end");
    }

    // An image that is one part: "put PART" plus the words from `from` on, except "at X Y".
    ImageDef onePart(const CollectionDef& def, size_t from) {
        // The drawing keeps its width and height of 0, which means it takes the size of the part.
        // Words other than "at X Y" are passed on unread, so a wrong option is not noticed here.
        ImageDef image;
        image.backdrop = def.backdrop;
        Statement put{pos_, {"put", words_[1]}};
        for (size_t i = from; i < words_.size(); ++i) {
            if (words_[i] == "at" && i + 2 < words_.size()) {
                // "at" moves the image over its backdrop, not the part within the image, so it has
                // no meaning without one. Only this image's copy changes; the collection's
                // backdrop stays as it was for the next line.
                if (image.backdrop.empty()) throw ArtSourceError(pos_, "at needs a backdrop");
                image.backdrop.x = parseIntWord(pos_, words_[i + 1]);
                image.backdrop.y = parseIntWord(pos_, words_[i + 2]);
                i += 2;
            } else {
                put.words.push_back(words_[i]);
            }
        }
        image.drawing.pos = pos_;
        image.drawing.commands.push_back(put);
        return image;
    }

    void numberFont() {
        need(2, "numberfont FILE");
        // Every glyph starts with an empty grid name, which afterwards marks the ones the block
        // did not give.
        NumberFontDef def{pos_, words_[1], std::vector<std::string>(kNumberFontGlyphs)};
        body([&] {
            need(3, "glyph CODE GRID");
            const int code = parseIntWord(pos_, words_[1]);
            if (words_[0] != "glyph" || code < 0 || code >= kNumberFontGlyphs) {
                throw ArtSourceError(pos_, "glyph 0..20 GRID");
            }
            def.glyphGrids[code] = words_[2];
        });
        // A number font has to be complete: the lowest missing code is reported at the line that
        // opened the font. The glyph lines themselves may come in any order.
        for (int g = 0; g < kNumberFontGlyphs; ++g) {
            if (def.glyphGrids[g].empty()) {
                throw ArtSourceError(def.pos, "glyph " + std::to_string(g) + " missing");
            }
        }
        out_.numberFonts.push_back(def);
    }

    std::string path_;
    ArtSource& out_;
    std::vector<std::string> lines_;
    size_t at_ = 0;
    SourcePos pos_;
    std::string raw_;
    std::vector<std::string> words_;
};

}  // namespace

// Adds to what `into` already holds, so several files can build one source and names must differ
// across them. Definitions completed before an error remain in `into`.
void parseArtFile(const std::string& path, ArtSource& into) {
    Parser(path, into).run();
}

// Tries "none", then the colour names, and only then a number, so a word that is none of these is
// reported as being no number.
uint8_t parseColourWord(const SourcePos& pos, const std::string& word) {
    if (word == "none") return kClear;
    if (const auto named = colourByName(word)) return *named;
    const int n = parseIntWord(pos, word);
    if (n < 0 || n > 15) throw ArtSourceError(pos, "colour " + word + " is not 0..15");
    return static_cast<uint8_t>(n);
}

int parseIntWord(const SourcePos& pos, const std::string& word) {
    // stoi stops quietly at the first character that does not fit: "12px" gives 12 with used at 2,
    // and the comparison with the length 4 rejects it. An empty word or a value too large for int
    // throws instead, which leaves used at 0 and ends in the same error.
    size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(word, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != word.size()) throw ArtSourceError(pos, "'" + word + "' is no number");
    return value;
}

std::u32string utf8Characters(const SourcePos& pos, const std::string& text) {
    std::u32string chars;
    for (size_t at = 0; at < text.size();) {
        const char32_t c = plat::nextUtf8Character(text, at);
        // U+FFFD is taken as the decoder's sign for bad bytes, so a text that really contains that
        // character is refused as well. The loop has no step of its own and relies on the decoder
        // to move `at`.
        if (c == U'\uFFFD') throw ArtSourceError(pos, "malformed UTF-8 in \"" + text + "\"");
        chars.push_back(c);
    }
    return chars;
}
