// SPDX-License-Identifier: GPL-3.0-or-later
// The two kinds of round: the walking round of "Phase 1" and the flight rounds of the other
// phases, with the round timer, the obstacles, the explosion and the bonus items. Every timed
// step runs when the tick count exceeds its own previous step's tick by more than its period.
#include <array>

#include "arcade/arcade_internal.h"
#include "core/keys.h"
#include "core/random.h"
#include "core/settings.h"
#include "platform/platform.h"
#include "sound/sound.h"
#include "toolkit/input/events.h"
#include "toolkit/toolkit.h"
#include "wiz/wiz.h"

namespace arcade {

// Runs the action inside a round: a set-up function puts the Vexonaut, timer and clocks at their
// starting values, then playRound() repeats the matching pass until game.roundOver is set. A pass
// polls the clocks, moves what is due, draws through updateSprites() and finally reads one event,
// whose effect on movement shows in the next pass. Both kinds of round share vex, the round timer
// and ascend(), which hands the outcome to landInStation(). Once roundOver is set, a pass returns
// before its remaining steps, so a round that has ended takes no further key.
Vexonaut vex;
std::array<Obstacle, kObstacles> obstacles;
int obstaclesOnScreen = 0;

// With period 0 a step runs at most once per tick, with period 3 no sooner than 4 ticks after the
// last one. A late step sets last to now, so missed steps are dropped and not made up in a burst.
bool Timed::due(uint32_t period) {
    const uint32_t now = getTicks();
    if (now <= last + period) return false;
    last = now;
    return true;
}

void Timed::restart() {
    last = getTicks();
}

namespace {

// Each pad is drawn 6 pixels left of the x at which the Vexonaut stands on it; the two tables must
// move together.
constexpr int kColumnX[kStations] = {72, 138, 204, 270};
constexpr int kPadX[kStations] = {66, 132, 198, 264};
constexpr int kPadY = 177;
constexpr int kGroundY = 167;
constexpr int kCeilingY = 46;
constexpr int kLeftWall = 30, kRightWall = 308;
constexpr int kClipTop = 42;
constexpr int kLandingY = 20;
// Inclusive x ranges per station. Between them, as from 94 to 122, the ceiling is solid.
constexpr int kOpeningLeft[kStations] = {55, 123, 190, 258};
constexpr int kOpeningRight[kStations] = {93, 163, 230, 295};
constexpr int kTimerStartX[3] = {12, 16, 14};
constexpr int kTimerStartY[3] = {19, 16, 15};
constexpr int kTimerSprites[3] = {kTimer0, kTimer1, kTimer2};
constexpr int kMarkerX = 2;
constexpr int kBaseX = 8, kBaseY = 157;
constexpr int kTimerBaseGone = 140, kTimerEnd = 149;
// Both tables are indexed by game.phase. Phase 0 plays walking rounds, so the flight code reads
// from entry 1 on.
constexpr int kSpawnCountdown[kPhases] = {35, 35, 20, 15, 8};
constexpr int kFlightIntervals[kPhases] = {3, 4, 3, 2, 0};
constexpr uint32_t kAscentPaceMs = 12;  // a climb step

// Key codes of the round loops.
constexpr uint8_t kEndGameScan = 19;  // Alt+R: the extended key with R's scan code

// steps counts rows moved since the start, while y is the row itself, which starts differently for
// each shape; the lights follow steps and the end follows y.
struct TimerState {
    int16_t x = 0, y = 0;
    int steps = 0, lightsOut = 0;
    int16_t frame = 0, markerFrame = 1, baseFrame = 2;
    Timed step, animation, markerAnimation, baseAnimation;
};
TimerState timer;

int spawnCountdown = 1;
int itemCountdown = 10;
int popupSteps = 0;
int16_t popupX = 0, popupY = 0;
// One clock per kind of movement, so that a slow step such as drag does not hold up a fast one.
Timed gravity, drag, flightTick, walkTick, groundTick, explosionTick, spawnTick, itemTick,
    popupTick;

// ----- the Vexonaut's sprite

void showVexonaut(int sprite, int frame) {
    // Standing and flying use sprite 6, walking uses 1 or 8. Hiding the previous one here keeps a
    // second figure off the screen, which relies on vex.sprite naming the one now shown.
    if (vex.sprite != sprite) spriteHide(&sprites[vex.sprite]);
    vex.sprite = sprite;
    showFrame(sprite, frame, vex.x, vex.y);
}

void hideVexonaut() {
    for (int s : {kWalkRight, kVexonaut, kWalkLeft}) spriteHide(&sprites[s]);
}

// Moves sprite 6 with margins equal to the distance just moved on the side it came from.
void moveFlyer(int16_t oldX, int16_t oldY, int frame) {
    const int16_t dx = static_cast<int16_t>(vex.x - oldX), dy = static_cast<int16_t>(vex.y - oldY);
    // Margins go left, right, top, bottom. A move from y 100 to 95 gives dy -5 and a bottom margin
    // of 5, which covers the strip the sprite has just left.
    spriteSetMargins(&sprites[kVexonaut], dx > 0 ? dx : 0, dx < 0 ? -dx : 0, dy > 0 ? dy : 0,
                     dy < 0 ? -dy : 0);
    showVexonaut(kVexonaut, frame);
}

// One ten-frame walking cycle sounds three steps, each started at frames 2, 5 and 8 and cut off
// two frames later.
void footsteps(int frame) {
    if (frame == 0 || frame == 4 || frame == 7) stopSound();
    if (frame == 2 || frame == 5 || frame == 8) playSound(sound_effect::kFootstep);
}

// ----- the round timer

void startTimer() {
    const int shape = game.timerShape;
    timer.x = static_cast<int16_t>(kTimerStartX[shape]);
    timer.y = static_cast<int16_t>(kTimerStartY[shape]);
    timer.steps = 0;
    timer.lightsOut = 0;
    timer.frame = 0;
    for (Timed* t : {&timer.step, &timer.animation, &timer.markerAnimation, &timer.baseAnimation})
        t->restart();
}

// Shape 0 starts at y 19 and ends the round at 150, after 131 steps. At interval 4 that takes at
// least 655 ticks, at interval 0 at least 131.
void timerStep() {
    if (!timer.step.due(static_cast<uint32_t>(game.timerInterval))) return;
    ++timer.y;
    ++timer.steps;
    showFrame(kTimerSprites[game.timerShape], timer.frame, timer.x, timer.y);
    // One light goes out per 11 steps, matching the 11 pixels between lights. With shape 0 the
    // first goes at y 30 and the tenth at y 129, after 110 steps, when the marker goes too.
    if (timer.lightsOut < 10) {
        showFrame(kMarker, timer.markerFrame, kMarkerX, timer.y);
        if (timer.steps % 11 == 0) {
            spriteHide(&sprites[kFirstLight + timer.lightsOut]);
            if (++timer.lightsOut == 10) spriteHide(&sprites[kMarker]);
        }
    }
    if (timer.y >= kTimerBaseGone) spriteHide(&sprites[kBase]);
    if (timer.y > kTimerEnd) roundTimedOut();
}

void timerAnimation() {
    if (!timer.animation.due(4)) return;
    // Shape 0 has four frames in its cycle, the other two shapes have two.
    const int frames = game.timerShape == 0 ? 4 : 2;
    timer.frame = static_cast<int16_t>((timer.frame + 1) % frames);
    showFrame(kTimerSprites[game.timerShape], timer.frame, timer.x, timer.y);
}

void markerAndBaseAnimation() {
    if (timer.lightsOut < 10 && timer.markerAnimation.due(4)) {
        // The marker cycles through frames 1, 2, 3, the base below through 0, 1, 2. Both stop once
        // timerStep() has hidden their sprite, since showFrame() would bring it back.
        timer.markerFrame = static_cast<int16_t>(timer.markerFrame % 3 + 1);
        showFrame(kMarker, timer.markerFrame, kMarkerX, timer.y);
    }
    if (timer.y < kTimerBaseGone && timer.baseAnimation.due(6)) {
        timer.baseFrame = static_cast<int16_t>((timer.baseFrame + 1) % 3);
        showFrame(kBase, timer.baseFrame, kBaseX, kBaseY);
    }
}

// ----- the walking round

void standAtColumn(int column) {
    vex.column = static_cast<int16_t>(column);
    vex.x = static_cast<int16_t>(kColumnX[column]);
    vex.walk = kStanding;
    stopSound();
    showVexonaut(kVexonaut, 2);
}

void walkFrameAdvance(int sprite) {
    vex.walkFrame = static_cast<int16_t>((vex.walkFrame + 1) % 10);
    footsteps(vex.walkFrame);
    showVexonaut(sprite, vex.walkFrame);
}

// target numbers the gaps between columns: gap t has column t-1 on its left and column t on its
// right, with 0 and 4 outside the outer columns. From column 0 to 1 the x runs from 72 to 140 in
// 17 steps, and the next due step snaps it back to 138.
void rightWalkStep() {
    if (vex.walk != kWalkingRight || !walkTick.due(0)) return;
    if (vex.target < kStations && vex.x > kColumnX[vex.target]) return standAtColumn(vex.target);
    // Right of the last column there is nowhere to stop, so the Vexonaut turns at the wall. target
    // stays 4, and leftWalkStep() then stops him at column 3.
    if (vex.target == kStations && vex.x > 300) {
        vex.walk = kWalkingLeft;
        return walkFrameAdvance(kWalkLeft);
    }
    vex.x = static_cast<int16_t>(vex.x + 4);
    walkFrameAdvance(kWalkRight);
}

void leftWalkStep() {
    if (vex.walk != kWalkingLeft || !walkTick.due(0)) return;
    if (vex.target >= 1 && vex.x < kColumnX[vex.target - 1]) return standAtColumn(vex.target - 1);
    // The mirror case: from gap 0 he turns at the left wall and rightWalkStep() stops him at
    // column 0.
    if (vex.target == 0 && vex.x < kLeftWall) {
        vex.walk = kWalkingRight;
        return walkFrameAdvance(kWalkRight);
    }
    vex.x = static_cast<int16_t>(vex.x - 4);
    walkFrameAdvance(kWalkLeft);
}

// The ascent into a station (walking phase) and the entry into one (flight phases).
void ascend(int station) {
    vex.y = static_cast<int16_t>(vex.y - 6);
    // From here the sprite is cut off at the stations' floor, so he seems to disappear inside.
    if (vex.y < kClipTop) spriteSetClipTop(kClipTop);
    if (vex.y < kLandingY) {
        stopSound();
        hideVexonaut();
        // The pass returns without another update after a landing, so the hidden figure has to be
        // taken off the screen here, before landInStation() waits.
        updateSprites();
        spriteSetClipTop(0);
        landInStation(station);
        return;
    }
    showVexonaut(kVexonaut, 2);
    // A pass takes a moment on any machine: the climb stays visible.
    plat::idleFor(kAscentPaceMs);
}

void launch() {
    vex.y = static_cast<int16_t>(vex.y - 8);
    showFrame(kFirstPad + vex.column, 1, kPadX[vex.column], kPadY);
    // The bottom margin of 8 covers this jump and also the climb steps of 6 that follow, as
    // ascend() sets no margins.
    spriteSetMargins(&sprites[kVexonaut], 0, 0, 0, 8);
    vex.walk = kFlyingUp;
    playSound(sound_effect::kTakeOff);
    showVexonaut(kVexonaut, 2);
    // Drawn now: with the first climb step before the next update the sprite would move 14
    // pixels within its bottom margin of 8 and leave its feet on the pad.
    updateSprites();
}

void commonKey(const WizEvent& e) {
    if (e.kind == kEventKey && e.ascii == ascii::kCtrlS) toggleSound();
    if (e.kind == kEventExtKey && e.scan == plat::scan::kF1) showArcadeHelp();
}

// Take-off works only from a standing position, and arrow keys are ignored during the climb.
void walkingKey(const WizEvent& e) {
    commonKey(e);
    const bool up =
        (e.kind == kEventKey && (e.ascii == ascii::kSpace || e.ascii == ascii::kEnter)) ||
        (e.kind == kEventExtKey && e.scan == plat::scan::kUp);
    if (e.kind == kEventKey && e.ascii == ascii::kEsc) {
        game.quitGame = 1;
        game.roundOver = 1;
        return;
    }
    if (up && vex.walk == kStanding) return launch();
    if (e.kind != kEventExtKey || vex.walk == kFlyingUp) return;
    if (e.scan == plat::scan::kRight) {
        // The gap is chosen only when leaving a column. Turning round halfway keeps it, so the
        // walker returns to the column he came from.
        if (vex.walk == kStanding) vex.target = static_cast<int16_t>(vex.column + 1);
        // The clock restarts only on a change of direction; a held key that repeats would
        // otherwise keep pushing the next step back.
        if (vex.walk != kWalkingRight) walkTick.restart();
        vex.walk = kWalkingRight;
    } else if (e.scan == plat::scan::kLeft) {
        if (vex.walk == kStanding) vex.target = vex.column;
        if (vex.walk != kWalkingLeft) walkTick.restart();
        vex.walk = kWalkingLeft;
    }
}

// ----- the flight round

bool inOpening(int x, int& station) {
    for (int s = 0; s < kStations; ++s) {
        if (x >= kOpeningLeft[s] && x <= kOpeningRight[s]) {
            station = s;
            return true;
        }
    }
    return false;
}

// Ends flight but leaves vx alone; thrust() clears it at the next take-off.
void land() {
    vex.y = kGroundY;
    vex.vy = 0;
    vex.flight = kOnGround;
    vex.ground = kStanding;
    vex.groundX = vex.x;
    // flightStep() no longer runs on the ground, so a long explosion is cut short here and
    // groundExplosion() finishes it.
    if (vex.explosion > 2) vex.explosion = 2;
}

// Frames 0 and 1 face right, 3 and 4 face left, and jetFrame picks one of the pair. Frame 2 is the
// standing figure.
int flyingFrame() {
    if (vex.flight == kFacingRight) return vex.jetFrame;
    return 3 + vex.jetFrame;
}

// Counts down from 24, one frame per call: collisions() shows frame 0, the first call leaves 23
// and shows frame 1, and so on round the four frames.
void explosionStep() {
    if (vex.explosion <= 0) return;
    --vex.explosion;
    const int frame = (24 - vex.explosion) % 4;
    showFrame(kExplosion, frame, vex.x - 2, vex.y - 12);
    if (vex.explosion > 0) return;
    spriteHide(&sprites[kExplosion]);
    // The last life lost ends the game only when the explosion has played out.
    if (game.lives <= 0) {
        game.roundOver = 1;
        game.quitGame = 1;
    }
}

}  // namespace

// One movement step per tick at most: first y with ceiling and ground, then x with the walls, then
// the jet and the drawing. Once entering is set, ascend() moves the Vexonaut instead.
void flightStep() {
    if (vex.flight == kOnGround || vex.entering || !flightTick.due(0)) return;
    const int16_t oldX = vex.x, oldY = vex.y;
    vex.y = static_cast<int16_t>(vex.y + vex.vy);
    int station = 0;
    if (vex.y < kCeilingY) {
        // In a bonus round the openings are closed and he stops at the ceiling like anywhere else.
        if (!game.bonusRound && inOpening(vex.x, station)) {
            vex.entering = true;
            vex.station = static_cast<int16_t>(station);
            spriteSetClipTop(kClipTop);
            spriteSetMargins(&sprites[kVexonaut], 0, 0, 0, 10);
            showVexonaut(kVexonaut, flyingFrame());
            // Drawn now: with the first climb step before the next update the sprite would
            // move up to 15 pixels within its bottom margin of 10 and leave its feet behind.
            updateSprites();
            return;
        }
        vex.y = kCeilingY;
        vex.vy = 0;
    }
    if (vex.y > kGroundY) land();
    vex.x = static_cast<int16_t>(vex.x + vex.vx);
    if (vex.x < kLeftWall) {
        // Bounces off the wall: x is put back on the edge and vx changes sign, so the next step
        // leads away from it.
        vex.x = kLeftWall;
        vex.vx = static_cast<int16_t>(-vex.vx);
    } else if (vex.x > kRightWall) {
        vex.x = kRightWall;
        vex.vx = static_cast<int16_t>(-vex.vx);
    }
    // Each jet unit lasts one flight step, flickers the flame and sounds the thrust; a key press
    // adds two.
    if (vex.jet > 0) {
        --vex.jet;
        vex.jetFrame = static_cast<int16_t>(vex.jetFrame ^ 1);
        playSound(sound_effect::kJetThrust);
    }
    moveFlyer(oldX, oldY, vex.flight == kOnGround ? 2 : flyingFrame());
    explosionStep();
    updateSprites();
}

namespace {

// A key press sets groundSteps to 8, which gives 7 steps of 4 pixels, or 28, before the eighth due
// step stops him.
void groundWalking() {
    if (vex.flight != kOnGround || vex.entering || !groundTick.due(0)) return;
    if (vex.ground != kWalkingRight && vex.ground != kWalkingLeft) return;
    if (vex.ground == kWalkingRight && vex.x > 300) {
        vex.ground = kWalkingLeft;
        // Turning at a wall leaves a short walk back of 4 steps, this one included.
        vex.groundSteps = 4;
    } else if (vex.ground == kWalkingLeft && vex.x < kLeftWall) {
        vex.ground = kWalkingRight;
        vex.groundSteps = 4;
    } else if (vex.groundSteps-- <= 1) {
        vex.ground = kStanding;
        stopSound();
        moveFlyer(vex.x, vex.y, 2);
        return;
    }
    const bool right = vex.ground == kWalkingRight;
    vex.x = static_cast<int16_t>(vex.x + (right ? 4 : -4));
    walkFrameAdvance(right ? kWalkRight : kWalkLeft);
}

// Adds one to the falling speed at most every 4 ticks, up to 8. It also runs on the ground, which
// does no harm to a take-off because thrust() sets vy to -2.
void gravityStep() {
    if (gravity.due(3) && vex.vy != 8) ++vex.vy;
}

// Slows sideways flight by 2 towards 0 without crossing it: 6, 4, 2, 0.
void dragStep() {
    if (!drag.due(16)) return;
    if (vex.vx > 0) vex.vx = static_cast<int16_t>(vex.vx > 2 ? vex.vx - 2 : 0);
    if (vex.vx < 0) vex.vx = static_cast<int16_t>(vex.vx < -2 ? vex.vx + 2 : 0);
}

void groundExplosion() {
    if (vex.flight == kOnGround && vex.explosion > 0 && explosionTick.due(3)) explosionStep();
}

void obstacleSteps() {
    for (int i = 0; i < kObstacles; ++i) {
        Obstacle& o = obstacles[i];
        if (!o.onScreen || !o.step.due(2)) continue;
        const int sprite = kObstacleSprites[i];
        // Shown before it moves, so an obstacle from x 300 is last drawn at 4; its 75th step
        // reaches 0 and frees it for another spawn.
        showFrame(sprite, o.frame, o.x, o.row);
        o.frame = static_cast<int16_t>((o.frame + 1) % frameCount(sprite));
        o.x = static_cast<int16_t>(o.x - 4);
        if (o.x <= 1) {
            spriteHide(&sprites[sprite]);
            o.onScreen = false;
            o.x = 300;
            --obstaclesOnScreen;
        }
    }
}

void spawnObstacle() {
    // The tests short-circuit, so the countdown falls only on a due step outside bonus rounds. Its
    // starting value of 1 brings the first obstacle at the first due step.
    if (game.bonusRound || !spawnTick.due(1) || --spawnCountdown > 0) return;
    spawnCountdown = kSpawnCountdown[game.phase];
    // With all nine on screen the search below would never end, so obstaclesOnScreen has to agree
    // with the onScreen flags.
    if (obstaclesOnScreen >= kObstacles) return;
    int pick = nextRandom() % kObstacles;
    while (obstacles[pick].onScreen) pick = (pick + 1) % kObstacles;
    placeObstacle(pick, 300, obstacles[pick].row);
}

}  // namespace

void collisions() {
    // A running explosion shields the Vexonaut from further hits, as do the ground and the entry
    // into a station.
    if (vex.flight != kOnGround && vex.explosion == 0 && !vex.entering) {
        for (int i = 0; i < kObstacles; ++i) {
            if (!obstacles[i].onScreen ||
                !spriteCollide(&sprites[kObstacleSprites[i]], &sprites[vex.sprite]))
                continue;
            playSound(sound_effect::kObstacleHit);
            vex.explosion = 24;
            // The hit throws him downwards, and thrust() and steer() refuse keys in the air until
            // the explosion is over.
            vex.vy = 4;
            showFrame(kExplosion, 0, vex.x - 2, vex.y - 12);
            loseLife();
        }
    }
    if (!game.bonusRound) return;
    for (int i = 0; i < kBonusItems; ++i) {
        SpriteContext& item = sprites[kItemSprites[i]];
        if (!item.active || item.hidePending || !spriteCollide(&item, &sprites[vex.sprite]))
            continue;
        playSound(sound_effect::kBonusCollected);
        spriteHide(&item);
        popupX = item.x;
        popupY = static_cast<int16_t>(item.y + 4);
        popupSteps = 6;
        popupTick.restart();
        // The popup's frame follows from the value: 100 gives 0, 200 gives 1 and 300 gives 2.
        showFrame(kPopup, kItemValues[i] / 100 - 1, popupX, popupY);
        collectBonus(kItemValues[i]);
    }
}

namespace {

void popupStep() {
    if (popupSteps <= 0 || !popupTick.due(2)) return;
    if (--popupSteps == 0) spriteHide(&sprites[kPopup]);
}

// A sprite with hidePending set still counts as active but is on its way out, so it is not treated
// as showing.
bool itemShowing(int i) {
    const SpriteContext& s = sprites[kItemSprites[i]];
    return s.active && !s.hidePending;
}

void spawnItem() {
    if (!game.bonusRound || !itemTick.due(1)) return;
    int showing = 0;
    for (int i = 0; i < kBonusItems; ++i) showing += itemShowing(i) ? 1 : 0;
    // At most two items show at once, and the countdown rests while two do. That also guarantees a
    // free item for the search below.
    if (showing > 1 || --itemCountdown > 0) return;
    itemCountdown = 10;
    int pick = nextRandom() % kBonusItems;
    while (itemShowing(pick)) pick = (pick + 1) % kBonusItems;
    constexpr int kItemX[] = {80, 160, 250}, kItemY[] = {70, 100};
    SpriteContext& item = sprites[kItemSprites[pick]];
    // A place that overlaps neither the Vexonaut nor another item; a few tries at most.
    for (int attempt = 0; attempt < 64; ++attempt) {
        // The place is written into the sprite itself so that spriteCollide() can test it before
        // anything is shown. If no try succeeds, no item appears and the countdown starts again
        // from 10.
        item.x = static_cast<int16_t>(kItemX[nextRandom() % 3]);
        item.y = static_cast<int16_t>(kItemY[nextRandom() % 2]);
        bool clear = !spriteCollide(&item, &sprites[vex.sprite]);
        for (int i = 0; i < kBonusItems && clear; ++i) {
            if (i != pick && itemShowing(i))
                clear = !spriteCollide(&item, &sprites[kItemSprites[i]]);
        }
        if (!clear) continue;
        showFrame(kItemSprites[pick], 0, item.x, item.y);
        playSound(sound_effect::kBonusAppears);
        return;
    }
}

void thrust() {
    if (vex.entering) return;
    if (vex.flight != kOnGround) {
        if (vex.explosion > 0) return;
        vex.jet = static_cast<int16_t>(vex.jet + 2);
        // Climbing speed goes no further than -9: from -7 a press still takes 2 off, from -8 it
        // does not.
        if (vex.vy >= -7) vex.vy = static_cast<int16_t>(vex.vy - 2);
        return;
    }
    vex.flight = kFacingLeft;
    // 0 stands for flying in vex.ground, so groundWalking() finds no walk to continue.
    vex.ground = 0;
    vex.vy = -2;
    vex.vx = 0;
    vex.jetFrame = 0;
    for (Timed* t : {&gravity, &drag, &flightTick}) t->restart();
    moveFlyer(vex.x, vex.y, 3);
}

void steer(bool right) {
    if (vex.explosion > 0 || vex.entering) return;
    if (vex.flight == kOnGround) {
        // Only the first press from standing restarts the clock; later presses refill groundSteps
        // without delaying the walk.
        if (vex.ground == kStanding) groundTick.restart();
        vex.ground = right ? kWalkingRight : kWalkingLeft;
        vex.groundSteps = 8;
        return;
    }
    const FlightState facing = right ? kFacingRight : kFacingLeft;
    if (vex.flight != facing) {
        vex.flight = facing;
        showVexonaut(kVexonaut, flyingFrame());
    }
    // Steering changes vx by 2 and stops at 6 either way, so turning from full speed right to full
    // speed left takes six presses.
    if (right && vex.vx < 6) vex.vx = static_cast<int16_t>(vex.vx + 2);
    if (!right && vex.vx > -6) vex.vx = static_cast<int16_t>(vex.vx - 2);
    vex.jet = static_cast<int16_t>(vex.jet + 2);
}

void flightKey(const WizEvent& e) {
    commonKey(e);
    if (e.kind == kEventKey && e.ascii == ascii::kEsc) {
        game.quitGame = 1;
        // Esc marks the game as aborted, and endBonus() then pays nothing for the remaining lives.
        // The other way out, below, leaves that bonus in place.
        game.abortedGame = 1;
        game.roundOver = 1;
        return;
    }
    if (e.kind == kEventExtKey && e.scan == kEndGameScan) {
        game.quitGame = 1;
        game.roundOver = 1;
        return;
    }
    if ((e.kind == kEventKey && e.ascii == ascii::kSpace) ||
        (e.kind == kEventExtKey && e.scan == plat::scan::kUp))
        thrust();
    if (e.kind == kEventExtKey && e.scan == plat::scan::kRight) steer(true);
    if (e.kind == kEventExtKey && e.scan == plat::scan::kLeft) steer(false);
}

void restartRoundClocks() {
    for (Timed* t : {&gravity, &drag, &flightTick, &walkTick, &groundTick, &explosionTick,
                     &spawnTick, &itemTick, &popupTick})
        t->restart();
}

}  // namespace

// Counts the obstacle only if it was not already on screen, so placing it twice keeps
// obstaclesOnScreen right.
void placeObstacle(int i, int x, int row) {
    Obstacle& o = obstacles[i];
    if (!o.onScreen) ++obstaclesOnScreen;
    o.onScreen = true;
    o.x = static_cast<int16_t>(x);
    o.row = static_cast<int16_t>(row);
    o.step.restart();
    showFrame(kObstacleSprites[i], o.frame, o.x, o.row);
}

void placeTimerAtStart() {
    // The previous round may have used another shape, so all three sprites are hidden before the
    // current one is shown.
    for (int shape = 0; shape < 3; ++shape) spriteHide(&sprites[kTimerSprites[shape]]);
    startTimer();
    showFrame(kTimerSprites[game.timerShape], 0, timer.x, timer.y);
}

void showTimerLights() {
    showFrame(kMarker, 1, kMarkerX, timer.y);
    showFrame(kBase, 2, kBaseX, kBaseY);
    for (int i = 0; i < 10; ++i) showFrame(kFirstLight + i, 0, 24, 47 + 11 * i);
}

void pickWalkingColumn() {
    vex.column = static_cast<int16_t>(nextRandom() % kStations);
}

void setUpWalkingRound() {
    vex.y = kGroundY;
    vex.entering = false;
    vex.walkFrame = 0;
    spriteSetMargins(&sprites[kVexonaut], 0, 0, 0, 0);
    // The column carries over from the round before; pickWalkingColumn() draws it once for the
    // phase.
    standAtColumn(vex.column);
    for (int c = 0; c < kStations; ++c) showFrame(kFirstPad + c, 0, kPadX[c], kPadY);
    placeTimerAtStart();
    showTimerLights();
    restartRoundClocks();
    updateSprites();
}

void walkingPass() {
    markerAndBaseAnimation();
    rightWalkStep();
    leftWalkStep();
    timerStep();
    // The timer runs on during the climb. If it ends the round, returning here keeps ascend() from
    // also landing him.
    if (game.roundOver) return;
    timerAnimation();
    if (vex.walk == kFlyingUp) ascend(vex.column);
    if (game.roundOver) return;
    updateSprites();
    WizEvent e;
    getEvent(&e);
    walkingKey(e);
}

void setUpFlightRound() {
    seedRandom(getTicks());
    // Sets vex.sprite back to 6 without hiding a walking sprite; playRound() has already cleared
    // those at the end of the previous round.
    vex = Vexonaut{};
    vex.x = 146;
    vex.y = kGroundY;
    spriteSetMargins(&sprites[kVexonaut], 0, 0, 0, 0);
    showVexonaut(kVexonaut, 2);
    obstaclesOnScreen = 0;
    for (int i = 0; i < kObstacles; ++i) {
        obstacles[i] = Obstacle{};
        // Each obstacle gets a row from 70 to 134 and keeps it for all its crossings in the round.
        obstacles[i].row = static_cast<int16_t>(70 + nextRandom() % 65);
        spriteHide(&sprites[kObstacleSprites[i]]);
    }
    spawnCountdown = 1;
    itemCountdown = 10;
    popupSteps = 0;
    // Set anew for each round, which undoes the interval of a bonus round. chooseFlightRound()
    // runs afterwards and may replace it with the bonus value.
    game.timerInterval = static_cast<int16_t>(kFlightIntervals[game.phase]);
    placeTimerAtStart();
    showTimerLights();
    restartRoundClocks();
    updateSprites();
}

// Collisions come first, on the positions left by the previous pass, so a hit already affects this
// pass's movement.
void flightPass() {
    collisions();
    markerAndBaseAnimation();
    timerAnimation();
    obstacleSteps();
    gravityStep();
    dragStep();
    flightStep();
    groundWalking();
    groundExplosion();
    popupStep();
    spawnItem();
    spawnObstacle();
    timerStep();
    if (game.roundOver) return;
    // Movement is polled a second time because the work above may have taken a tick. If none has
    // passed, the clocks make these calls do nothing.
    gravityStep();
    dragStep();
    flightStep();
    if (vex.entering) ascend(vex.station);
    if (game.roundOver) return;
    updateSprites();
    WizEvent e;
    getEvent(&e);
    flightKey(e);
}

}  // namespace arcade
