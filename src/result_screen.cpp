// The result screen: the font string, the bar preview and the hidden note.
#include "result_screen.hpp"

#include "bar_patterns.hpp"
#include "console/console.hpp"

namespace torvelin {

void show_result(const DigitString& digits, const CheckDigit& check_digit,
                 const BarPreview& preview)
{
    // The argument is read again from the command line, on purpose: the program reads it
    // afresh wherever it needs it rather than handing it down, and every reading gives the
    // same text. The line shows it as typed, hyphen and blank included.
    const ArgumentText argument = read_argument();

    console::write_text("   For ");
    console::write_text(argument.kept());
    console::write_text(" set  s");
    console::write_text(digits.view());
    console::write_text(check_digit.view());
    console::write_line("s  in the TessalineMarks font.");
    console::write_line("");
    console::write_text("    ");
    console::write_text(preview.top_row.view());
    console::write_line(FULL_BAR_TEXT);
    console::write_text("    ");
    console::write_line(preview.bottom_row.view());
    console::write_line("");

    // Another fresh reading: the note goes with the argument as typed, not with its digits.
    if (read_argument().equals(HIDDEN_NOTE_ZIP)) {
        console::write_line("");
        console::write_line("     A Volvo saved my life early one Sunday morning in Tamrel, OR.");
        console::write_line("");
    }
}

}  // namespace torvelin
