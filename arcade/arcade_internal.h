// SPDX-License-Identifier: GPL-3.0-or-later
// The arcade's shared state and the operations its modules call on each other: the game flow
// (arcade_game.cpp), problems and labels (arcade_problems.cpp), the static screen parts
// (arcade_screen.cpp), the frames and sprites (arcade_sprites.cpp) and the two kinds of round
// (arcade_rounds.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "arcade/sprite_file.h"
#include "problems/problem_file.h"
#include "toolkit/sprites/sprites.h"

namespace arcade {

constexpr int kPhases = 5;
constexpr int kRoundsPerPhase = 10;
// Ticks between the round timer's steps: at the start of every game (the walking phase keeps
// it) and in a bonus round.
constexpr int16_t kStartTimerInterval = 3;
constexpr int16_t kBonusTimerInterval = 6;
constexpr int kStations = 4;
constexpr int kMaxAnswer = 7;
constexpr int kProblemChars = 16;
constexpr int16_t kStartLives = 10;
constexpr int16_t kMaxGainedLives = 9;
constexpr uint32_t kExtraLifePoints = 5000;

struct GameState {
    int16_t phase = 0;  // 0..4, 5 ends the game
    int16_t round = 0;
    uint32_t score = 0;
    int16_t lives = 0;
    int16_t correctInPhase = 0;
    uint32_t lifeReference = 0;
    int16_t bonusRound = 0;
    int16_t quitGame = 0;
    int16_t abortedGame = 0;
    int16_t roundOver = 0;
    char problemText[kProblemChars + 1] = {};
    char answer[kMaxAnswer + 1] = {};
    int16_t answerLength = 0;
    int16_t correctStation = 0;
    char stationAnswers[kStations][kMaxAnswer + 1] = {};
    int16_t stationPicture = 0;  // the station picture of the current phase, 0..3
    int16_t timerShape = 0;      // the round timer's shape, 0, 1, 2, 0 ... by round
    int16_t timerInterval = kStartTimerInterval;
    bool firstPhaseStarted = false;
};
extern GameState game;

// ----- problems and labels (arcade_problems.cpp)

// The character of a glyph code (bit 7 ignored): "0123456789=.%+-/x", then NUL, 0x0C, space.
char arcadeGlyphChar(GlyphCode code);
// Decodes problem text `slot` into problemText, answer and answerLength.
void decodeProblem(const ProblemText& slot);
// Whether the answer can be given three labels that differ from it and from each other.
bool answerPlayable(const char* answer, int length);
// The four station labels: the answer at correctStation, wrong ones elsewhere.
void makeStationLabels();
// A playable problem index at random, or -1 when the set has none.
int chooseProblemIndex();
// True when the active set has at least one problem the game can play.
bool problemSetPlayable();

// ----- the game's side of a round (arcade_game.cpp)

// The playfield picture painted once and freed; false when it cannot be had, with the
// failure's message text in `failure` when given.
bool paintPlayfield(const char** failure = nullptr);
void chooseFlightRound();
// Runs `pass` until the round is over, then clears the playfield of the round's sprites.
void playRound(void (*pass)());
// Adds points and shows the score; in the flight phases every 5,000 points give a life.
void addScore(uint32_t points);
void landInStation(int station);
void roundTimedOut();
void loseLife();
void collectBonus(int value);

// ----- static screen parts (arcade_screen.cpp)

void showScore();
void showBanner(const char* text, uint32_t ticks);
void clearProblemBand();
void drawProblem();
void eraseLabel(int station);
void drawLabel(int station);
void clearLabels();
void flashCorrectAnswer();
void markCorrectStation(int station);
void drawLifeIcon(int index);
void removeLifeIcon(int index);
void drawStationPictures();
void showArcadeHelp();
void eraseRect(int left, int top, int right, int bottom);

// ----- frames and sprites (arcade_sprites.cpp)

constexpr int kSpriteCount = 41;
enum SpriteNumber : int {
    kCarrier = 0,
    kWalkRight = 1,
    kVexonaut = 6,
    kTimer0 = 7,
    kWalkLeft = 8,
    kFirstPad = 9,
    kMarker = 13,
    kBase = 14,
    kExplosion = 15,
    kPopup = 19,
    kTimer1 = 29,
    kTimer2 = 30,
    kFirstLight = 31,
};
constexpr int kObstacles = 9;
constexpr int kBonusItems = 7;
constexpr std::array<int, kObstacles> kObstacleSprites = {2, 3, 4, 5, 23, 24, 26, 27, 28};
constexpr std::array<int, kBonusItems> kItemSprites = {16, 17, 18, 20, 21, 22, 25};
constexpr std::array<int, kBonusItems> kItemValues = {100, 100, 100, 200, 300, 200, 200};

extern SpriteContext sprites[kSpriteCount];
extern SpriteContext* spriteList[kSpriteCount];

// Loading: the frames (program data on EGA-class displays, the CLIPS files on CGA-class
// ones) and the four station pictures. Each answers 0 or the failure's message text.
const char* loadArcadeFrames();
const char* loadStationPictures();
// The message text for an art file that did not load: "Can't find NAME" when it is not there,
// else that the picture can't be read or is damaged, naming it. Kept until the next call.
const char* artFailureText(const char* name, SpriteFileResult result);
void releaseArcadeArt();
// The frames' files and the size every entry must have.
constexpr int kClipFileCount = 2;
int clipEntryCount(int file);
TkRect clipEntrySize(int file, int entry);  // width in right, height in bottom
// The pixels of the station picture and the life icon, with their row bytes.
std::span<const uint8_t> stationPixels(int index);
std::span<const uint8_t> lifeIconPixels();
int stationRowBytes();
int lifeIconRowBytes();

// Game set-up of the 41 sprites and the work picture; false when memory is short.
bool setUpSprites();
int frameCount(int sprite);
void showFrame(int sprite, int frame, int x, int y);  // select the frame and place it
void updateSprites();
void hideAllSprites();
void hideAllButCarrier();
// Captures the screen as the sprites' background after `drawScenery` changed it. The carrier,
// the one sprite that stays on screen between phases, is taken off meanwhile: a background
// that held a sprite's picture would bring it back wherever the sprite was hidden.
void renewBackground(void (*drawScenery)());
void carrierArrival();
// The round timer's sprite of the round's shape at its start place.
void placeTimerAtStart();
// The timer's marker and base beside it and the carrier's ten lights.
void showTimerLights();

// ----- rounds (arcade_rounds.cpp)

enum WalkState : int16_t { kFlyingUp = 0, kWalkingRight = 1, kWalkingLeft = 2, kStanding = 3 };
enum FlightState : int16_t { kOnGround = 0, kFacingRight = 1, kFacingLeft = 2 };

struct Vexonaut {
    int16_t x = 0, y = 0, groundX = 0;
    int16_t walk = kStanding;  // walking phase
    int16_t column = 0, target = 0;
    int16_t flight = kOnGround;
    int16_t vx = 0, vy = 0;
    int16_t jet = 0;
    int16_t explosion = 0;
    bool entering = false;
    int16_t station = 0;
    int16_t ground = kStanding;  // flight phases: 0 flying, 1 right, 2 left, 3 standing
    int16_t groundSteps = 0;
    int16_t walkFrame = 0, jetFrame = 0;
    int sprite = kVexonaut;  // the one of sprites 1, 6 and 8 that shows it
};
extern Vexonaut vex;

// A timed step: due when the tick count exceeds the previous step's tick by more than period.
struct Timed {
    uint32_t last = 0;
    bool due(uint32_t period);
    void restart();
};

struct Obstacle {
    int16_t x = 300, row = 70, frame = 0;
    bool onScreen = false;
    Timed step;
};
extern std::array<Obstacle, kObstacles> obstacles;
extern int obstaclesOnScreen;

void pickWalkingColumn();
void setUpWalkingRound();
void walkingPass();
void setUpFlightRound();
void flightPass();
// Steps of a flight pass.
void collisions();
void flightStep();
// Shows obstacle i at (x, row), as the spawning does.
void placeObstacle(int i, int x, int row);

}  // namespace arcade
