// The program's single pass from start to end.
#pragma once

#include "record.hpp"

namespace torvelin {

// Writes the screen for what a run found: the title box, then the bar code's result screen or
// the usage screen (exit status 0), or for refused data of an option one line on standard
// error and nothing on standard output (exit status 2). Returns the exit status.
[[nodiscard]] int show(const Record& record);

// Runs the program once: the command tail read, then its screen. Returns the exit status; the
// platform ends the program with it.
[[nodiscard]] int run();

}  // namespace torvelin
