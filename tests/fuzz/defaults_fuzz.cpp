// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes "defaults.lst": any bytes as the saved defaults of a hard-disk installation, read at
// start-up, then the set they choose loaded (a teacher's own file named by the bytes, or a
// built-in set at a level they give) and the record file they name made ready. Out-of-range
// values take start-up values; names too long or not terminated are refused, never overrun.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "problems/number_font.h"
#include "problems/problem_set.h"
#include "results/records.h"
#include "shell/defaults.h"
#include "shell/shell_state.h"
#include "tests/fuzz/fuzz_drive.h"
#include "wiz/wiz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    fuzz_support::putGame();
    fuzz_support::putFile("defaults.lst", data, size);
    fuzz_support::runOnDrive(
        [] {
            shellState = ShellState{};
            shellState.activity = 1;
            shellState.format = 3;
            std::strcpy(shellState.defaultsSpare, "*");
            initProgram();
            loadNumberFont();
            setMessageBoxFlags(0x67);
            if (!loadDefaults()) return;
            if (shellState.level < 1 || shellState.level > 6 || shellState.subject < 1 ||
                shellState.subject > kCustomSubject)
                __builtin_trap();
            std::string reason;
            loadProblemSetQuietly(reason);
            initRecordFiles(shellState.recordDir, shellState.recordFile);
            takeRecordCopies();
        },
        [] {
            closeNumberFont(numberFont);
            shutdownProgram();
        });
    return 0;
}
