// The command tail read once, and what the program decided about it: which of the two programs
// it is, and whether its text was accepted or which rule it broke and where.
#pragma once

#include "argument.hpp"
#if !TORVELIN_SMALL
#include "imb_input.hpp"
#include "reason.hpp"
#endif

namespace torvelin {

enum class Program {
    zip,  // a ZIP code: the POSTNET check digit
    imb,  // --imb: the Intelligent Mail barcode
};

struct Outcome {
    Program program = Program::zip;
    // The ZIP-code program's text and what its test found.
    ArgumentText argument;
    Acceptance acceptance;
#if !TORVELIN_SMALL
    // The Intelligent Mail barcode's data and what its test found.
    imb::Acceptance imb_acceptance;
    imb::Input imb;
#endif

    [[nodiscard]] bool accepted() const
    {
#if !TORVELIN_SMALL
        if (program == Program::imb) {
            return static_cast<bool>(imb_acceptance);
        }
#endif
        return static_cast<bool>(acceptance);
    }
};

// Reads the command tail once and applies the acceptance test of the program it names. The
// tail names the Intelligent Mail barcode when it starts (after blanks) with the word --imb, in
// any case, followed by a blank or by its end; anything else is the ZIP-code program's text.
// The small MS-DOS build knows the ZIP-code program alone.
[[nodiscard]] Outcome read_command();

#if !TORVELIN_SMALL
// The reason a refused text broke its rule, in words; empty for an accepted one.
[[nodiscard]] Reason reason_of(const Outcome& outcome);

// The rule's name in the code ("none" for an accepted text), for callers that name it.
[[nodiscard]] std::string_view refusal_name_of(const Outcome& outcome);
#endif

}  // namespace torvelin
