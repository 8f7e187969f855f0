// SPDX-License-Identifier: GPL-3.0-or-later
// The arcade's static screen parts: the problem band, the station labels and pictures, the
// score, the banners, the life icons and the help box.
#include <cstdio>
#include <cstring>
#include <string>

#include "arcade/arcade_internal.h"
#include "core/settings.h"
#include "core/translate.h"
#include "toolkit/toolkit.h"
#include "wiz/wiz.h"

namespace arcade {

namespace {

// Draws the fixed parts of the arcade screen straight at set pixel positions, apart from the
// sprites. Text goes through TextPen and pictures through drawPixels, while eraseRect paints black
// over whatever has to go. What is shown comes from the shared game state and from the loaded art,
// so the station pictures and arcade frames must be loaded first. Labels and markers lie on top of
// the station pictures, so drawStationPictures has to come before them.
constexpr uint8_t kArcadeText = 0xF0;  // white on black
constexpr int kStationX[kStations] = {47, 115, 182, 250};
constexpr int kStationY = 10;
// Each label starts 7 pixels right of its picture's left edge (47 + 7 = 54) and covers 49 of the
// picture's 64 columns. The markers fall inside the same area, so eraseLabel wipes a marker too.
constexpr int kLabelX[kStations] = {54, 122, 189, 257};
constexpr int kLabelWidth = 49;
constexpr int kLabelTop = 24, kLabelBottom = 32;
constexpr int kMarkerX[kStations] = {75, 142, 209, 280};
constexpr int kMarkerY = 26;
constexpr int kScoreX = 269, kScoreY = 199;
constexpr int kBannerY = 92;
constexpr uint16_t kHelpFlags = 0x65;

// The keeper is a member, so it is built before the constructor body changes the pen mode and
// colour.
struct TextPen {
    PortKeeper keeper;
    TextPen() {
        tkPenMode(kTkCopy);
        tkTextColor(kArcadeText);
    }
};

void drawCentredText(const char* text, int baseline) {
    tkMoveTo(static_cast<int16_t>((319 - tkTextWidth(text)) / 2), static_cast<int16_t>(baseline));
    tkDrawText(text);
}

// A bitmap of the display's packing copied to the screen in copy mode.
void drawPixels(std::span<const uint8_t> pixels, int rowBytes, int width, int height, int x,
                int y) {
    PortKeeper keeper;
    TkPort port;
    // The port lives on this call's stack, so it must not stay the current one after the return.
    initPort(&port);
    tkSetPort(&port);
    tkPenMode(kTkCopy);
    // TkBitmap holds only position, row size and dimensions; the pixels are handed over
    // separately, before the draw.
    tkSetBitmapSource(pixels);
    const TkBitmap bitmap{static_cast<int16_t>(x),
                          static_cast<int16_t>(y),
                          0,
                          static_cast<uint8_t>(rowBytes),
                          0,
                          0,
                          static_cast<int16_t>(width),
                          static_cast<int16_t>(height)};
    tkDrawBitmap(&bitmap);
}

void drawLifePicture(int x, int y) {
    drawPixels(lifeIconPixels(), lifeIconRowBytes(), 8, 6, x, y);
}

}  // namespace

// All four bounds are inclusive; the added 1 turns them into the rectangle's right and bottom
// edges.
void eraseRect(int left, int top, int right, int bottom) {
    PortKeeper keeper;
    tkPenMode(kTkCopy);
    tkPenPattern(tkSolidPattern(0));
    const TkRect rect{static_cast<int16_t>(left), static_cast<int16_t>(top),
                      static_cast<int16_t>(right + 1), static_cast<int16_t>(bottom + 1)};
    tkPaintRect(&rect);
}

void showScore() {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%06lu", static_cast<unsigned long>(game.score));
    const size_t count = std::strlen(digits);
    TextPen pen;
    // Shows the last six digits: 1234567 gives count 7, so digits[1] to digits[6] appear as
    // 234567. Shorter scores are padded with zeros.
    for (size_t i = 0; i < 6 && i < count; ++i) {
        const int x = kScoreX + 8 * static_cast<int>(i);
        eraseRect(x, kScoreY - 8, x + 7, kScoreY - 1);
        const char digit[2] = {digits[count - 6 + i], '\0'};
        tkMoveTo(static_cast<int16_t>(x), kScoreY);
        tkDrawText(digit);
    }
}

void showBanner(const char* text, uint32_t ticks) {
    {
        TextPen pen;
        drawCentredText(text, kBannerY);
    }
    waitTicks(ticks);
    // The wiped area is fixed, not measured: a text wider than 85 pixels would start left of 117
    // and leave its edge behind.
    eraseRect(117, 82, 211, 93);
}

void clearProblemBand() {
    eraseRect(100, 0, 200, 9);
}

void drawProblem() {
    clearProblemBand();
    TextPen pen;
    drawCentredText(game.problemText, 8);
}

void eraseLabel(int station) {
    eraseRect(kLabelX[station], kLabelTop, kLabelX[station] + kLabelWidth - 1, kLabelBottom);
}

void drawLabel(int station) {
    eraseLabel(station);
    TextPen pen;
    tkMoveTo(static_cast<int16_t>(kLabelX[station] + 2), kLabelBottom);
    tkDrawText(game.stationAnswers[station]);
}

void clearLabels() {
    for (int s = 0; s < kStations; ++s) eraseLabel(s);
}

void flashCorrectAnswer() {
    // Seven rounds of 2 + 4 ticks hold the caller for 42 ticks and end with the label visible.
    for (int i = 0; i < 7; ++i) {
        eraseLabel(game.correctStation);
        waitTicks(2);
        drawLabel(game.correctStation);
        waitTicks(4);
    }
}

void markCorrectStation(int station) {
    drawLifePicture(kMarkerX[station], kMarkerY);
}

void drawLifeIcon(int index) {
    drawLifePicture(9 + 11 * index, 191);
}

void removeLifeIcon(int index) {
    // One column more than the icon on each side: icon 2 covers 31 to 38 and 30 to 39 is wiped,
    // clear of icon 3 at 42.
    eraseRect(11 * index + 8, 191, 11 * index + 17, 198);
}

void drawStationPictures() {
    for (int s = 0; s < kStations; ++s) {
        // Rotates the pictures: with stationPicture 2 and four stations, they show 2, 3, 0, 1.
        const int picture = (game.stationPicture + s) % kStations;
        drawPixels(stationPixels(picture), stationRowBytes(), 64, 32, kStationX[s], kStationY);
    }
}

void showArcadeHelp() {
    // The arrow keys are the font's arrow symbols.
    // TRANSLATORS: help box 300 pixels wide at most; the two %c are the left and right arrow keys
    const char* move = tr("* Move the Vexonaut with the %c and %c.");
    // Kept in a named string because lines[] below holds only its c_str() until the box closes.
    const std::string moveLine = formatMessage(move, static_cast<char>(kTkGlyphLeftArrow),
                                               static_cast<char>(kTkGlyphRightArrow));
    // TRANSLATORS: help box 300 pixels wide at most; %c is the up arrow key
    const char* up = tr("* To go up, press %c or <Space>.");
    const std::string upLine = formatMessage(up, static_cast<char>(kTkGlyphUpArrow));
    // TRANSLATORS: help box 300 pixels wide at most
    const char* lines[] = {tr("Help the Vexonaut reach the correct space station."),
                           moveLine.c_str(), upLine.c_str()};
    const uint16_t aligns[] = {wiz_align::kCentre, wiz_align::kLeft2, wiz_align::kLeft2};
    tkShowCursor();
    const uint16_t saved = getMessageBoxFlags();
    setMessageBoxFlags(kHelpFlags);
    showMessageBox(0, 0, lines, aligns, 3, nullptr, tr("OK"), 0, nullptr);
    setMessageBoxFlags(saved);
    tkHideCursor();
}

}  // namespace arcade
