// SPDX-License-Identifier: GPL-3.0-or-later
// Certificates of mastery: the text certificate on the line printer and the graphic
// certificate, drawn on the screen, shown until a key or a click and then printed dot for dot.
// Each printout ends with the box that says where it went. The drills and Verara Viziviru
// print them.
#pragma once

// `activity` 1..4 (3 is Verara Viziviru, whose `subject` is one of its own six subjects; the
// drills take the course from ShellState's subject and level).
void printTextCertificate(int activity, int subject);
void showGraphicCertificate(int activity, int subject);

constexpr const char* kCertificatePicture = "cert.pak";
constexpr const char* kMasterBadge = "master.cmb";
