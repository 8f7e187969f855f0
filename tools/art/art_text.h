// SPDX-License-Identifier: GPL-3.0-or-later
// The "text" command of the art sources: lettering in one of the sources' fonts, and the texts
// marked "translate", which are painted in the language of a catalog where it has them.
//
//   text X Y COLOUR "TEXT" [font F] [scale N] [spacing N] [smooth] [bold] [outline C]
//        [shadow C] [center|right] [linestep N] [backing C LEFT TOP RIGHT BOTTOM]
//        [translate [fit X0 Y0 X1 Y1] [note "FOR THE TRANSLATORS"]]
//
// "\n" in TEXT starts a line LINESTEP pixels lower, each line aligned on its own; a translation
// of more or fewer lines is centred on the place of the English lines. A backing is a
// rectangle of C behind the ink, the given pixels wider on each side. A translated text must
// lie inside its fit box (inclusive corners; without one, the drawing), with its outline,
// shadow and backing: the build fails naming the text and the language when it does not.
#pragma once

#include <string>
#include <vector>

#include "tools/art/art_source.h"
#include "tools/art/canvas.h"

struct ArtRect {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; right < left: empty
    bool empty() const { return right < left || bottom < top; }
    int width() const { return empty() ? 0 : right - left + 1; }
    int height() const { return empty() ? 0 : bottom - top + 1; }
    bool contains(const ArtRect& r) const {
        return r.empty() ||
               (r.left >= left && r.top >= top && r.right <= right && r.bottom <= bottom);
    }
    void add(const ArtRect& r);
    std::string text() const;  // "(left,top)-(right,bottom)"
};

struct TextSpec {
    SourcePos pos;
    int x = 0, y = 0;
    uint8_t colour = 0;
    std::string text;  // UTF-8, "\n" between lines
    std::string font = "main";
    int scale = 1, spacing = 1, lineStep = 0;
    bool smooth = false, bold = false, centre = false, right = false;
    int outline = -1, shadow = -1, backing = -1;
    int backingPad[4] = {0, 0, 0, 0};
    bool translate = false;
    std::string note;  // what the translators should know about the text, e.g. what follows it
    bool hasFit = false;
    ArtRect fit;
};

TextSpec parseTextSpec(const Statement& s);

// A text laid out: the pieces to blit in order, the backing and the bounds of everything.
struct PlacedText {
    struct Piece {
        Canvas ink;
        int x = 0, y = 0;
    };
    std::vector<Piece> pieces;
    ArtRect backing;  // empty without one
    uint8_t backingColour = 0;
    ArtRect bounds;  // the ink, outline, shadow and backing
};

// Lays `text` (UTF-8) out as its `text` command says; throws ArtSourceError for a character
// the font lacks, naming `language` when it is a translation's.
PlacedText placeText(const ArtSource& source, const TextSpec& spec, const std::string& text,
                     const std::string& language);
void drawPlacedText(Canvas& canvas, const PlacedText& placed);

// The box a translation of the command's text must fit in a drawing of this size.
ArtRect fitBox(const TextSpec& spec, int drawingWidth, int drawingHeight);

// The texts marked "translate" in every drawing of the sources, in source order.
struct TranslatableText {
    TextSpec spec;
    std::string drawing;  // what it is painted on: a canvas's, picture's or collection's name
    int drawingWidth = 0, drawingHeight = 0;
};
std::vector<TranslatableText> translatableTexts(const ArtSource& source);

// The .pot text of the art's translatable texts (context kArtContext), one entry a text with
// its places and, for the translators, the room it has.
std::string artPotText(const ArtSource& source);
