// The POSTNET bar code as a unit: the text read and tested, the digits encoded, the record
// filled.
#include "postnet/postnet.hpp"

#include "command.hpp"
#include "platform.hpp"
#include "postnet/screen.hpp"
#include "program.hpp"
#include "usage_screen.hpp"
#if !TORVELIN_SMALL
#include "postnet/bar_patterns.hpp"
#include "postnet/reason.hpp"
#endif
#ifdef TORVELIN_VERSION
#include "version_screen.hpp"
#endif

namespace torvelin::postnet {

void read_zip_code(TailReader& reader, Record& record)
{
    Found& found = record.postnet;
    platform::TailCharacter next;
    while (reader.next(next)) {
        found.argument.push_back(next);
    }
    examine_zip_code(record);
}

void examine_zip_code(Record& record)
{
    Found& found = record.postnet;
    found.acceptance = argument_is_acceptable(found.argument);
    record.accepted = static_cast<bool>(found.acceptance);
    if (!record.accepted) {
#if !TORVELIN_SMALL
        record.refuse(found.acceptance.refusal, found.acceptance.position,
                      zip_reason(found.argument, found.acceptance));
#endif
        return;
    }
    found.digits = normalise_zip(found.argument);
    found.encoding = encode_digits(found.digits);
#if !TORVELIN_SMALL
    record.font_string.append(font_string_of(found.digits, found.encoding).view());
    record.readable.append(found.argument.kept());
    for (const char bar : found.encoding.preview.top_row.view()) {
        record.bars.push_back(bar == FULL_BAR ? 'F' : 'D');
    }
#endif
}

void show_zip_code(const Record& record)
{
    show_result(record.postnet.argument, record.postnet.digits, record.postnet.encoding);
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
