// The program's name and version, for --version on the platforms that have it.
#pragma once

namespace torvelin {

// Writes "   Torvelin X.Y.Z", the version the build was made from, as one line.
void show_version();

}  // namespace torvelin
