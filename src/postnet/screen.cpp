// The result screen: the font string, the bar preview and the hidden note.
#include "postnet/screen.hpp"

#include <string_view>

#include "console/console.hpp"
#include "postnet/encoder.hpp"
#include "text.hpp"

namespace torvelin::postnet {
namespace {

// The one argument that brings the hidden note.
constexpr std::string_view HIDDEN_NOTE_ZIP = "97410";

constexpr std::string_view INDENT = "    ";

}  // namespace

void show_result(const ArgumentText& argument, const DigitString& digits, const Encoding& encoding)
{
    // Every piece is a write of its own, because the fit rule moves whole pieces: where the
    // line is too narrow, the check digit, the closing "s  in the ..." or the right frame bar
    // starts the next line on its own, and neither the ZIP code nor the digits are ever split.
    // The font string's frame letters go with the words around them: its opening s with
    // " set  ", its closing s with "  in the ...".
    const FontString font_string = font_string_of(digits, encoding);
    const std::string_view font = font_string.view();
    const std::size_t closing = font.size() - 1;
    char set[] = " set  s";
    set[sizeof set - 2] = font[0];
    char in_the_font[] = "s  in the TessalineMarks font.";
    in_the_font[0] = font[closing];
    console::write_text("   For ");
    console::write_text(argument.kept());  // as typed, hyphen and blank included
    console::write_text({set, sizeof set - 1});
    console::write_text({font.data() + 1, closing - 2});  // the digits
    console::write_text({font.data() + closing - 1, 1});  // the check digit
    console::write_line({in_the_font, sizeof in_the_font - 1});
    console::write_line("");

    // The top row's last bar, the right frame bar, is a piece of its own as well.
    // (Cut with string_view's constructor: substr may throw, which needs the hosted library.)
    const std::string_view top_row = encoding.preview.top_row.view();
    const std::size_t right_frame_bar = top_row.size() - 1;
    console::write_text(INDENT);
    console::write_text({top_row.data(), right_frame_bar});
    console::write_line({top_row.data() + right_frame_bar, 1});
    console::write_text(INDENT);
    console::write_line(encoding.preview.bottom_row.view());
    console::write_line("");

    // The note goes with the argument as typed, not with its digits: 97410-0000 has none.
    if (argument.equals(HIDDEN_NOTE_ZIP)) {
        console::write_line("");
        console::write_line("     A Volvo saved my life early one Sunday morning in Tamrel, OR.");
        console::write_line("");
    }
}

}  // namespace torvelin::postnet
