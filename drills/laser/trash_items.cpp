// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of the litter and the scope (see trash_items.h).
#include "drills/laser/trash_items.h"

#include <algorithm>

#include "core/random.h"
#include "core/settings.h"
#include "drills/laser/trash_zapper.h"

namespace {

// Where the next item comes in: EGA-class, when this one's x reaches 224 (or 223);
// CGA-class, when its right edge reaches 214 (or 213).
bool reachedNextItemMark(const TrashItem& item, bool cga) {
    // A step moves x by 2, so a piece meets just one value of the pair, whichever parity it has.
    // An EGA-class piece starting at 266 matches at 224, after 21 steps.
    if (cga) {
        const int rightEdge = item.x + item.width;
        return rightEdge == 213 || rightEdge == 214;
    }
    return item.x == 223 || item.x == 224;
}

bool leftPlayArea(const TrashItem& item, bool cga) {
    if (cga) return item.x < 69 || item.y < 22 || item.y + item.height > 123;
    // Testing y for exactly 0 is enough because the drift changes it by at most one row a step.
    return item.x < 30 || item.y == 0 || item.y > 128;
}

bool within(int value, int low, int high) {
    return value >= low && value <= high;
}

}  // namespace

int16_t randomTrashKind() {
    return static_cast<int16_t>(nextRandom() % kTrashKinds + 1);
}

TrashItem newTrashItem(int16_t kind, int16_t width, int16_t height, bool cga) {
    TrashItem item{};
    item.kind = kind;
    item.width = width;
    item.height = height;
    item.x = static_cast<int16_t>(cga ? kPlayRight - width + 2 : kPlayRight + 1);
    // CGA-class: at least one row of the play area below the piece (a piece taller than the
    // area starts at its top).
    const int cgaRange = std::max(1, 105 - height);
    item.y = static_cast<int16_t>(cga ? 20 + nextRandom() % cgaRange : 10 + nextRandom() % 110);
    item.dy = static_cast<int16_t>(nextRandom() % 3 - 1);
    // An EGA-class crossing has about 60 drift steps. A piece starting at y 12 and rising would
    // reach row 0 after 12 of them and leave while still far to the right.
    if (item.dy < 0 && item.y < 55) item.dy = 0;
    if (item.dy > 0 && item.y > 90) item.dy = 0;
    item.centreX = static_cast<int16_t>(item.x + width / 2);
    item.centreY = static_cast<int16_t>(item.y + height / 2);
    return item;
}

// Clamping shortens the last step: going down from top 52, the scope reaches 106 and then 107, and
// the next step up gives 101.
void moveScope(Scope& scope, uint8_t scan) {
    const auto by = [](int16_t& edge, int step, int low, int high) {
        edge = static_cast<int16_t>(std::clamp(edge + step, low, high));
    };
    constexpr int kSize = 16;
    constexpr int kLowestTop = kPlayBottom - 1 - kSize;  // the bottom edge on row 123
    switch (scan) {
        case plat::scan::kRight:
            by(scope.left, kScopeStep, kPlayLeft, kPlayRight - kSize);
            break;
        case plat::scan::kLeft:
            by(scope.left, -kScopeStep, kPlayLeft, kPlayRight - kSize);
            break;
        case plat::scan::kUp:
            by(scope.top, -kScopeStep, kPlayTop, kLowestTop);
            break;
        case plat::scan::kDown:
            by(scope.top, kScopeStep, kPlayTop, kLowestTop);
            break;
        default:
            break;
    }
}

// The search runs on after a match, so a later item replaces an earlier one. With the scope's rows
// at 52..68, a piece with y 60 and height 40 is hit by its top, though its centre is at 80.
int findTarget(const TrashItem* items, int count, const Scope& scope) {
    int target = -1;
    for (int i = 0; i < count; ++i) {
        const TrashItem& item = items[i];
        if (!item.active || item.zapped) continue;
        if (!within(item.centreX, scope.left, scope.right())) continue;
        const int top = scope.top, bottom = scope.bottom();
        if (within(item.centreY, top, bottom) || within(item.y, top, bottom) ||
            within(item.y + item.height, top, bottom)) {
            target = i;
        }
    }
    return target;
}

// Callers pass i + 1 even for the last item; the range check makes that harmless, and repeated
// calls change nothing.
void activateItem(TrashItem* items, int count, int next) {
    if (next < 0 || next >= count) return;
    TrashItem& item = items[next];
    if (!item.active && !item.zapped && !item.gone) item.active = true;
}

bool stepTrashItem(TrashItem* items, int count, int i, bool cga) {
    TrashItem& item = items[i];
    // Taken from x before the move. An even x alternates: 266 drifts, 264 does not, 262 does.
    // Adding 4 keeps the remainder in 0..3 for a negative x.
    const bool driftStep = ((item.x % 4) + 4) % 4 == 2;
    item.x = static_cast<int16_t>(item.x - 2);
    item.centreX = static_cast<int16_t>(item.centreX - 2);
    if (driftStep) {
        item.y = static_cast<int16_t>(item.y + item.dy);
        item.centreY = static_cast<int16_t>(item.centreY + item.dy);
    }
    if (reachedNextItemMark(item, cga)) activateItem(items, count, i + 1);
    if (!leftPlayArea(item, cga)) return false;
    item.active = false;
    item.gone = true;
    // A piece that drifts out before its mark must still bring in the next one, or the chain would
    // stop here.
    activateItem(items, count, i + 1);
    return true;
}

// Pieces still waiting for their turn do not count.
bool anyTrashInPlay(const TrashItem* items, int count) {
    for (int i = 0; i < count; ++i) {
        if (items[i].active && !items[i].zapped) return true;
    }
    return false;
}
