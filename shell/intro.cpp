// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up sequence: the title picture, the name prompt, the date, and the space intro in
// which the ships fly in, land and turn into the Vexonaut, who greets the student. Any key or
// click skips the rest of the intro.
//
// Every step of the animation is paced by the clock, so the intro looks the same on every
// machine and display.
#include "shell/intro.h"

#include <cstring>
#include <string>

#include "core/display.h"
#include "core/dos_text.h"
#include "core/people_dates.h"
#include "core/translate.h"
#include "platform/platform.h"
#include "shell/shell_internal.h"
#include "shell/shell_state.h"
#include "sound/sound.h"
#include "toolkit/resources/resources.h"
#include "wiz/date_picker.h"
#include "wiz/wiz.h"

int16_t introSkipped = 0;
int16_t shipX = 0;
int16_t shipY = 0;

namespace {

constexpr int kNameLength = 20;
constexpr size_t kFlightImagesSize = 300;

// Collections of the intro: the EGA art, converted when a CGA-class display shows it.
ImageCollection loadIntroImages(const char* name, size_t size) {
    return loadProgramResource(name, size, true);
}

// The step's pause, then whether input now waits (which ends the intro).
bool pauseAndCheck(uint16_t delay) {
    delayLoop(delay);
    introSkipped = inputWaiting() ? 1 : 0;
    return introSkipped != 0;
}

using sound_effect::kShipFlight;
using sound_effect::kTransformation;

// Each step builds its speaker sounds for its time; a sound that cannot be built is not heard.
constexpr auto kGoOn = SpeakerSounds::OnFailure::goOn;

void setMargins(int16_t left, int16_t right, int16_t top, int16_t bottom) {
    holderFrames = 0;
    holderLeftMargin = left;
    holderRightMargin = right;
    holderTopMargin = top;
    holderBottomMargin = bottom;
}

// Leg 1: right to left along row 30.
void flyLeftwards(const NamedBlock* ships, const NamedBlock* masks) {
    playSound(kShipFlight);
    setMargins(0, 2, 0, 0);
    reserveHolder();
    if (openHolder(ships, masks, 1, cgaClassDisplay(shellState.displayCode))) {
        for (int16_t x = 304; x > 1; x = static_cast<int16_t>(x - 2)) {
            placeHolder(x, 30, 0);
            updateHolder();
            shipX = x;
            if (pauseAndCheck(40)) break;
        }
        hideHolder();
        updateHolder();
    }
    closeHolder();
    // The pauses between the legs are those of the CGA-class displays' own slower drawing.
    if (!introSkipped && cgaClassDisplay(shellState.displayCode)) waitTicks(10);
}

// Leg 2: down to the right, towards the landing place.
void flyDownwards(const NamedBlock* ships, const NamedBlock* masks) {
    playSound(kShipFlight);
    setMargins(4, 0, 2, 0);
    reserveHolder();
    if (openHolder(ships, masks, 2, cgaClassDisplay(shellState.displayCode))) {
        int16_t y = 30;
        for (int16_t x = 6; x < 297;
             x = static_cast<int16_t>(x + 4), y = static_cast<int16_t>(y + 2)) {
            placeHolder(x, y, 0);
            updateHolder();
            shipX = x;
            shipY = y;
            if (pauseAndCheck(80)) break;
        }
        hideHolder();
        updateHolder();
    }
    closeHolder();
    if (!introSkipped && cgaClassDisplay(shellState.displayCode)) waitTicks(30);
}

void shipFlight() {
    const ImageCollection ships = loadIntroImages("ship12.cmb", kFlightImagesSize);
    const ImageCollection masks = loadIntroImages("mask12.cmb", kFlightImagesSize);
    if (ships && masks) {
        const SpeakerSounds sounds({kShipFlight}, kGoOn);
        flyLeftwards(ships.get(), masks.get());
        if (!introSkipped) flyDownwards(ships.get(), masks.get());
    }
}

void landing() {
    const ImageCollection ships = loadIntroImages("ship3.cmb", kShipImagesSize);
    const ImageCollection masks = loadIntroImages("mask3.cmb", kShipImagesSize);
    if (ships && masks && reserveHolder()) {
        const SpeakerSounds sounds({kShipFlight}, kGoOn);
        setMargins(0, 0, 0, 4);
        if (openHolder(ships.get(), masks.get(), 1, cgaClassDisplay(shellState.displayCode))) {
            shipX = 144;
            shipY = 164;
            playSound(kShipFlight);
            while (shipY > 111 && !introSkipped) {
                placeHolder(shipX, shipY, 0);
                updateHolder();
                shipY = static_cast<int16_t>(shipY - 4);
                pauseAndCheck(160);
            }
            if (!introSkipped) {
                shipY = 108;
                jumpHolder(shipX, shipY);
                placeHolder(shipX, shipY, 0);
                updateHolder();
                shipY = 88;
            }
        }
        closeHolder();
    }
}

// The five frames of the ship turning into the Vexonaut.
void transformation() {
    static const char* const kFrames[] = {"ship4.cmb", "ship5.cmb", "ship6.cmb", "ship7.cmb",
                                          "ship8.cmb"};
    ImageCollection frames[5];
    bool complete = true;
    for (int i = 0; i < 5; ++i) {
        frames[i] = loadIntroImages(kFrames[i], kShipImagesSize);
        complete = complete && static_cast<bool>(frames[i]);
    }
    if (complete) {
        // Speaker sound 6 is built with it, though the intro never plays it.
        const SpeakerSounds sounds({kTransformation, SoundPair{0, 6}}, kGoOn);
        playSound(kTransformation);
        for (const ImageCollection& frame : frames) {
            drawImageConverted(frame.get(), 1, shipX, shipY, kShipImagesSize);
            if (pauseAndCheck(400)) break;
        }
    }
}

void greeting() {
    const ImageCollection bubble = loadIntroImages("bubble.cmb", kBubbleImagesSize);
    if (bubble && drawImageConverted(bubble.get(), 1, 43, 19, kBubbleImagesSize)) {
        TkPort saved;
        tkGetPort(&saved);
        tkTextColor(0x0F);  // black on the white bubble
        // TRANSLATORS: the speech bubble's three lines, each fits 130 pixels: the pupil's
        // name, then "join Zibb and me on our" / "space adventures."
        const std::string firstLine = formatMessage(tr("%s,"), shellState.studentName);
        tkMoveTo(90, 40);
        tkDrawText(firstLine.c_str());
        tkMoveTo(90, 50);
        // TRANSLATORS: the speech bubble's second line, fits 130 pixels
        tkDrawText(tr("join Zibb and me on our"));
        tkMoveTo(90, 60);
        // TRANSLATORS: the speech bubble's third line, fits 130 pixels
        tkDrawText(tr("space adventures."));
        tkSetPort(&saved);
    }
}

// The greeting stays up for 40 ticks, or until a key or click.
void holdGreeting() {
    const uint32_t start = getTicks();
    while (getTicks() - start <= 40 && !inputWaiting()) {
    }
}

void spaceIntro() {
    if (!showProgramPicture("Space.pak", 1)) return;
    tkHideCursor();
    introSkipped = inputWaiting() ? 1 : 0;
    if (!introSkipped) shipFlight();
    if (!introSkipped) landing();
    if (!introSkipped) transformation();
    if (!introSkipped) greeting();
    if (!introSkipped) holdGreeting();
    stopSound();
    tkShowCursor();
}

}  // namespace

bool askStudentName() {
    const char* const lines[] = {tr("Please enter your name.")};
    static const uint16_t kAligns[] = {wiz_align::kCentre};
    for (;;) {
        char name[kNameLength + 1] = "";
        const int answer = showInputBox(80, 70, lines, kAligns, 1, name, kNameLength, tr("Esc"),
                                        tr("OK"), nullptr);
        if (answer != 1) return false;
        if (name[0] != '\0') {
            std::strcpy(shellState.studentName, name);
            return true;
        }
    }
}

bool inputWaiting() {
    WizEvent event;
    peekEvent(&event);
    return event.kind != kEventNone;
}

void waitTicksStamped(uint32_t n) {
    setEventTimestamps(true);
    waitTicks(n);
    setEventTimestamps(false);
}

bool runIntro() {
    if (!showProgramPicture("Entry.pak", 1))
        fatalError(shell::pictureFailedMessage("Entry.pak").c_str());
    if (!askStudentName()) return false;
    pickDate(80, 60);
    const plat::DosDate today = plat::dosGetDate();
    // The date text goes into the record files as it is, so it stays English in every language.
    const std::string text = storedDateText(today.year, today.month, today.day);
    copyTextCutting(shellState.dateText, text.c_str());
    introSkipped = 0;
    if (inputWaiting()) return true;
    spaceIntro();
    return true;
}
