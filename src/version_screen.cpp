// The version line that --version shows below the title box.
#include "version_screen.hpp"

#include "console/console.hpp"

namespace torvelin {

// The build gives the version (the project's, in CMake) to the platforms that show it.
#ifndef TORVELIN_VERSION
#error "TORVELIN_VERSION is the build's version, as \"X.Y.Z\""
#endif

void show_version()
{
    console::write_line("   Torvelin " TORVELIN_VERSION);
}

}  // namespace torvelin
