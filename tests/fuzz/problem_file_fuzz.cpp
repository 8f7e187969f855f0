// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes problem files: any bytes decoded and checked as a problem file, and, as the file of a
// built-in set, loaded for a drill the way a pupil's start does; every problem of a set that
// loads has its answers taken and its direction texts looked up. A malformed set must be
// refused whole, never drilled, never read past its slots.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "problems/problem_rules.h"
#include "problems/problem_set.h"
#include "shell/shell_state.h"
#include "tests/fuzz/fuzz_drive.h"

namespace {

void takeEveryAnswer(const ProblemFile& file) {
    for (int i = 0; i < file.count; ++i) {
        ProblemLine line;
        copyProblem(line, file, i);
        AnswerCells cells;
        for (AnswerActivity a : {AnswerActivity::kRezariRodururu, AnswerActivity::kRarazUduvaz}) {
            const int length = extractAnswer(line, a, cells);
            if (answerMatches(cells, cells, length) != (length > 0)) __builtin_trap();
        }
        checkProblemShape(line);
        if (rocketDirectionOf(file, i) > kMaxDirection || trashDirectionOf(file, i) > kMaxDirection)
            __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ProblemFile file;
    if (decodeProblemFile(std::span(data, size), file)) {
        firstInvalidProblem(file);
        takeEveryAnswer(file);
    }
    fuzz_support::putFile("data/Add1.dat", data, size);
    fuzz_support::runOnDrive([] {
        shellState.hardDiskInstall = 1;
        shellState.subject = 1;
        shellState.level = 1;
        std::string reason;
        if (loadProblemSetQuietly(reason)) {
            // Whatever loads is a set a drill may present.
            if (firstInvalidProblem(activeProblems.image) != 0) __builtin_trap();
            takeEveryAnswer(activeProblems.image);
        }
    });
    return 0;
}
