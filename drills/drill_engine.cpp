// SPDX-License-Identifier: GPL-3.0-or-later
// The drill engine: the activity's rounds and retakes, and one problem with its two tries.
#include "drills/drill_engine.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/random.h"
#include "core/settings.h"
#include "core/translate.h"
#include "problems/problems.h"
#include "results/records.h"
#include "results/results_screen.h"
#include "shell/main_screen.h"
#include "toolkit/menus.h"
#include "toolkit/resources/resources.h"
#include "wiz/wiz.h"

// Runs a drill from entry to exit. runDrillActivity alternates a shuffled round with the results
// loop, which can run retakes over the missed list or load the next problem set; runProblem
// presents one problem and counts it. The functions share drillState and watch two conditions: the
// quit flag, which ends a round, and a changed option, which breaks off a try so that the same
// position is presented again. A round and a retake each clear the quit flag at their start,
// because a completed round also ends by setting it.
DrillState drillState{};

namespace {

constexpr int kMinimumRound = 5;

// One presentation: the problem line, its answer and where the pupil types it.
struct Presentation {
    ProblemLine line{};
    AnswerCells answer{};
    int length = 0;
    AnswerField field{};
};

const DrillSkin& skin() {
    // There is no null test here, so the entry must have set the skin before any of the engine
    // runs.
    return *drillState.skin;
}

AnswerActivity answerActivity() {
    return drillState.activity == kDrillLaser ? AnswerActivity::kRarazUduvaz
                                              : AnswerActivity::kRezariRodururu;
}

bool studying() {
    return skin().showOptions && drillState.option == kOptionStudy;
}

bool answerMustEnd() {
    return drillQuit() || drillOptionChanged();
}

void drawProblem(const Presentation& p, int actmode, int16_t* answerX, int16_t* answerY) {
    const DrillSkin& s = skin();
    keepProblemOverhang();
    printsmallnumbers(p.line, s.problemLeft, s.problemRight, kProblemRow,
                      drillState.layout.vertical, true, kDirectionRow, actmode, answerX, answerY);
}

// Draws the problem for solving (after the study view in Study mode). False when the quit
// flag was set or the option changed meanwhile.
bool showProblem(Presentation& p) {
    paintProblemArea();
    if (studying()) {
        drawProblem(p, kActRocketStudy, nullptr, nullptr);
        waitForKey();
        if (answerMustEnd()) return false;
        paintProblemArea();
        showPrompt(nullptr, false);
    }
    int16_t x = 0, y = 0;
    // Drawing comes first because it reports through x and y where the answer belongs, and the
    // input field is placed from them.
    drawProblem(p, skin().actmode, &x, &y);
    p.field.x = x;
    p.field.y = y;
    p.field.length = p.length;
    p.field.vertical = drillState.layout.vertical && verticalLayoutFits(p.line, skin().actmode);
    p.field.style = drillState.glyphStyle;
    p.field.background = resolveWizColour(drillState.background);
    p.field.cursor = resolveWizColour(drillState.cursorColour);
    return true;
}

// One try: answers whether the glyphs typed are the answer.
bool tryOnce(Presentation& p, AnswerEntry& entry) {
    // False here means interrupted, not wrong. runProblem tells the two apart by asking
    // answerMustEnd afterwards.
    if (!showProblem(p)) return false;
    AnswerInput input;
    input.fetch = fetchDrillEvent;
    input.mustEnd = answerMustEnd;
    entry = readAnswer(p.field, input);
    return answerMatches(entry.typed, p.answer, p.length) != 0;
}

// The problem as shown and the answer typed at its first try, when it was wrong.
MissedTry missedTry(const Presentation& p, const AnswerEntry& entry) {
    MissedTry missed;
    setRecordText(missed.problem, problemAsShown(p.line, skin().actmode).c_str());
    setRecordText(missed.answer, typedAnswerText(entry.typed, entry.count).c_str());
    return missed;
}

void noteFirstTryMiss(const MissedTry& missed) {
    DrillState& d = drillState;
    if (d.firstTryMissCount < kMaxOrder) d.firstTryMisses[d.firstTryMissCount++] = missed;
}

void addToMissed(int16_t problem) {
    // When the list is full the problem is dropped, which keeps the write inside the array.
    if (drillState.missedCount < kMaxMissed) drillState.missed[drillState.missedCount++] = problem;
}

// "Here's the answer.": the answer blinks twice in its field. A wide symbol typed may reach
// past the field into the problem beside it, so the problem is drawn again first.
void revealAnswer(const Presentation& p) {
    // TRANSLATORS: the prompt bar under the problem, at most 160 pixels
    showPrompt(tr("Here's the answer."), true);
    paintProblemArea();
    drawProblem(p, skin().actmode, nullptr, nullptr);
    for (int blink = 0; blink < 2; ++blink) {
        paintAnswerField(p.field);
        waitTicks(5);
        drawAnswerGlyphs(p.field, p.answer, p.length);
        waitTicks(5);
    }
    waitForKey();
    showPrompt(nullptr, false);
}

void startRoundScreen() {
    if (!showProgramPicture(skin().background, 0)) {
        showPictureKeepsActivityOut(skin().background);
        setDrillQuit();
        return;
    }
    tkDrawMenuBar();
    drawHelpLabel();
    setActivityMenuMarks();
}

// The record of a round or retake for the record file.
void fillDrillRecord() {
    takeRecordCopies();
    // Activity and subject are stored counting from 0, so activity 2 is written as 1; the level is
    // stored unchanged.
    resultRecord.activity = static_cast<uint8_t>(drillState.activity - 1);
    resultRecord.subject = static_cast<uint8_t>(shellState.subject - 1);
    resultRecord.level = static_cast<uint8_t>(shellState.level);
    resultRecord.startRound = 0;
    resultRecord.endRound = 0;
    resultRecord.total = static_cast<uint8_t>(drillState.attempted);
    resultRecord.correct = static_cast<uint8_t>(drillState.correct);
    resultRecord.score = 0;
}

// The results loop after a round: records, the results screen, retakes. True when the pupil
// went on to the next level (its problems are loaded).
bool runResultsLoop() {
    DrillState& d = drillState;
    bool retaken = false;
    for (;;) {
        if (shellState.recordKeeping && d.attempted > 0) {
            fillDrillRecord();
            appendRecord(std::span(d.firstTryMisses, d.firstTryMissCount));
        }
        const int choice = showResults(
            RoundScore{d.activity, d.attempted, d.correct, d.completed != 0, d.perfect != 0},
            retaken);
        if (choice == kResultsRetake) {
            runRetakeRound();
            retaken = true;
            continue;
        }
        if (choice != kResultsNextLevel) return false;
        if (loadNextLevelSet()) return true;
        setDrillQuit();
        return false;
    }
}

void launchWhenPerfect() {
    const DrillState& d = drillState;
    // perfect alone is not enough, since a round stopped at 0 of 0 also sets it. completed
    // survives retakes, so an all-right retake after a completed round gets here too.
    if (d.completed && d.perfect && d.partStep > 0 && skin().onPerfectPass) skin().onPerfectPass();
}

}  // namespace

void showPictureKeepsActivityOut(const char* picture) {
    // Never a silent refusal: the user learns which file keeps the activity from starting.
    // TRANSLATORS: message box at x 60, each line at most 240 pixels; %s is a DOS file name
    const std::string file = formatMessage(tr("The picture \"%s\""), picture);
    const char* lines[] = {tr("This activity can't start:"), file.c_str(),
                           tr("is missing or damaged.")};
    const uint16_t aligns[] = {wiz_align::kCentre, wiz_align::kCentre, wiz_align::kCentre};
    showMessageBox(60, 60, lines, aligns, 3, nullptr, tr("OK"), 0, nullptr);
}

bool problemsToDrill() {
    if (activeProblems.image.count > 0) return true;
    // TRANSLATORS: message box at x 40, each line at most 260 pixels
    const char* const lines[] = {tr("This problem file has no problems."),
                                 tr("Please choose another subject or level.")};
    static const uint16_t kAligns[] = {wiz_align::kCentre, wiz_align::kCentre};
    showMessageBox(40, 70, lines, kAligns, 2, nullptr, tr("OK"), 0, nullptr);
    return false;
}

int buildOrder(int16_t (&order)[kMaxOrder], int problemCount) {
    const int n = std::min(problemCount, kMaxProblems);
    if (n <= 0) return 0;
    for (int i = 0; i < n; ++i) order[i] = static_cast<int16_t>(i);
    // Repeats a short set from its beginning: 3 problems give 0, 1, 2, 0, 1 before the shuffle.
    for (int i = n; i < kMinimumRound; ++i) order[i] = static_cast<int16_t>((i - n) % n);
    const int m = std::max(n, kMinimumRound);
    for (int k = 0; k < m; ++k) {
        const int a = nextRandom() % m;
        const int b = nextRandom() % m;
        std::swap(order[a], order[b]);
    }
    return m;
}

bool runProblem() {
    DrillState& d = drillState;
    Presentation p;
    copyProblem(p.line, activeProblems.image, currentProblem);
    d.partStep = static_cast<int16_t>(std::max(1, activeProblems.image.count / 5));
    p.length = extractAnswer(p.line, answerActivity(), p.answer);
    if (skin().answerAskable && !skin().answerAskable(p.line)) return true;
    d.optionAtStart = d.option;
    traceProblem(currentProblem, p.line,
                 d.layout.vertical && verticalLayoutFits(p.line, skin().actmode));

    AnswerEntry entry;
    bool right = tryOnce(p, entry);
    const bool firstTryMissed = !right && !answerMustEnd();
    const MissedTry missed = firstTryMissed ? missedTry(p, entry) : MissedTry{};
    if (firstTryMissed) {
        // TRANSLATORS: the prompt bar under the problem, at most 160 pixels
        showPrompt(tr("Try again."), false);
        right = tryOnce(p, entry);
    }
    showPrompt(nullptr, false);
    if (answerMustEnd()) return false;

    ++d.attempted;
    if (firstTryMissed) noteFirstTryMiss(missed);
    if (right) {
        ++d.correct;
        ++d.partsEarned;
        if (skin().onRightAnswer) skin().onRightAnswer();
    } else {
        addToMissed(currentProblem);
        revealAnswer(p);
    }
    if (skin().afterProblem) skin().afterProblem();
    return true;
}

void runDrillRound() {
    DrillState& d = drillState;
    d.missedCount = d.firstTryMissCount = 0;
    shellState.stopRequested = 0;
    d.attempted = d.correct = d.partsEarned = 0;
    d.completed = d.perfect = d.charge = 0;
    startRoundScreen();
    if (d.firstEntry && !drillQuit() && skin().firstRound) skin().firstRound();
    d.firstEntry = 0;

    const int m = buildOrder(d.order, activeProblems.image.count);
    if (m == 0) setDrillQuit();
    prepareDrillSounds();
    int j = 0;
    while (!drillQuit()) {
        currentProblem = d.order[j];
        d.layout.atRoundPosition(shellState.format, j);
        // A problem answered counts as done, whatever ends what follows it (Esc in the
        // zapping phase after the last answer still completes the round).
        if (runProblem()) ++j;
        if (j >= m) {
            if (!drillQuit() && skin().afterPass) skin().afterPass();
            setDrillQuit();
            d.completed = 1;
        }
    }
    d.perfect = d.correct == d.attempted;
    paintProblemArea();
    releaseDrillSounds();
}

void runRetakeRound() {
    DrillState& d = drillState;
    int16_t copy[kMaxMissed];
    const int k = d.missedCount;
    std::copy(d.missed, d.missed + k, copy);
    d.missedCount = d.firstTryMissCount = 0;
    shellState.stopRequested = 0;
    d.perfect = d.attempted = d.correct = d.charge = 0;
    prepareDrillSounds();

    int i = 0;
    while (!drillQuit() && i < k) {
        currentProblem = copy[i];
        if (runProblem()) ++i;
    }
    if (i >= k) d.perfect = d.correct == d.attempted;
    if (skin().afterPass) skin().afterPass();
    paintProblemArea();
    releaseDrillSounds();
    // Stopped: what was not presented stays for a later retake.
    for (; i < k; ++i) addToMissed(copy[i]);
    launchWhenPerfect();
}

void beginDrill(int16_t activity, uint8_t background, uint8_t cursorColour, int glyphStyle,
                const DrillSkin& skin) {
    shellState.stopRequested = 0;
    drillState = DrillState{};
    drillState.activity = activity;
    drillState.option = kOptionSolve;
    drillState.background = background;
    drillState.cursorColour = cursorColour;
    drillState.glyphStyle = glyphStyle;
    drillState.skin = &skin;
}

void runDrillActivity() {
    DrillState& d = drillState;
    d.layout.startActivity(shellState.format);
    d.firstEntry = 1;
    forgetProblemOverhang();  // rows kept on an earlier activity's screen
    while (problemsToDrill()) {
        runDrillRound();
        launchWhenPerfect();
        if (d.attempted == 0) return;  // stopped before the first answer
        if (!runResultsLoop()) return;
    }
}
