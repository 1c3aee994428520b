// The program's single pass from start to end.
#pragma once

#include <string_view>

#include "record.hpp"

namespace torvelin {

// Writes the screen for what a run found: the title box, then the bar code's result screen, or
// for refused text what its bar code answers (symbologies.hpp): the usage screen (exit status
// 0), or one line on standard error and nothing on standard output (exit status 2). Returns the
// exit status.
[[nodiscard]] int show(const Record& record);

// Runs the program once: the command tail read, then its screen. Returns the exit status; the
// platform ends the program with it.
[[nodiscard]] int run();

// Starts a screen: the console at its width, then the title box that opens every screen.
void start_screen();

#if !TORVELIN_SMALL
// Writes "torvelin: ", the option word and ": " where there is one, then the reason, as one line
// on standard error.
void write_reason(std::string_view option, const Reason& reason);

// Answers refused data of an option: its reason alone on standard error and a usage error's
// status, so that a script's file gets no screen it would take for a result.
[[nodiscard]] int refuse_on_standard_error(const Record& record);
#endif

}  // namespace torvelin
