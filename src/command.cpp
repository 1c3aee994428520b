// Reading the command tail once and deciding which program it is.
#include "command.hpp"

#include <string_view>

namespace torvelin {

Outcome read_command()
{
    Outcome outcome;
    TailReader reader;
    platform::TailCharacter next;
#if !TORVELIN_SMALL
    // Whether the characters so far are the option's, as the tail is read (upper-cased).
    constexpr std::string_view OPTION = "--IMB";
    bool maybe_option = true;
    while (reader.next(next)) {
        const std::size_t index = outcome.argument.length();
        if (maybe_option && index == OPTION.size()) {
            if (next.byte == ' ') {
                outcome.program = Program::imb;
                break;
            }
            maybe_option = false;
        }
        maybe_option = maybe_option && next.byte == OPTION[index];
        outcome.argument.push_back(next);
    }
    if (maybe_option && outcome.argument.length() == OPTION.size()) {
        outcome.program = Program::imb;
    }
    if (outcome.program == Program::imb) {
        imb::DataReader data;
        while (reader.next(next)) {
            data.push(next);
        }
        outcome.imb_acceptance = data.finish();
        if (outcome.imb_acceptance) {
            outcome.imb = data.input();
        }
        return outcome;
    }
#else
    while (reader.next(next)) {
        outcome.argument.push_back(next);
    }
#endif
    outcome.acceptance = argument_is_acceptable(outcome.argument);
    return outcome;
}

#if !TORVELIN_SMALL
Reason reason_of(const Outcome& outcome)
{
    if (outcome.program == Program::imb) {
        return imb_reason(outcome.imb_acceptance);
    }
    return zip_reason(outcome.argument, outcome.acceptance);
}

std::string_view refusal_name_of(const Outcome& outcome)
{
    if (outcome.program == Program::imb) {
        return imb::refusal_name(outcome.imb_acceptance.refusal);
    }
    return refusal_name(outcome.acceptance.refusal);
}
#endif

}  // namespace torvelin
