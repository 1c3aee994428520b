// The program's single pass from start to end.
#pragma once

namespace torvelin {

// Runs the program once: the title box, then the result screen or the usage screen. Returns
// the exit status, which is 0 after either screen; the platform ends the program with it.
[[nodiscard]] int run();

}  // namespace torvelin
