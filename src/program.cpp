// The program's single pass: title box, argument, acceptance, digits, result. This is the one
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

int run()
{
    console::start(platform::console_width());
    show_title_box();

    const ArgumentText argument = read_argument();
    // Whatever rule a text broke, the screen is the same: the reason is for callers that can
    // say more, such as the web page.
    if (!argument_is_acceptable(argument)) {
        show_usage();
        return 0;
    }
    const DigitString digits = normalise_zip(argument);
    show_result(argument, digits, encode_digits(digits));
    return 0;
}

}  // namespace torvelin
