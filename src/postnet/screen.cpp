// The result screen (the font string, the bar preview and the hidden note), and the answer to
// a refused ZIP code.
#include "postnet/screen.hpp"

#include <string_view>

#include "command.hpp"
#include "console/console.hpp"
#include "platform.hpp"
#include "postnet/encoder.hpp"
#include "postnet/postnet.hpp"
#include "program.hpp"
#include "record.hpp"
#include "usage_screen.hpp"
#ifdef TORVELIN_VERSION
#include "version_screen.hpp"
#endif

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

// The small MS-DOS build shows the usage screen alone: it reads nothing of the record.
int show_refused_zip_code([[maybe_unused]] const Record& record)
{
    start_screen();
#ifdef TORVELIN_VERSION
    // --version asks for the version line, not for the usage screen.
    if (record.postnet.acceptance.refusal == Refusal::version) {
        show_version();
        return 0;
    }
#endif
    // Whatever rule a text broke, the screen is the same.
    show_usage();
#if !TORVELIN_SMALL
    // Where the screen went to a file or a pipe, the person at the terminal learns why. An empty
    // text, ? and --help ask for the usage screen: they were not refused.
    const Refusal refusal = record.postnet.acceptance.refusal;
    if (refusal != Refusal::no_text && refusal != Refusal::question_mark &&
        refusal != Refusal::help && platform::tells_refusals()) {
        // A text that starts almost as an option word gets what it probably meant.
        Reason meant;
        write_reason({},
                     near_miss_of_option(record.postnet.argument, meant) ? meant : record.reason);
    }
#endif
    return 0;
}

}  // namespace torvelin::postnet
