// SPDX-License-Identifier: GPL-3.0-or-later
// What the record view and the printing of a range share.
#pragma once

#include <array>
#include <string>

#include "core/settings.h"
#include "results/records.h"

// The file being viewed (never the file records are kept in, unless the same was chosen).
struct RecordView {
    char directory[sizeof(ShellState::recordDir)];
    char name[sizeof(ShellState::recordFile)];
    std::string path;
    std::string fileName;
    int count = 0;
    int index = 0;
    ResultRecord record;
};
extern RecordView recordView;

// The values the record view shows beside its ten labels ("Name:" .. "End round:").
constexpr int kRecordViewFields = 10;
std::array<std::string, kRecordViewFields> recordFieldValues(const ResultRecord& record);

// Prints records from..to (1-based; to below from prints the one record from) of the viewed
// file with the heading, the page breaks and the closing line, one record per step of the
// "Printing records." box; the box's "Stop" ends it early.
void printRecordRange(int from, int to);
// One record as the listing prints it.
void printRecord(const ResultRecord& record);
