// The usage screen: the program's one answer to any argument it cannot use.
#pragma once

namespace torvelin {

void show_usage();

}  // namespace torvelin
