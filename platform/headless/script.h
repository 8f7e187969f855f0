// SPDX-License-Identifier: GPL-3.0-or-later
// Platform-internal: the headless script language, parsed into commands.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// The key word of the US-layout key that types c (shifted where needed); 0 when none.
uint16_t keyWordForCharacter(char c);
// The key word that types a code of the PC set: ASCII as keyWordForCharacter, a letter or sign
// above 127 with scan code 0, as the BIOS gives a character typed with Alt and its number on
// the keypad; 0 for a code that typing does not give.
uint16_t keyWordForPcCode(uint8_t code);

}  // namespace plat

namespace plat::detail {

enum class ScriptOp { key, hold, press, move, release, wheel, wait, shot, state };

// A held key repeats as a PC keyboard's typematic does: the first repeat this long after the
// key went down, then `rate` a second (10 unless the script names 2..30).
constexpr uint32_t kTypematicDelayMs = 500;
constexpr int kTypematicRate = 10;
constexpr int kTypematicMinRate = 2, kTypematicMaxRate = 30;

// One step of a script. A `key` or `type` line becomes one `key` step per keystroke and a
// `click` line a press and a release step, so that every input happening is its own step.
struct ScriptCommand {
    ScriptOp op = ScriptOp::wait;
    uint16_t keyWord = 0;       // key, hold
    int x = 0, y = 0;           // press, move, release, wheel: plane coordinates
    int steps = 0;              // wheel: steps towards the user (negative: away)
    uint32_t ticks = 0;         // wait; hold: how long the key stays down
    int rate = kTypematicRate;  // hold: repeats a second
    std::string name;           // shot
    int line = 0;               // where it came from
};

// Parses script text; lines are numbered from firstLine. On a bad line answers false and sets
// error to "line N: what is wrong".
bool parseScript(std::string_view text, int firstLine, std::vector<ScriptCommand>& out,
                 std::string& error);

}  // namespace plat::detail
