// The program's single pass: the command tail read once, then the screen for what was found.
// This is the one place that chooses what is shown; the steps below it report what they found.
#include "program.hpp"

#include "command.hpp"
#include "console/console.hpp"
#include "platform.hpp"
#include "title_box.hpp"
#if !TORVELIN_SMALL
#include "symbologies.hpp"
#endif

namespace torvelin {

#if !TORVELIN_SMALL
namespace {

// The exit status of refused data of an option: a usage error, as Unix tools give one.
constexpr int REFUSED_DATA = 2;

}  // namespace

void write_reason(std::string_view option, const Reason& reason)
{
    Text<Reason::capacity + 32> message("torvelin: ");
    if (!option.empty()) {
        message.append(option);
        message.append(": ");
    }
    message.append(reason.view());
    platform::write_error(message.view());
}

int refuse_on_standard_error(const Record& record)
{
    write_reason(symbology_of(record.symbology).option, record.reason);
    return REFUSED_DATA;
}
#endif

void start_screen()
{
    console::start(platform::console_width());
    show_title_box();
}

int show(const Record& record)
{
#if !TORVELIN_SMALL
    const SymbologyRow& symbology = symbology_of(record.symbology);
    if (!record.accepted) {
        return symbology.refused(record);
    }
    start_screen();
    symbology.show(record);
    return record.status;
#else
    if (!record.accepted) {
        return postnet::show_refused_zip_code(record);
    }
    start_screen();
    postnet::show_zip_code(record);
    return 0;
#endif
}

int run()
{
    return show(read_command());
}

}  // namespace torvelin
