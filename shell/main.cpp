#include "platform/runner.h"
#include "shell/shell_state.h"

int main(int argc, char** argv) {
    return plat::runMain(argc, argv, runProgram);
}
