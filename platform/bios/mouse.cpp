// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse driver stand-in: buttons, a position in driver coordinates kept inside the range,
// and the show count (visible at 0, hidden below).
#include <algorithm>

#include "platform/platform_state.h"

namespace plat {
namespace detail {

void setMousePosition(int driverX, int driverY) {
    MouseState& m = state().mouse;
    const int x = std::clamp(driverX, m.xMin, m.xMax);
    const int y = std::clamp(driverY, m.yMin, m.yMax);
    if (x == m.x && y == m.y) return;
    m.x = x;
    m.y = y;
    if (m.showCount == 0) state().video.cursorChanged = true;
}

void setMouseButtons(int buttons) {
    MouseState& m = state().mouse;
    m.latched |= buttons & ~m.buttons & 3;
    m.buttons = buttons & 3;
}

void addMouseWheel(int steps) {
    MouseState& m = state().mouse;
    m.wheel = std::clamp(m.wheel + steps, -1000, 1000);
}

}  // namespace detail

MouseStatus mouseStatus() {
    detail::notePoll();
    detail::MouseState& m = detail::state().mouse;
    const MouseStatus status{m.buttons | m.latched, m.x, m.y};
    m.latched = 0;
    return status;
}

MouseWheel mouseWheel() {
    detail::notePoll();
    detail::MouseState& m = detail::state().mouse;
    const MouseWheel wheel{m.wheel, m.x, m.y};
    m.wheel = 0;
    return wheel;
}

void mouseReset() {
    detail::MouseState& m = detail::state().mouse;
    const detail::MouseState held = m;  // the buttons the user holds (or tapped) stay
    m = detail::MouseState{};
    m.buttons = held.buttons;
    m.latched = held.latched;
    detail::state().video.cursorChanged = true;
}

void mouseShowCursor() {
    detail::MouseState& m = detail::state().mouse;
    if (m.showCount < 0) ++m.showCount;
    detail::state().video.cursorChanged = true;
}

void mouseHideCursor() {
    detail::MouseState& m = detail::state().mouse;
    // Bounded so that a runaway caller cannot wrap the count.
    if (m.showCount > -32768) --m.showCount;
    detail::state().video.cursorChanged = true;
}

bool mouseCursorVisible() {
    return detail::state().mouse.showCount == 0;
}

void mouseSetRange(int xMin, int xMax, int yMin, int yMax) {
    detail::MouseState& m = detail::state().mouse;
    // A reversed range is taken the other way round, as the driver does.
    m.xMin = std::clamp(std::min(xMin, xMax), 0, 639);
    m.xMax = std::clamp(std::max(xMin, xMax), 0, 639);
    m.yMin = std::clamp(std::min(yMin, yMax), 0, 199);
    m.yMax = std::clamp(std::max(yMin, yMax), 0, 199);
    const int x = m.x, y = m.y;
    m.x = -1;  // force the clamp to apply
    detail::setMousePosition(x, y);
}

}  // namespace plat
