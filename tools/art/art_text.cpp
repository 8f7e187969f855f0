// SPDX-License-Identifier: GPL-3.0-or-later
// Lettering for the art sources, and the extraction of the texts to translate.
#include "tools/art/art_text.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <tuple>

#include "platform/pc_charset.h"
#include "tools/art/art_catalog.h"

// Grows this rectangle to cover r as well: (2,3)-(5,6) with (4,1)-(9,4) added becomes (2,1)-(9,6).
// Empty rectangles are handled first because their coordinates mean nothing and would otherwise
// pull an edge towards them.
void ArtRect::add(const ArtRect& r) {
    if (r.empty()) return;
    if (empty()) {
        *this = r;
        return;
    }
    left = std::min(left, r.left);
    top = std::min(top, r.top);
    right = std::max(right, r.right);
    bottom = std::max(bottom, r.bottom);
}

std::string ArtRect::text() const {
    std::ostringstream out;
    out << '(' << left << ',' << top << ")-(" << right << ',' << bottom << ')';
    return out.str();
}

namespace {

// Reads word i as a number, turning a line that ends too early into an error at its place.
// parseTextSpec counts on this when it steps past an option without checking that a value follows.
int number(const Statement& s, size_t i) {
    if (i >= s.words.size()) throw ArtSourceError(s.pos, "text: too few values");
    return parseIntWord(s.pos, s.words[i]);
}

uint8_t colourAt(const Statement& s, size_t i) {
    if (i >= s.words.size()) throw ArtSourceError(s.pos, "text: colour missing");
    return parseColourWord(s.pos, s.words[i]);
}

// The source writes a line break as the two characters \n.
std::string withLineBreaks(const std::string& word) {
    // Only a backslash directly before an n is special; any other backslash is kept as written.
    // Texts are stored with real line breaks from here on, which linesOf splits at.
    std::string text;
    for (size_t i = 0; i < word.size(); ++i) {
        if (word[i] == '\\' && i + 1 < word.size() && word[i + 1] == 'n') {
            text += '\n';
            ++i;
        } else {
            text += word[i];
        }
    }
    return text;
}

// A line break at the very end adds no line: "a\n" is one line, while "a\n\nb" is three. An empty
// text still counts as one empty line, so the line count that placeText compares is never 0.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    if (lines.empty()) lines.push_back("");
    return lines;
}

// The smallest rectangle around the pixels that are not clear, moved to where the canvas will lie.
// Both corners are inclusive: one inked pixel gives left == right and top == bottom.
ArtRect inkBounds(const Canvas& ink, int x, int y) {
    ArtRect r;
    for (int py = 0; py < ink.height; ++py) {
        for (int px = 0; px < ink.width; ++px) {
            if (ink.at(px, py) != kClear) r.add({x + px, y + py, x + px, y + py});
        }
    }
    return r;
}

// Works in two passes. The first measures the line and proves that each character has a glyph, so
// that the second can look glyphs up with at() and draw them. The language serves only the error
// message, to show which translation needs the missing character.
Canvas textLine(const TextSpec& spec, const FontDef& font, const std::string& text,
                const std::string& language) {
    const std::u32string chars = utf8Characters(spec.pos, text);
    int width = 0;
    for (const char32_t ch : chars) {
        const auto g = font.glyphs.find(ch);
        if (g == font.glyphs.end()) {
            const std::string in =
                language.empty() ? "" : " (in " + language + ": \"" + text + "\")";
            throw ArtSourceError(spec.pos, "the font " + spec.font + " has no '" +
                                               plat::utf8OfCharacter(ch) + "'" + in);
        }
        // The top row gives a glyph's width. Spacing is added after each glyph and taken off once
        // at the end: widths 5 and 3 with spacing 1 make 6 + 4 - 1 = 9.
        width += static_cast<int>(g->second[0].size()) + spec.spacing;
    }
    // An empty line would have no width at all, so the canvas is kept at least one pixel wide;
    // that pixel stays without ink.
    Canvas line(std::max(width - spec.spacing, 1), font.height);
    int x = 0;
    for (const char32_t ch : chars) {
        const auto& rows = font.glyphs.at(ch);
        for (int y = 0; y < font.height; ++y) {
            for (size_t gx = 0; gx < rows[y].size(); ++gx) {
                if (rows[y][gx] != '.') line.set(x + static_cast<int>(gx), y, spec.colour);
            }
        }
        x += static_cast<int>(rows[0].size()) + spec.spacing;
    }
    return line;
}

// Every stroke one pixel wider to the right.
Canvas emboldened(const Canvas& line) {
    Canvas wide(line.width + 1, line.height);
    blit(wide, line, 0, 0);
    blit(wide, line, 1, 0);
    return wide;
}

// One line's pieces: its shadow, then the ink (framed by its outline when it has one).
void placeLine(const TextSpec& spec, const Canvas& ink, int x, int y, PlacedText& out) {
    if (spec.centre) x -= ink.width / 2;
    if (spec.right) x -= ink.width - 1;
    if (spec.shadow >= 0) {
        BlitOptions dark;
        // Maps every colour to the shadow's. The entry for kClear has to be restored after the
        // loop, or the clear pixels round the letters would be filled too.
        for (auto& r : dark.remap) r = static_cast<uint8_t>(spec.shadow);
        dark.remap[kClear] = kClear;
        // The shadow falls to the lower right by half the scale, rounded down but at least one
        // pixel: 1 for scales 1 to 3, 2 for scale 4, 4 for scale 8.
        const int offset = std::max(1, spec.scale / 2);
        out.pieces.push_back({selectPart(ink, dark), x + offset, y + offset});
    }
    if (spec.outline >= 0) {
        // The outline needs one more pixel on each side, hence the canvas larger by 2. Placing it
        // at x - 1, y - 1 cancels that margin, so the letters stand where they would without an
        // outline.
        Canvas framed(ink.width + 2, ink.height + 2);
        blit(framed, ink, 1, 1);
        outlineShapes(framed, static_cast<uint8_t>(spec.outline), 0, 0, framed.width - 1,
                      framed.height - 1);
        out.pieces.push_back({framed, x - 1, y - 1});
    } else {
        out.pieces.push_back({ink, x, y});
    }
}

}  // namespace

// Words 1 to 4 are fixed, and options follow from word 5 in nearly free order. Options with values
// advance i themselves, so the loop's own step always lands on the next option word.
TextSpec parseTextSpec(const Statement& s) {
    if (s.words.size() < 5) throw ArtSourceError(s.pos, "text X Y COLOUR \"TEXT\" [options]");
    TextSpec t;
    t.pos = s.pos;
    t.x = number(s, 1);
    t.y = number(s, 2);
    t.colour = colourAt(s, 3);
    t.text = withLineBreaks(s.words[4]);
    for (size_t i = 5; i < s.words.size(); ++i) {
        const std::string& w = s.words[i];
        // When nothing follows "font", the test fails and the word ends up as an unknown option.
        if (w == "font" && i + 1 < s.words.size()) {
            t.font = s.words[++i];
        } else if (w == "scale") {
            t.scale = number(s, ++i);
        } else if (w == "spacing") {
            t.spacing = number(s, ++i);
        } else if (w == "linestep") {
            t.lineStep = number(s, ++i);
        } else if (w == "smooth") {
            t.smooth = true;
        } else if (w == "bold") {
            t.bold = true;
        } else if (w == "center") {
            t.centre = true;
        } else if (w == "right") {
            t.right = true;
        } else if (w == "outline") {
            t.outline = colourAt(s, ++i);
        } else if (w == "shadow") {
            t.shadow = colourAt(s, ++i);
        } else if (w == "backing") {
            t.backing = colourAt(s, ++i);
            // One padding per side, which placeText applies in the order left, top, right, bottom.
            for (int& pad : t.backingPad) pad = number(s, ++i);
        } else if (w == "translate") {
            // Must come before "note" and "fit" on the line, since those two are accepted only
            // once this flag is set. The error below adds a hint when they come too early.
            t.translate = true;
        } else if (w == "note" && t.translate && i + 1 < s.words.size()) {
            t.note = s.words[++i];
        } else if (w == "fit" && t.translate) {
            t.hasFit = true;
            t.fit = {number(s, i + 1), number(s, i + 2), number(s, i + 3), number(s, i + 4)};
            i += 4;
            if (t.fit.empty()) throw ArtSourceError(s.pos, "fit X0 Y0 X1 Y1: an empty box");
        } else {
            const bool late = w == "fit" || w == "note";
            throw ArtSourceError(
                s.pos, "unknown text option " + w + (late ? " (" + w + " follows translate)" : ""));
        }
    }
    if (t.scale < 1 || t.scale > 8) throw ArtSourceError(s.pos, "text: scale 1..8");
    // "none" as a backing is refused after the options are read, because a negative value, not
    // kClear, is what placeText takes to mean no backing.
    if (t.backing == kClear) throw ArtSourceError(s.pos, "text: a backing needs a colour");
    return t;
}

// Lays the text out without drawing it, so the result can be measured as well as painted. The text
// is passed apart from spec.text, which stays the English one, so that a translation can be placed
// by the same spec.
PlacedText placeText(const ArtSource& source, const TextSpec& spec, const std::string& text,
                     const std::string& language) {
    const auto font = source.fonts.find(spec.font);
    if (font == source.fonts.end()) throw ArtSourceError(spec.pos, "no font " + spec.font);
    const std::vector<std::string> lines = linesOf(text);
    if (lines.size() > 1 && spec.lineStep <= 0) {
        throw ArtSourceError(spec.pos, "a text of several lines needs its linestep");
    }
    // A translation of more or fewer lines than the English stays centred on the English's.
    const int extraLines =
        static_cast<int>(lines.size()) - static_cast<int>(linesOf(spec.text).size());
    // With a linestep of 10, a translation of two lines for one English line starts 5 pixels
    // higher, and one line for two starts 5 pixels lower.
    const int top = spec.y - extraLines * spec.lineStep / 2;
    PlacedText out;
    ArtRect ink;
    for (size_t n = 0; n < lines.size(); ++n) {
        Canvas line = textLine(spec, font->second, lines[n], language);
        // Emboldening comes before magnifying, so the added pixel grows along with the letters.
        if (spec.bold) line = emboldened(line);
        // Remembers where this line's pieces begin, as placeLine adds one or two to the shared
        // list. The bounds take in all of them, while `ink` takes only the last, which holds the
        // letters and their outline.
        const size_t first = out.pieces.size();
        placeLine(spec, magnify(line, spec.scale, spec.smooth), spec.x,
                  top + static_cast<int>(n) * spec.lineStep, out);
        for (size_t p = first; p < out.pieces.size(); ++p) {
            const auto& piece = out.pieces[p];
            const ArtRect bounds = inkBounds(piece.ink, piece.x, piece.y);
            out.bounds.add(bounds);
            // The backing goes round the letters themselves, not their shadow.
            if (p + 1 == out.pieces.size()) ink.add(bounds);
        }
    }
    // A text without any ink, such as one of spaces only, gets no backing. Otherwise ink
    // (10,20)-(40,30) with paddings 2 1 2 1 gives the backing (8,19)-(42,31), which then counts
    // towards the bounds.
    if (spec.backing >= 0 && !ink.empty()) {
        out.backing = {ink.left - spec.backingPad[0], ink.top - spec.backingPad[1],
                       ink.right + spec.backingPad[2], ink.bottom + spec.backingPad[3]};
        out.backingColour = static_cast<uint8_t>(spec.backing);
        out.bounds.add(out.backing);
    }
    return out;
}

// The backing goes down first so that it lies under the letters. The pieces keep the order in
// which placeText made them, each shadow before its own ink.
void drawPlacedText(Canvas& canvas, const PlacedText& placed) {
    if (!placed.backing.empty()) {
        fillRect(canvas, placed.backing.left, placed.backing.top, placed.backing.right,
                 placed.backing.bottom, placed.backingColour);
    }
    for (const auto& piece : placed.pieces) blit(canvas, piece.ink, piece.x, piece.y);
}

// Corners are inclusive, hence the - 1: a drawing of 320 x 200 gives (0,0)-(319,199). Without a
// fit option the drawing's size must be known; placeComment checks for a width of 0 before it
// calls this.
ArtRect fitBox(const TextSpec& spec, int drawingWidth, int drawingHeight) {
    return spec.hasFit ? spec.fit : ArtRect{0, 0, drawingWidth - 1, drawingHeight - 1};
}

namespace {

void collectTexts(const DrawingDef& drawing, const std::string& name,
                  std::vector<TranslatableText>& out) {
    for (const auto& s : drawing.commands) {
        if (s.words.empty() || s.words[0] != "text") continue;
        // Every text command is parsed in full, translated or not, so a mistake in any of them
        // throws here.
        const TextSpec spec = parseTextSpec(s);
        if (spec.translate) out.push_back({spec, name, drawing.width, drawing.height});
    }
}

// What the translators read above an entry: where it is painted and the room it has there.
std::string placeComment(const ArtSource& source, const TranslatableText& t) {
    // The English is really laid out to measure it, so a missing font or glyph throws while the
    // comment is being written.
    const PlacedText english = placeText(source, t.spec, t.spec.text, "");
    std::string room;
    // A drawing that takes its size from its first part has width 0 here, and its box cannot be
    // told unless the text has a fit option.
    if (t.spec.hasFit || t.drawingWidth > 0) {
        const ArtRect box = fitBox(t.spec, t.drawingWidth, t.drawingHeight);
        room = "at most " + std::to_string(box.width()) + " x " + std::to_string(box.height()) +
               " pixels (the English takes " + std::to_string(english.bounds.width()) + " x " +
               std::to_string(english.bounds.height()) + ")";
    } else {
        room = "within its drawing";
    }
    std::string comment = "#. TRANSLATORS: painted in " + t.drawing + ", " + room;
    if (t.spec.scale > 1) comment += ", letters " + std::to_string(t.spec.scale) + " times big";
    if (t.spec.lineStep > 0) {
        comment += "; \\n starts a line " + std::to_string(t.spec.lineStep) + " pixels lower";
    }
    if (!t.spec.note.empty()) comment += "; " + t.spec.note;
    return comment + ".\n";
}

}  // namespace

// Gathers the texts by kind of definition, then sorts them by file and line so that they come out
// in the order of the sources. The sort is stable, so texts with the same place keep the order in
// which they were gathered.
std::vector<TranslatableText> translatableTexts(const ArtSource& source) {
    std::vector<TranslatableText> out;
    for (const auto& [name, canvas] : source.canvases) collectTexts(canvas, name, out);
    for (const auto& p : source.pictures) collectTexts(p.drawing, p.file, out);
    for (const auto& c : source.collections) {
        for (const auto& image : c.images) collectTexts(image.drawing, c.file, out);
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return std::tie(a.spec.pos.file, a.spec.pos.line) <
               std::tie(b.spec.pos.file, b.spec.pos.line);
    });
    return out;
}

std::string artPotText(const ArtSource& source) {
    const std::vector<TranslatableText> texts = translatableTexts(source);
    std::vector<std::string> order;
    // Keyed by the English text, so a text used in several places becomes one entry that collects
    // the comments and places of them all. A PO file may not hold the same msgctxt and msgid
    // twice.
    std::map<std::string, std::pair<std::string, std::string>> entries;  // comments, places
    for (const auto& t : texts) {
        auto [entry, added] = entries.try_emplace(t.spec.text);
        // The map sorts its keys alphabetically, so `order` keeps the sequence of first appearance
        // for the output.
        if (added) order.push_back(t.spec.text);
        entry->second.first += placeComment(source, t);
        entry->second.second += "#: " + t.spec.pos.where() + "\n";
    }
    std::string pot;
    for (const auto& english : order) {
        const auto& [comments, places] = entries.at(english);
        // The blank line goes before each entry but the first. All comments of an entry stand
        // ahead of all its places. Without translatable texts the result is an empty string.
        pot += (pot.empty() ? "" : "\n") + comments + places;
        pot += std::string("msgctxt \"") + kArtContext + "\"\n";
        pot += "msgid \"" + po::poQuoted(english) + "\"\nmsgstr \"\"\n";
    }
    return pot;
}
