// The program's single pass: the command tail read once, then the screen for what was found.
// This is the one place that chooses what is shown; the steps below it report what they found.
#include "program.hpp"

#include "command.hpp"
#include "console/console.hpp"
#include "platform.hpp"
#include "title_box.hpp"
#include "usage_screen.hpp"
#if !TORVELIN_SMALL
#include "symbologies.hpp"
#endif
#ifdef TORVELIN_VERSION
#include "version_screen.hpp"
#endif

namespace torvelin {
namespace {

#if !TORVELIN_SMALL
// The exit status of refused data of an option: a usage error, as Unix tools give one.
constexpr int REFUSED_DATA = 2;

// "torvelin: ", the option word and ": " where there is one, then the reason.
void write_error(std::string_view option, const Reason& reason)
{
    Text<Reason::capacity + 32> message("torvelin: ");
    if (!option.empty()) {
        message.append(option);
        message.append(": ");
    }
    message.append(reason.view());
    platform::write_error(message.view());
}
#endif

}  // namespace

int show(const Record& record)
{
#if !TORVELIN_SMALL
    const SymbologyRow& symbology = symbology_of(record.symbology);
    if (!record.accepted && symbology.refused_on_standard_error) {
        write_error(symbology.option, record.reason);
        return REFUSED_DATA;
    }
#endif
    console::start(platform::console_width());
    show_title_box();
    if (!record.accepted) {
#ifdef TORVELIN_VERSION
        // --version asks for the version line, not for the usage screen.
        if (record.postnet.acceptance.refusal == postnet::Refusal::version) {
            show_version();
            return 0;
        }
#endif
        // Whatever rule a text broke, the screen is the same.
        show_usage();
#if !TORVELIN_SMALL
        const postnet::Refusal refusal = record.postnet.acceptance.refusal;
        // Where the screen went to a file or a pipe, the person at the terminal learns why. An
        // empty text, ? and --help ask for the usage screen: they were not refused.
        if (refusal != postnet::Refusal::no_text && refusal != postnet::Refusal::question_mark &&
            refusal != postnet::Refusal::help && platform::tells_refusals()) {
            // A text that starts almost as an option word gets what it probably meant.
            Reason meant;
            write_error({}, near_miss_of_option(record, meant) ? meant : record.reason);
        }
#endif
        return 0;
    }
#if !TORVELIN_SMALL
    symbology.show(record);
    return record.status;
#else
    postnet::show_zip_code(record);
    return 0;
#endif
}

int run()
{
    return show(read_command());
}

}  // namespace torvelin
