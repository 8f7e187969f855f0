// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up sequence: the title picture, the student's name, the date, and the space intro
// that ends with the greeting.
#pragma once

#include <cstdint>
#include <string>

// Intro state: an input event is waiting (the rest of the intro is skipped), and the ship's
// last position, where each stage goes on from.
extern int16_t introSkipped;
extern int16_t shipX;
extern int16_t shipY;

// False ends the program: the title picture could not be shown, or Esc at the name prompt.
bool runIntro();
// The name prompt; true when a name was entered (OK with an empty field asks again).
bool askStudentName();
// Whether an input event waits (it stays queued).
bool inputWaiting();
// Waits n ticks with the queue stamping events with their tick count meanwhile.
void waitTicksStamped(uint32_t n);
