// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse wheel over a dialog: it works the arrows of a list's vertical scroll bar, as
// clicks on them would.
#include <cstdlib>

#include "wiz/wiz.h"
#include "wiz/wiz_internal.h"

using namespace wiz_detail;

namespace {

// A scroll bar with its arrows: the plain controls in its column just above and just below.
struct WheelList {
    WizControl* bar = nullptr;
    WizControl* up = nullptr;
    WizControl* down = nullptr;
    int top = 0, bottom = 0;  // from the up arrow's top to the down arrow's bottom
};

bool isVerticalBar(const WizControl* c) {
    return isScrollBar(c) && (c->kindData.scrollBar->flags & wiz_scroll::kVertical);
}

WheelList arrowsOf(WizControl* bar, WizDialog* d) {
    WheelList list{bar, nullptr, nullptr, controlTop(bar, d), controlTop(bar, d) + bar->height};
    int steps = 0;
    for (WizControl* c = wizState.first; c && steps < kMaxChain; c = c->next, ++steps) {
        if (c == bar || isScrollBar(c) || isTextField(c) || c->x != bar->x) continue;
        if (c->y + c->height <= bar->y && (!list.up || c->y > list.up->y)) list.up = c;
        if (c->y >= bar->y + bar->height && (!list.down || c->y < list.down->y)) list.down = c;
    }
    if (list.up) list.top = controlTop(list.up, d);
    if (list.down) list.bottom = controlTop(list.down, d) + list.down->height;
    return list;
}

// The list whose rows of the screen hold the pointer (the nearest, when several do); the only
// list of the dialog wherever the pointer is.
WheelList listFor(const WizEvent& e, WizDialog* d) {
    WheelList best;
    int lists = 0, bestDistance = 0;
    WheelList only;
    int steps = 0;
    for (WizControl* c = wizState.first; c && steps < kMaxChain; c = c->next, ++steps) {
        if (!isVerticalBar(c) || isDisabled(c)) continue;
        const WheelList list = arrowsOf(c, d);
        if (!list.up || !list.down) continue;
        ++lists;
        only = list;
        if (e.y < list.top || e.y > list.bottom) continue;
        const int distance = std::abs(e.x - controlLeft(c, d));
        if (!best.bar || distance < bestDistance) {
            best = list;
            bestDistance = distance;
        }
    }
    if (!best.bar && lists == 1) return only;
    return best;
}

}  // namespace

namespace wiz_detail {

bool wheelScroll(WizEvent* event, WizDialog* d) {
    const WheelList list = listFor(*event, d);
    event->kind = kEventNone;
    if (!list.bar) return false;
    WizControl* arrow = event->wheel > 0 ? list.down : list.up;
    if (isDisabled(arrow)) return false;
    for (int i = 0; i < std::abs(event->wheel); ++i) {
        if (activateControl(arrow, d, false)) {
            wizState.ending = arrow;
            return true;
        }
        if (wizError != 0) return false;
    }
    return false;
}

}  // namespace wiz_detail
