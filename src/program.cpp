// The program's single pass: the command tail read once, then the screen for what was found.
// This is the one place that chooses what is shown; the steps below it report what they found.
#include "program.hpp"

#include "console/console.hpp"
#include "platform.hpp"
#include "postnet.hpp"
#include "result_screen.hpp"
#include "title_box.hpp"
#include "usage_screen.hpp"
#if !TORVELIN_SMALL
#include "imb_screen.hpp"
#endif

namespace torvelin {
namespace {

#if !TORVELIN_SMALL
// The exit status of refused --imb data: a usage error, as Unix tools give one.
constexpr int REFUSED_DATA = 2;

void write_error(std::string_view prefix, const Reason& reason)
{
    Text<Reason::capacity + 32> message(prefix);
    message.append(reason.view());
    platform::write_error(message.view());
}

int show_imb(const Outcome& outcome)
{
    if (!outcome.imb_acceptance) {
        // Nothing goes to standard output: a script's file gets no screen it would take for
        // a result.
        write_error("torvelin: --imb: ", reason_of(outcome));
        return REFUSED_DATA;
    }
    console::start(platform::console_width());
    show_title_box();
    show_imb_result(outcome.imb);
    return 0;
}
#endif

}  // namespace

int show(const Outcome& outcome)
{
#if !TORVELIN_SMALL
    if (outcome.program == Program::imb) {
        return show_imb(outcome);
    }
#endif
    console::start(platform::console_width());
    show_title_box();
    // Whatever rule a text broke, the screen is the same.
    if (!outcome.acceptance) {
        show_usage();
#if !TORVELIN_SMALL
        // Where the screen went to a file or a pipe, the person at the terminal learns why. An
        // empty text and ? ask for the usage screen: they were not refused.
        const Refusal refusal = outcome.acceptance.refusal;
        if (refusal != Refusal::no_text && refusal != Refusal::question_mark &&
            platform::tells_refusals()) {
            write_error("torvelin: ", reason_of(outcome));
        }
#endif
        return 0;
    }
    const DigitString digits = normalise_zip(outcome.argument);
    show_result(outcome.argument, digits, encode_digits(digits));
    return 0;
}

int run()
{
    return show(read_command());
}

}  // namespace torvelin
