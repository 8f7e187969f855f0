// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/translate.h"
#include "platform/runner.h"
#include "results/record_export.h"
#include "shell/shell_state.h"

// Calls nothing of the shell itself: the runner receives the program's entry points, and its
// result becomes the exit status.
int main(int argc, char** argv) {
    // The four braced entries are matched by position, so their order must follow the runner's
    // parameter type.
    return plat::runMain(argc, argv, runProgram,
                         {exportRecordsCsv, classReportDrawing, exportMissesCsv, missesPathFor},
                         loadMessageCatalog);
}
