// SPDX-License-Identifier: GPL-3.0-or-later
// The settings record: what the menus chose and what start-up found out about the machine
// (display, installation, FM card), read by every layer from the Toolkit up.
#pragma once

#include <cstdint>

struct ShellState {
    int16_t quitRequested;
    int16_t activity;       // 0 none, 1..6 the activity to run next
    int16_t selectedPanel;  // 1..4
    int16_t subject;        // 1..6, 8 Your Data
    int16_t level;          // 1..6
    int16_t format;         // 1 Mixed, 2 Vertical, 3 Horizontal
    int16_t recordKeeping;
    int16_t soundOn;
    char studentName[21];
    char dateText[32];
    char customDataDir[67];
    char customDataFile[13];
    char recordDir[67];
    char recordFile[13];
    char defaultsSpare[4];
    int16_t displayCode;  // "grafinfo": see core/display.h
    int16_t threeInchInstall;
    int16_t networkInstall;
    int16_t hardDiskInstall;
    int16_t fixedRandomSeed;
    int16_t fmPresent;
    int16_t mainScreenActive;
    int16_t stopRequested;
    int16_t helpRequested[3];
    int16_t optionsRequested;
    int16_t checkRequested;
    int16_t undoRequested;
};

extern ShellState shellState;

// Activity numbers of the main loop.
enum Activity : int16_t {
    kActivityNone = 0,
    kActivityRocket = 1,   // Rezari Rodururu
    kActivityLaser = 2,    // Raraz Uduvaz
    kActivityMachine = 3,  // Verara Viziviru
    kActivityArcade = 4,   // Quorbix
    kActivityEditor = 5,
    kActivityViewer = 6,
};
