// SPDX-License-Identifier: GPL-3.0-or-later
// The round's problem: decoding it with the arcade's glyph table, blanking the answer, and the
// wrong labels of the other three stations.
#include <cstring>

#include "arcade/arcade_internal.h"
#include "core/random.h"
#include "core/settings.h"
#include "problems/problem_set.h"

namespace arcade {

namespace {

constexpr char kGlyphChars[] = "0123456789=.%+-/x";
constexpr GlyphCode kEndOfText = 17, kDivideGlyph = 18, kSpaceGlyph = 19;
constexpr char kOperators[] = "+-x:";

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isOperator(char c) {
    return c == '+' || c == '-' || c == ':' || c == 'x';
}

// One perturbing step: a random position of the label takes another digit or operator.
void perturb(char* label, const char* answer, int length) {
    const int p = nextRandom() % length;
    if (isDigit(answer[p])) {
        label[p] = static_cast<char>('0' + nextRandom() % 10);
    } else if (isOperator(answer[p])) {
        label[p] = kOperators[nextRandom() % 4];
    }
}

bool takenBefore(int station, const char* label) {
    if (std::strcmp(label, game.answer) == 0) return true;
    for (int s = 0; s < station; ++s) {
        if (std::strcmp(label, game.stationAnswers[s]) == 0) return true;
    }
    return false;
}

bool problemPlayable(int index) {
    GameState saved = game;
    decodeProblem(activeProblems.image.texts[index]);
    const bool playable = answerPlayable(game.answer, game.answerLength);
    game = saved;
    return playable;
}

}  // namespace

char arcadeGlyphChar(GlyphCode code) {
    const GlyphCode plain = static_cast<GlyphCode>(code & ~kAnswerMark);
    if (plain < kEndOfText) return kGlyphChars[plain];
    if (plain == kEndOfText) return '\0';
    if (plain == kDivideGlyph) return '\x0C';
    // kSpaceGlyph, and codes beyond the table, show as a space.
    static_assert(kSpaceGlyph == 19);
    return ' ';
}

void decodeProblem(const ProblemText& slot) {
    int shown = 0;
    game.answerLength = 0;
    bool pastEquals = false;
    for (GlyphCode code : slot) {
        if (code == kGlyphEnd) break;
        const char c = arcadeGlyphChar(code);
        if (c == '\0') break;
        if (pastEquals && (code & kAnswerMark)) {
            if (game.answerLength < kMaxAnswer) game.answer[game.answerLength++] = c;
            game.problemText[shown++] = '_';
        } else {
            game.problemText[shown++] = c;
        }
        if (c == '=') pastEquals = true;
    }
    // The blanks that pad the slot are not shown: the text is centred on what it says.
    while (shown > 0 && game.problemText[shown - 1] == ' ') --shown;
    game.problemText[shown] = '\0';
    game.answer[game.answerLength] = '\0';
}

bool answerPlayable(const char* answer, int length) {
    if (length <= 0) return false;
    // How many labels the perturbing can make, the answer among them.
    long variants = 1;
    for (int i = 0; i < length && variants < 1000; ++i) {
        if (isDigit(answer[i])) {
            variants *= (i == 0 && length == 2) ? 9 : 10;
        } else if (isOperator(answer[i])) {
            variants *= 4;
        }
    }
    const bool answerCounted = !(length == 2 && answer[0] == '0');
    return variants - (answerCounted ? 1 : 0) >= kStations - 1;
}

void makeStationLabels() {
    game.correctStation = static_cast<int16_t>(nextRandom() % kStations);
    for (auto& label : game.stationAnswers) std::strcpy(label, game.answer);
    const int length = game.answerLength;
    for (int s = 0; s < kStations; ++s) {
        if (s == game.correctStation) continue;
        char* label = game.stationAnswers[s];
        do {
            do {
                perturb(label, game.answer, length);
            } while (length == 2 && label[0] == '0');
        } while (takenBefore(s, label));
    }
}

int chooseProblemIndex() {
    const int count = activeProblems.image.count;
    if (count <= 0) return -1;
    const int picked = nextRandom() % count;
    // A problem without labels to make gives way to the next one that has them.
    for (int i = 0; i < count; ++i) {
        const int index = (picked + i) % count;
        if (problemPlayable(index)) return index;
    }
    return -1;
}

bool problemSetPlayable() {
    for (int i = 0; i < activeProblems.image.count; ++i) {
        if (problemPlayable(i)) return true;
    }
    return false;
}

}  // namespace arcade
