// SPDX-License-Identifier: GPL-3.0-or-later
// The installation's problems found before the game started, shown once the screen is up.
#pragma once

void showStartupNotices();
