// SPDX-License-Identifier: GPL-3.0-or-later
// The headless backend: the script runner on virtual time, and in-process sessions for tests.
#include <algorithm>
#include <filesystem>

#include "platform/audio/audio.h"
#include "platform/platform_state.h"
#include "platform/window/pacing.h"

namespace plat {
namespace detail {
namespace {

bool reached(uint32_t now, uint32_t due) {
    return static_cast<int32_t>(now - due) >= 0;
}

// A `hold`: the key goes down now and stays down for its ticks.
void holdKey(const ScriptCommand& c) {
    ScriptRun& r = state().script;
    pushKey(c.keyWord);
    r.heldKey = c.keyWord;
    r.repeatMs = 1000 / static_cast<uint32_t>(c.rate);
    r.nextRepeatMs = state().virtualMs + kTypematicDelayMs;
    r.releaseTick = currentTicks() + c.ticks;
}

// The typematic repeats of a held key reach the type-ahead buffer as time passes, whether or
// not the program polls (a full buffer drops them, as the BIOS does).
void repeatHeldKey() {
    ScriptRun& r = state().script;
    if (r.heldKey == 0) return;
    if (reached(currentTicks(), r.releaseTick)) {
        r.heldKey = 0;
        return;
    }
    while (state().virtualMs >= r.nextRepeatMs) {
        pushKey(r.heldKey);
        r.nextRepeatMs += r.repeatMs;
    }
}

// The first virtual millisecond at which the tick count reaches `tick`.
uint64_t msAtTick(uint64_t tick) {
    return (tick * 65536000u + 1193181u) / 1193182u;
}

// When a script whose every command has run ends: a tick after its last step or wait.
uint32_t endTick(const ScriptRun& r) {
    return (reached(r.waitEnd, r.lastStepTick) ? r.waitEnd : r.lastStepTick) + 1;
}

// The tick at which the script has something to do next; false without a script.
bool nextScriptTick(uint32_t& tick) {
    const ScriptRun& r = state().script;
    if (!r.present) return false;
    tick = r.next < r.commands.size() ? r.dueTick : endTick(r);
    return true;
}

void deliverInput(const ScriptCommand& c) {
    state().script.inputMs = static_cast<int64_t>(state().virtualMs);
    switch (c.op) {
        case ScriptOp::key:
            pushKey(c.keyWord);
            break;
        case ScriptOp::hold:
            holdKey(c);
            break;
        case ScriptOp::press:
            setMousePosition(c.x * 2, c.y);
            setMouseButtons(state().mouse.buttons | 1);
            break;
        case ScriptOp::move:
            setMousePosition(c.x * 2, c.y);
            break;
        case ScriptOp::release:
            setMousePosition(c.x * 2, c.y);
            setMouseButtons(state().mouse.buttons & ~1);
            break;
        case ScriptOp::wheel:
            setMousePosition(c.x * 2, c.y);
            addMouseWheel(c.steps);
            break;
        default:
            break;
    }
}

void reportState() {
    TraceEvent line("state");
    if (state().trace.stateReporter) state().trace.stateReporter(line);
    line.emit();
}

bool isInput(ScriptOp op) {
    return op == ScriptOp::key || op == ScriptOp::hold || op == ScriptOp::press ||
           op == ScriptOp::move || op == ScriptOp::release || op == ScriptOp::wheel;
}

}  // namespace

void runShot(const std::string& name) {
    const std::filesystem::path dir = state().shotsDir.empty() ? "." : state().shotsDir;
    const std::string path = (dir / name).string();
    if (!writePlanePng(path)) writeStderr("cannot write the screenshot " + path + "\n");
}

// Runs the commands that are due. Input waits for a keyboard or mouse poll and is one happening
// per tick; waits, shots and state lines run as soon as they are reached. Once every command
// has run (and the last wait is over), the run ends one tick later.
void runScript(bool atPoll) {
    ScriptRun& r = state().script;
    if (!r.present) return;
    repeatHeldKey();
    const uint32_t now = currentTicks();
    while (r.next < r.commands.size() && reached(now, r.dueTick)) {
        const ScriptCommand& c = r.commands[r.next];
        if (isInput(c.op)) {
            if (!atPoll) return;
            deliverInput(c);
            r.dueTick = now + 1;
            if (c.op == ScriptOp::hold) {
                // The next command comes once the key is up.
                r.dueTick = r.releaseTick;
                r.waitEnd = r.dueTick;
            }
        } else if (c.op == ScriptOp::wait) {
            r.dueTick = now + c.ticks;
            r.waitEnd = r.dueTick;
        } else if (c.op == ScriptOp::shot) {
            runShot(c.name);
        } else {
            reportState();
        }
        r.lastStepTick = now;
        ++r.next;
        if (isInput(c.op)) return;
    }
    if (r.next < r.commands.size()) return;
    if (reached(now, endTick(r))) exitProgram(3);
}

void passVirtualTime(uint64_t ms) {
    State& s = state();
    s.pollsSinceIdle = 0;
    s.virtualMs += ms;
    audio::advanceVirtualTime(static_cast<double>(ms));
    runScript(false);
}

// A window's idle on the virtual clock: as long as the window's pacing lets it sleep, but no
// later than the script's next command, as input wakes a window.
uint64_t windowPacedIdleMs() {
    const State& s = state();
    uint64_t ms =
        static_cast<uint64_t>(idleSleepMs(static_cast<int64_t>(s.virtualMs) - s.script.inputMs));
    uint32_t due = 0;
    if (nextScriptTick(due) && !reached(currentTicks(), due))
        ms = std::min(ms, msAtTick(due) - s.virtualMs);
    return std::max<uint64_t>(ms, 1);
}

}  // namespace detail

namespace {
HeadlessSession* currentSession = nullptr;
}

HeadlessSession::HeadlessSession(Options options) {
    if (currentSession) writeStderr("HeadlessSession: a second session replaces the first\n");
    currentSession = this;
    options.headless = true;
    detail::resetState(options, true);
    detail::state().trace.keepInMemory = true;
    detail::state().printer.keepInMemory = true;
    detail::state().sessionActive = true;
    audio::start(options);
}

HeadlessSession::~HeadlessSession() {
    audio::stop();
    detail::closeState();
    detail::state().sessionActive = false;
    if (currentSession == this) currentSession = nullptr;
}

bool HeadlessSession::script(std::string_view lines, std::string* error) {
    detail::ScriptRun& r = detail::state().script;
    std::string message;
    if (!detail::parseScript(lines, r.lines + 1, r.commands, message)) {
        if (error) *error = message;
        writeStderr("script: " + message + "\n");
        return false;
    }
    r.lines += static_cast<int>(std::count(lines.begin(), lines.end(), '\n'));
    if (!lines.empty() && lines.back() != '\n') ++r.lines;
    r.present = true;
    return true;
}

int HeadlessSession::run(const std::function<void()>& body) {
    int code = 0;
    detail::state().pollsSinceIdle = 0;
    try {
        body();
    } catch (const ProgramExit& e) {
        code = e.code;
    }
    detail::emitExit(code);
    printerEndJob();
    return code;
}

void HeadlessSession::advanceTicks(uint32_t n) {
    detail::State& s = detail::state();
    const uint64_t target = detail::ticksFromMs(s.virtualMs) + static_cast<uint64_t>(n);
    const uint64_t untilMs = detail::msAtTick(target);
    while (s.virtualMs < untilMs) {
        // No program runs meanwhile, so the sound machine may take the time in larger steps.
        const uint64_t step = std::min<uint64_t>(untilMs - s.virtualMs, 50);
        s.virtualMs += step;
        audio::advanceVirtualTime(static_cast<double>(step));
    }
}

void HeadlessSession::pressKey(uint16_t keyWord) {
    detail::pushKey(keyWord);
}

void HeadlessSession::setMouse(int planeX, int planeY, bool leftDown) {
    detail::setMousePosition(planeX * 2, planeY);
    const int buttons = detail::state().mouse.buttons;
    detail::setMouseButtons(leftDown ? buttons | 1 : buttons & ~1);
}

void HeadlessSession::rollWheel(int steps) {
    detail::addMouseWheel(steps);
}

const uint8_t* HeadlessSession::plane() const {
    return detail::state().video.plane.data();
}

uint32_t HeadlessSession::shownColour(int x, int y) const {
    if (x < 0 || y < 0 || x >= kPlaneWidth || y >= kPlaneHeight) return 0;
    return plat::shownColour(detail::state().video.plane[y * kPlaneWidth + x]);
}

const std::vector<std::string>& HeadlessSession::trace() const {
    return detail::state().trace.lines;
}

std::vector<std::string> HeadlessSession::traceEvents(std::string_view ev) const {
    const std::string key = ",\"ev\":" + detail::escapeJson(ev);
    std::vector<std::string> out;
    for (const std::string& line : detail::state().trace.lines) {
        const size_t at = line.find(key);
        if (at == std::string::npos) continue;
        const char after = line.size() > at + key.size() ? line[at + key.size()] : '\0';
        if (after == ',' || after == '}') out.push_back(line);
    }
    return out;
}

std::vector<uint8_t> HeadlessSession::printed() const {
    return detail::state().printer.memory;
}

bool HeadlessSession::writePng(const std::string& path) const {
    return detail::writePlanePng(path);
}

void HeadlessSession::setPrinterStatus(uint8_t status) {
    detail::state().printer.status = status;
}

void HeadlessSession::setAllocationFails(std::string_view name, bool fails) {
    auto& names = detail::state().failAllocations;
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
    if (fails) names.emplace_back(name);
}

void HeadlessSession::setDriveFolder(int drive, const std::string& hostFolder) {
    detail::setFloppyFolder(drive, hostFolder);
}

uint64_t HeadlessSession::virtualMilliseconds() const {
    return detail::state().virtualMs;
}

uint64_t HeadlessSession::idles() const {
    return detail::state().idles;
}

}  // namespace plat
