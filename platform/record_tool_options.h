// SPDX-License-Identifier: GPL-3.0-or-later
// Platform-internal: the record-file tools' command line (the tools themselves are the game
// side's, given to runMain).
#pragma once

#include "platform/runner.h"

namespace plat::detail {

constexpr const char* kRecordToolsUsage =
    "       quorbix --export-records FILE.REC [OUT.csv]\n"
    "       quorbix --export-misses FILE.REC [OUT.csv]\n"
    "       quorbix --report FILE.REC OUT.pdf [--paper NAME]\n";

// Whether the command line asks for a record tool rather than the game.
bool isRecordToolCommand(int argc, char** argv);
// Reads the record file, runs the tool and writes its output. Answers the exit status: 0, 1
// when the file cannot be read or is no good or the output cannot be written (a message on
// standard error, no output file), 64 for a bad command line.
int runRecordTool(int argc, char** argv, const RecordTools& tools);

// The tools runMain was given, for a backend that offers them beside the game (the page's
// downloads of a record file as CSV).
void keepRecordTools(const RecordTools& tools);
const RecordTools& keptRecordTools();

}  // namespace plat::detail
