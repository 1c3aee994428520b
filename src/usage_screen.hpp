// The usage screen: the program's one answer to any argument it cannot use.
#pragma once

namespace torvelin {

// Writes the usage screen.
void show_usage();

}  // namespace torvelin
