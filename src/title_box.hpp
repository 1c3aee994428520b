// The framed title box that opens every run.
#pragma once

namespace torvelin {

void show_title_box();

}  // namespace torvelin
