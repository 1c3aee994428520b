// The framed title box that opens every run.
#pragma once

namespace torvelin {

// Writes an empty line, the box and an empty line.
void show_title_box();

}  // namespace torvelin
