// SPDX-License-Identifier: GPL-3.0-or-later
// The game fixture (tests/support/game_fixture.h) for the shell's screens, and the points of
// the menus for a script to aim at.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/main_screen.h"
#include "tests/support/game_fixture.h"

namespace shell_test {

namespace fs = std::filesystem;

using ShellTest = test_support::GameFixture;
using test_support::initGame;
using test_support::startGame;

// Plane coordinates of a menu title and of item k of its pull-down.
inline std::string titlePoint(int menuIndex) {
    return std::to_string(tkMenuTitleRange(menuIndex).left + 4) + " 4";
}
inline std::string itemPoint(int menuIndex, int item) {
    return std::to_string(tkMenuTitleRange(menuIndex).left + 12) + " " +
           std::to_string(8 * item + 7);
}
// A mouse choice of an item: press on the title, drag down to the item, release there.
inline std::string chooseItem(int menuIndex, int item) {
    return "press " + titlePoint(menuIndex) + "\nmove " + itemPoint(menuIndex, item) +
           "\nrelease " + itemPoint(menuIndex, item) + "\n";
}

}  // namespace shell_test
