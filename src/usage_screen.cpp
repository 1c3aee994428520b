// The usage screen: the program's one answer to any argument it cannot use.
#include "usage_screen.hpp"

#include "console/console.hpp"

namespace torvelin {

void show_usage()
{
    console::write_line("   TORVELIN [?] [zipcode]");
    console::write_line("");
    console::write_line("   Type TORVELIN and a ZIP code to calculate the check digit");
    console::write_line("   for a POSTNET bar code when using the TessalineMarks font.");
    console::write_line("");
    console::write_line("   The format of a valid ZIP code is either:");
    console::write_line("      12345  or  12345-6789  or  12345-6789 00");
    console::write_line("");
}

}  // namespace torvelin
