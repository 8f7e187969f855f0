// SPDX-License-Identifier: GPL-3.0-or-later
// The arcade game Quorbix: the Vexonaut walks or flies into the one of four space stations
// that carries the answer, with lives, bonus rounds and a hall of fame.
#pragma once

// The entry from the main loop (activity 4).
void runArcade();
