// SPDX-License-Identifier: GPL-3.0-or-later
// Problem sets: a problem file image with the directory and name it was read from, the active
// set every activity drills from, and reading, checking and writing problem files.
#pragma once

#include <cstdint>
#include <string>

#include "problems/problem_file.h"
#include "toolkit/resources/resources.h"

constexpr int kMaxProblemDirChars = 66;
constexpr int kMaxProblemNameChars = 12;  // DOS 8.3
constexpr const char* kProblemDataDir = "data\\";
constexpr int kCustomSubject = 8;  // "Your Data"

struct ProblemSet {
    ProblemFile image;
    char directory[kMaxProblemDirChars + 1];
    char fileName[kMaxProblemNameChars + 1];
};

extern ProblemSet activeProblems;
// The problem being shown; the activities and the editor share it.
extern int16_t currentProblem;

// The built-in file of a subject (1..6) and level: the first three letters of the subject's
// menu name, the level in decimal, ".dat" ("Add3.dat"). False, and `out` empty, for any other
// subject or a name longer than 8.3 allows.
bool builtInProblemFileName(int subject, int level, char (&out)[kMaxProblemNameChars + 1]);

// Loads the set of ShellState's subject and level (or the custom file of "Your Data") into
// activeProblems, which is emptied first and stays empty on any failure. A set with a problem
// that breaks the rule of problem_rules.h is refused whole, naming the file and the problem's
// number. A teacher's own file that fails is reported with the advice to choose another; on a
// hard-disk installation it is not looked up (no "Please reinstall" box). 1 loaded, 0 not.
int loadProblemSet();
// The same without its message boxes: on failure `reason` holds the second line the box would
// have shown ("can't be located.", ...). On a hard-disk or network installation a file that is
// not where it was saved is not looked for on other drives either; a floppy installation still
// asks for its disk.
int loadProblemSetQuietly(std::string& reason);
// The set in use could not be loaded again, nor the one before it (their boxes have said why):
// nothing can be drilled, and the program ends as a failure ("The problem set cannot be
// reloaded.", status 1).
[[noreturn]] void endWithoutProblemSet();

// 1 when directory joined with name opens and is exactly kProblemFileSize bytes long; else 0
// after a message box at (45, 50) naming the file.
int checkProblemFile(const char* directory, const char* name);

// Reads the file named in the set into its image: 0 when checkProblemFile refused it (the
// image is then left as it was). `disk` is the logical disk the file lives on.
int readProblemFile(ProblemSet& set, int disk = kDataDisk);

// Writes the 722-byte image, padding byte included, as the file named in the set, through
// saveFileSafely: 1 when the file holds it, else 0 with the file as it was.
int writeProblemFile(const ProblemSet& set);

// The problem's two direction numbers, safe for any index: 0 (no direction) outside the slots.
int rocketDirectionOf(const ProblemFile& file, int index);
int trashDirectionOf(const ProblemFile& file, int index);
