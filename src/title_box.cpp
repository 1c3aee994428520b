// The framed title box that opens every run.
#include "title_box.hpp"

#include "console/console.hpp"

namespace torvelin {

void show_title_box()
{
    console::write_line("");
    console::write_line(TITLE_TOP);
    console::write_line(TITLE_MIDDLE);
    console::write_line(TITLE_BOTTOM);
    console::write_line("");
}

}  // namespace torvelin
