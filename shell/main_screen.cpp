// The main screen while the menus and panels are being built: a title and a way out.
#include "shell/shell_state.h"
#include "toolkit/input/events.h"
#include "toolkit/toolkit.h"

namespace {

void drawCentred(const char* text, int16_t baseline) {
    tkMoveTo(static_cast<int16_t>((320 - tkTextWidth(text)) / 2), baseline);
    tkDrawText(text);
}

void drawInterimScreen() {
    const TkRect screen{0, 0, 320, 200};
    tkPenMode(kTkCopy);
    tkPenPattern(tkSolidPattern(tkCgaClass() ? 0 : 1));
    tkPaintRect(&screen);
    tkTextColor(0xFF);
    drawCentred("Quorbix", 90);
    drawCentred("Press Esc to quit.", 110);
}

}  // namespace

void runMainScreen() {
    drawInterimScreen();
    shellState.mainScreenActive = 1;
    shellState.activity = kActivityNone;
    flushEvents();
    WizEvent event;
    while (shellState.activity == kActivityNone && !shellState.quitRequested) {
        getEvent(&event);
        if (event.kind == kEventKey && event.ascii == 27) shellState.quitRequested = 1;
    }
    shellState.mainScreenActive = 0;
}
