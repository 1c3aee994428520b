// The program's single pass: title box, argument, digits, check digit, result. This is the one
// place that chooses the usage screen; the steps below it report what they found.
#include "program.hpp"

#include "argument.hpp"
#include "console/console.hpp"
#include "platform.hpp"
#include "postnet.hpp"
#include "result_screen.hpp"
#include "title_box.hpp"
#include "usage_screen.hpp"

namespace torvelin {

void run()
{
    console::start(platform::console_width());
    show_title_box();

    const ArgumentText argument = read_argument();
    const std::size_t argument_length = argument.length();
    if (!argument_is_acceptable(argument, argument_length)) {
        show_usage();
    }
    const DigitString digits = normalise_zip(argument, argument_length);

    Encoding encoding = encode_digits(digits);
    // Nothing has been written since the title box, so a digit string that holds a
    // non-digit shows the same screen as an argument of the wrong shape.
    if (!encoding.all_digits) {
        show_usage();
    }
    const CheckDigit check_digit = check_digit_text(encoding.digit_sum);
    add_check_digit_bars(encoding.preview, check_digit);

    show_result(digits, check_digit, encoding.preview);
    platform::end_program();
}

}  // namespace torvelin
