// The program's single pass from start to end.
#pragma once

namespace torvelin {

// Runs the program once: the title box, then the result screen or the usage screen. It ends
// the program (exit status 0) and never returns.
[[noreturn]] void run();

}  // namespace torvelin
