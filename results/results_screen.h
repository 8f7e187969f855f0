// SPDX-License-Identifier: GPL-3.0-or-later
// The results screen after every round and retake of a drill: the "Scoreboard" dialog with who,
// when, what and how well, and its six buttons (print the scoreboard, the text or the graphic
// certificate, retake the missed problems, the next level, the main screen).
#pragma once

#include <string>

// What showResults answers.
enum ResultsChoice : int {
    kResultsFailed = 0,  // the dialog could not be opened
    kResultsRetake = 4,
    kResultsNextLevel = 5,  // the level has already been raised
    kResultsMainScreen = 6,
};

// How a drill's round or retake went, as the drill engine hands it over.
struct RoundScore {
    int activity = 0;  // 1 Rezari Rodururu, 2 Raraz Uduvaz
    int attempted = 0;
    int correct = 0;         // right on the first or the second try
    bool completed = false;  // the round went through all its presentations
    bool perfect = false;    // correct == attempted at its end
};

// The texts of the screen and the printouts, from the round and ShellState.
struct ResultTexts {
    std::string total;
    std::string correct;
    std::string score;  // "85 %"
    std::string activity;
    std::string level;
    std::string subject;
};
ResultTexts makeResultTexts(const RoundScore& round);

// A certificate of mastery: the whole file answered right on the first pass through it.
bool certificateGranted(const RoundScore& round, bool retaken);

// The button the results dialog starts on: 4 when the round was not perfect, else 6 at the top
// level or with "Your Data", else 5.
int initialResultsFocus(const RoundScore& round);

int showResults(const RoundScore& round, bool retaken);
// After "Next Level": loads the raised level's set. When it cannot be loaded, the level goes
// back down, its set is loaded again and a message says so (false); when that fails too, the
// program is asked to end.
bool loadNextLevelSet();
void printScoreboard(const RoundScore& round);
// The printed scoreboard's lines, from column 8 (tabs every 8 columns): a title in the frame
// of columns 8 to 70, and a label that starts at column 24 with the gap to its value at 40.
std::string scoreboardTitleLine(const std::string& title);
std::string scoreboardLabel(const std::string& label);
// A centred box with three lines and "OK"; the results dialog goes on afterwards.
void showResultMessage(const char* line1, const char* line2, const char* line3);
