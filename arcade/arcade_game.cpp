// SPDX-License-Identifier: GPL-3.0-or-later
// The arcade game's flow: loading, the hall of fame, the skill level, the phases and their
// rounds, landing and time-out, lives and the extra life, the end bonus, the record.
#include <string>
#include <vector>

#include "arcade/arcade.h"
#include "arcade/arcade_internal.h"
#include "arcade/hall_of_fame.h"
#include "core/display.h"
#include "core/random.h"
#include "core/settings.h"
#include "core/translate.h"
#include "platform/platform.h"
#include "problems/problem_set.h"
#include "results/records.h"
#include "sound/sound.h"
#include "toolkit/input/events.h"
#include "toolkit/resources/resources.h"
#include "wiz/wiz.h"

namespace arcade {

// Runs an arcade session from the check of the problem set to the release of its pictures and
// sounds. runArcade alternates the hall of fame with playGame, which resets the shared `game` and
// takes it through the phases. Each phase repeats a pass function through playRound, and the
// passes report back through landInStation, roundTimedOut, addScore and loseLife. Two flags steer
// the loops: roundOver ends the current round and quitGame ends the phase and the game, so code
// that quits during a round sets both.
GameState game;

namespace {

using namespace sound_effect;

constexpr SoundPair kArcadeSounds[] = {kRightAnswer, kFootstep,     kFlyIn,
                                       kReady,       kTakeOff,      kJetThrust,
                                       kObstacleHit, kBonusAppears, kBonusCollected};
SpeakerSounds arcadeSounds;
bool engineOpen = false;

void messageAt(const char* const* lines, int count) {
    std::vector<uint16_t> aligns(static_cast<size_t>(count), wiz_align::kCentre);
    showMessageBox(85, 60, lines, aligns.data(), count, nullptr, tr("OK"), 0, nullptr);
}

void releaseEverything() {
    stopSound();
    spriteSetClipTop(0);
    spriteWorkFree();
    spriteEngineCloseBackground();
    engineOpen = false;
    releaseArcadeArt();
    arcadeSounds.release();
}

void failLoading(const char* text) {
    releaseEverything();
    tkShowCursor();
    const char* lines[] = {text};
    messageAt(lines, 1);
}

// Everything the game needs before the first hall of fame: 0 or the failure's text.
const char* loadArcade() {
    if (!arcadeSounds.prepare(kArcadeSounds, SpeakerSounds::OnFailure::stop)) {
        // TRANSLATORS: message box at x 85, at most 215 pixels
        return tr("Low memory");
    }
    seedRandom(getTicks());
    spriteSetDisplay(shellState.displayCode);
    if (const char* failure = loadStationPictures()) return failure;
    if (const char* failure = loadArcadeFrames()) return failure;
    const char* failure = nullptr;
    return paintPlayfield(&failure) ? nullptr : failure;
}

void traceLives() {
    plat::TraceEvent("arcade-life").num("lives", game.lives).emit();
}

// Icons 0 to lives - 1 are on screen, so the new one is drawn at the old count: at 8 lives icon 8
// appears and the count becomes 9. At 9 or more nothing is gained, although play starts with 10.
void giveLife() {
    if (game.lives >= kMaxGainedLives) return;
    drawLifeIcon(game.lives);
    ++game.lives;
    traceLives();
}

void traceRound() {
    plat::TraceEvent line("arcade-round");
    line.num("phase", game.phase).num("round", game.round).boolean("bonus", game.bonusRound != 0);
    if (game.bonusRound) {
        line.null("problem").null("answer").null("labels").null("correct");
    } else {
        std::vector<std::string> labels(std::begin(game.stationAnswers),
                                        std::end(game.stationAnswers));
        line.str("problem", game.problemText)
            .str("answer", game.answer)
            .strings("labels", labels)
            .num("correct", game.correctStation);
    }
    line.emit();
}

void showRoundProblem() {
    const int index = chooseProblemIndex();
    if (index < 0) {
        game.quitGame = 1;
        game.roundOver = 1;
        return;
    }
    decodeProblem(activeProblems.image.texts[index]);
    makeStationLabels();
    drawProblem();
    for (int s = 0; s < kStations; ++s) drawLabel(s);
}

void advanceTimerShape() {
    game.timerShape = static_cast<int16_t>((game.timerShape + 1) % 3);
}

void startPhase() {
    plat::TraceEvent("arcade-phase").num("phase", game.phase).emit();
    renewBackground([] {
        clearProblemBand();
        clearLabels();
        drawStationPictures();
    });
    game.stationPicture = static_cast<int16_t>((game.stationPicture + 1) % kStations);
    if (!game.firstPhaseStarted) {
        game.firstPhaseStarted = true;
        showScore();
        placeTimerAtStart();
        carrierArrival();
    }
    // TRANSLATORS: a banner over the playfield, at most 85 pixels; %d is 1 to 5
    const std::string banner = formatMessage(tr("Phase %d"), game.phase + 1);
    showBanner(banner.c_str(), 20);
}

void walkingPhase() {
    showScore();
    // Chosen once for the phase; later rounds start at the column where the Vexonaut last stood.
    pickWalkingColumn();
    for (game.round = 0; game.round < kRoundsPerPhase && !game.quitGame; ++game.round) {
        game.bonusRound = 0;
        showRoundProblem();
        if (game.quitGame) break;
        traceRound();
        setUpWalkingRound();
        playRound(walkingPass);
        advanceTimerShape();
    }
}

void flightPhase() {
    game.round = 0;
    game.correctInPhase = 0;
    // Points from earlier phases do not count towards the next extra life.
    game.lifeReference = game.score;
    showScore();
    while (!game.quitGame) {
        // The order matters: setUpFlightRound sets the phase's timer interval, and
        // chooseFlightRound replaces it for a bonus round.
        setUpFlightRound();
        chooseFlightRound();
        if (!game.quitGame) playRound(flightPass);
        advanceTimerShape();
        if (game.lives <= 0) {
            game.quitGame = 1;
            break;
        }
        if (++game.round >= kRoundsPerPhase) break;
    }
}

void endBonus() {
    if (game.abortedGame || game.phase == 0 || game.score == 0) return;
    while (game.lives > 0) {
        playSound(kFootstep);
        --game.lives;
        removeLifeIcon(game.lives);
        traceLives();
        waitTicks(3);
        game.score += 1000;
        showScore();
        waitTicks(2);
    }
}

void writeRecord() {
    takeRecordCopies();
    resultRecord.activity = kRecordArcade;
    resultRecord.subject = static_cast<uint8_t>(shellState.subject - 1);
    resultRecord.level = static_cast<uint8_t>(shellState.level);
    resultRecord.startRound = 0;
    resultRecord.endRound = 0;
    resultRecord.total = 0;
    resultRecord.correct = 0;
    resultRecord.score = static_cast<int32_t>(game.score);
    appendRecord();
}

// 0 Beginner, 1 Advanced, -1 when the box could not be shown.
int askSkillLevel() {
    tkShowCursor();
    // TRANSLATORS: message box at x 85, at most 215 pixels with both buttons
    const char* lines[] = {tr("Skill Level")};
    const uint16_t aligns[] = {wiz_align::kCentre};
    // TRANSLATORS: the two buttons of "Skill Level", together at most 185 pixels of text
    return showMessageBox(85, 60, lines, aligns, 1, tr("Beginner"), tr("Advanced"), 1, nullptr);
}

// One game from the skill level to the record; false when the skill box failed.
bool playGame() {
    const int level = askSkillLevel();
    if (level < 0) return false;
    // Every game starts afresh, the round timer's interval too: the walking phase keeps it.
    game = GameState{};
    game.phase = static_cast<int16_t>(level == 0 ? 0 : 1);
    tkHideCursor();
    if (!setUpSprites()) {
        failLoading(tr("Low memory"));
        return false;
    }
    while (!game.quitGame) {
        if (game.phase == 1) {
            game.lives = kStartLives;
            for (int i = 0; i < kStartLives; ++i) drawLifeIcon(i);
            traceLives();
        }
        startPhase();
        if (game.phase == 0) {
            walkingPhase();
        } else {
            flightPhase();
        }
        if (++game.phase >= kPhases) game.quitGame = 1;
    }
    // TRANSLATORS: a banner over the playfield, at most 85 pixels
    showBanner(tr("Game Over"), 20);
    endBonus();
    clearProblemBand();
    clearLabels();
    hideAllSprites();
    plat::TraceEvent("arcade-end")
        .num("score", game.score)
        .boolean("aborted", game.abortedGame != 0)
        .emit();
    writeRecord();
    enterHallOfFame(game.score);
    return true;
}

void refuseProblemSet() {
    const bool empty = activeProblems.image.count == 0;
    // TRANSLATORS: message box at x 85, each line at most 215 pixels
    const char* lines[] = {empty ? tr("This problem file has no problems.")
                                 : tr("The answers of this problem file cannot be played."),
                           tr("Please choose another subject or level.")};
    messageAt(lines, 2);
}

// The text for a playfield picture that did not load.
const char* playfieldFailure(const char* name) {
    switch (lastResourceFailure()) {
        case ResourceFailure::kMissing:
            return artFailureText(name, SpriteFileResult::kNotFound);
        case ResourceFailure::kUnreadable:
            return artFailureText(name, SpriteFileResult::kUnreadable);
        case ResourceFailure::kNoMemory:
            break;
    }
    return tr("Low memory");
}

}  // namespace

bool paintPlayfield(const char** failure) {
    const char* name = cgaClassDisplay(shellState.displayCode) ? "CGAGAME.PAK" : "EGAGAME.PAK";
    const BlockHolder picture = loadProgramResource(name, kPictureBlockSize, false);
    if (!picture) {
        if (failure) *failure = playfieldFailure(name);
        return false;
    }
    tkHideCursor();
    const bool shown = showPicture(picture.get(), 0);
    if (!shown && failure) *failure = artFailureText(name, SpriteFileResult::kDamaged);
    return shown;
}

void addScore(uint32_t points) {
    game.score += points;
    showScore();
    if (game.phase == 0) return;
    if (game.score - game.lifeReference >= kExtraLifePoints) {
        giveLife();
        // The reference moves to the current score, not by 5,000. In phase 1, three right answers
        // of 2,000 counted from 0 give a life at 6,000, and the next needs 11,000. It moves even
        // when giveLife adds nothing.
        game.lifeReference = game.score;
    }
}

void playRound(void (*pass)()) {
    game.roundOver = 0;
    // Keys pressed while the carrier arrived or a banner stood were not meant for this problem.
    flushEvents();
    while (!game.roundOver) pass();
    // A round may end in the climb, while the screen above the stations' floor is closed to
    // the sprites: it is opened first, so the timer at the top of its tube is erased too.
    spriteSetClipTop(0);
    hideAllButCarrier();
}

void chooseFlightRound() {
    if (game.correctInPhase > 3 && (game.round == 4 || game.round == 8)) {
        game.bonusRound = 1;
        game.timerInterval = kBonusTimerInterval;
        clearProblemBand();
        clearLabels();
        // TRANSLATORS: a banner over the playfield, at most 85 pixels
        showBanner(tr("Bonus"), 20);
        game.correctInPhase = 0;
        traceRound();
        return;
    }
    if (game.bonusRound) {
        --game.round;
        game.bonusRound = 0;
    }
    seedRandom(getTicks());
    showRoundProblem();
    traceRound();
}

void landInStation(int station) {
    stopSound();
    const bool right = station == game.correctStation;
    if (right) {
        markCorrectStation(station);
        playSound(kRightAnswer);
        ++game.correctInPhase;
        addScore(1000u * static_cast<uint32_t>(game.phase + 1));
    } else {
        flashCorrectAnswer();
    }
    plat::TraceEvent("arcade-landing")
        .num("station", station)
        .boolean("right", right)
        .num("score", game.score)
        .emit();
    waitTicks(10);
    flushEvents();
    game.roundOver = 1;
}

void roundTimedOut() {
    // A bonus round has no answer to show. Running out of time costs no life.
    if (!game.bonusRound) flashCorrectAnswer();
    flushEvents();
    waitTicks(10);
    game.roundOver = 1;
}

void loseLife() {
    if (game.lives <= 0) return;
    // Counted down first, so that the index names the last icon shown: from 10 lives, icon 9 goes.
    --game.lives;
    removeLifeIcon(game.lives);
    traceLives();
}

void collectBonus(int value) {
    addScore(static_cast<uint32_t>(value));
}

}  // namespace arcade

void runArcade() {
    using namespace arcade;
    if (!problemSetPlayable()) {
        refuseProblemSet();
        return;
    }
    if (const char* failure = loadArcade()) {
        failLoading(failure);
        return;
    }
    loadHallOfFameOrReport();
    if (!spriteEngineOpen()) {
        failLoading(tr("Low memory"));
        return;
    }
    engineOpen = true;
    while (showHallOfFame() == 1) {
        for (int i = 0; i < kStartLives; ++i) removeLifeIcon(i);
        const bool played = playGame();
        if (!engineOpen) return;  // a loading failure already released everything
        if (!played) break;
        tkShowCursor();
        spriteWorkFree();
    }
    releaseEverything();
}
