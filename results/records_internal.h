// Shared by the record-file sources only.
#pragma once

#include <string>

#include "results/records.h"

namespace records_detail {

// Where ShellState keeps the record file (set by initRecordFiles).
extern char* recordDirBuffer;
extern char* recordNameBuffer;

std::string keptRecordPath();

// findRecordFile for any file: retries while the user asks to; `offerNewFile` adds the
// "Choose a new record file?" question after "Continue" (only for the file being kept).
int findRecordFileAt(const char* directory, const char* name, bool offerNewFile);

// A one-line message box with one button (the mouse cursor shown first).
void showRecordMessage(int x, int y, const std::string& line, const char* button);

}  // namespace records_detail
