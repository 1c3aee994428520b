// The result screen: the font string, the bar preview and the hidden note.
#include "result_screen.hpp"

#include "bar_patterns.hpp"
#include "console/console.hpp"

namespace torvelin {

void show_result(const DigitString& digits, char check_digit, const BarPreview& preview)
{
    // The argument is read again from the command line: by now the program holds only its
    // digits, and the line shows it as typed, hyphen and blank included.
    const ArgumentText argument = read_argument();

    console::write_text("   For ");
    console::write_text(argument.kept());
    console::write_text(" set  s");
    console::write_text(digits.view());
    console::write_text({&check_digit, 1});
    console::write_line("s  in the TessalineMarks font.");
    console::write_line("");
    console::write_text("    ");
    console::write_text(preview.top_row.view());
    console::write_line(FULL_BAR_TEXT);
    console::write_text("    ");
    console::write_line(preview.bottom_row.view());
    console::write_line("");

    if (read_argument().equals(HIDDEN_NOTE_ZIP)) {
        console::write_line("");
        console::write_line("     A Volvo saved my life early one Sunday morning in Tamrel, OR.");
        console::write_line("");
    }
}

}  // namespace torvelin
