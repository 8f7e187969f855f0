#include "core/settings.h"

ShellState shellState{};
