// SPDX-License-Identifier: GPL-3.0-or-later
// The main screen: the activity panels, the menu bar with its Help label, the status line, the
// shell's event handler that every activity polls, and the menu commands.
#pragma once

#include <cstdint>

#include "toolkit/input/events.h"

// Menu ids of the main bar and the items the shell refers to.
namespace shell_menu {
constexpr int16_t kFile = 1, kActivity = 2, kSubject = 3, kLevel = 4;

namespace file {
constexpr int16_t kNewStudent = 1, kRecordKeeping = 3, kViewRecordFile = 5, kDeleteRecordFile = 6,
                  kSaveDefaults = 8, kAbout = 10, kEditor = 11, kQuit = 12;
constexpr int16_t kItems = 12;
}  // namespace file

namespace activity {
constexpr int16_t kStart = 1, kStop = 2, kViewProblems = 4, kOptions = 6, kSound = 7, kCheck = 8,
                  kUndo = 9;
constexpr int16_t kItems = 9;
}  // namespace activity

namespace subject {
constexpr int16_t kSeparator = 7, kYourData = 8;
constexpr int16_t kItems = 8;
}  // namespace subject

namespace level {
constexpr int16_t kSeparator = 7, kMixed = 8, kVertical = 9, kHorizontal = 10;
constexpr int16_t kItems = 10;
}  // namespace level
}  // namespace shell_menu

// The panels: panel n starts activity n.
constexpr int kPanels = 4;

// One step of input handling: the caller's record receives the event; its kind becomes 0 when
// the handler consumed it as a command.
void GetWizEvent(WizEvent* ev);

void drawPanel(int panel, bool highlighted);
void framePanel(int panel);  // exclusive-or outline; drawn twice it is gone
int panelAt(int x, int y);   // the panel strictly containing the point, 0 for none
void drawHelpLabel();
void drawStatusLine();

void setMainMenuMarks();
void setActivityMenuMarks();
void setSubjectMarks();
void setLevelMarks();

void showShellHelp();

void onFileCommand(int item);
void onActivityCommand(int item);
void onSubjectCommand(int item);
void onLevelCommand(int item);

// The subject names of the menu and the status line (index = subject 1..6), translated; null
// otherwise.
const char* subjectName(int subject);

// Whether the main loop has something to run for an activity number; commands that would start
// an activity without one stay unavailable.
bool activityBuilt(int activity);
