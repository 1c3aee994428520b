// What one run found, whatever the bar code: the one record that the screens draw and the page
// reads.
#pragma once

#include <cstddef>
#include <string_view>

#include "postnet/postnet.hpp"
#if !TORVELIN_SMALL
#include <type_traits>

#include "imb/imb.hpp"
#include "reader/reader.hpp"
#include "scan/scan.hpp"
#include "text.hpp"
#include "wording.hpp"
#endif

namespace torvelin {

// The bar codes and the reader, in the order of their table (symbologies.hpp).
enum class Symbology {
    postnet,  // a ZIP code: the POSTNET check digit
    imb,      // --imb: the Intelligent Mail barcode
    read,     // --read: a bar code's text read back
    scan,     // --scan: the bar codes of an image read back and measured
};

#if !TORVELIN_SMALL
// The longest font string and the most bars: the Intelligent Mail barcode's 65.
inline constexpr std::size_t MOST_BARS = imb::BARS;
#endif

struct Record {
    Symbology symbology = Symbology::postnet;
    bool accepted = false;
#if !TORVELIN_SMALL
    int status = 0;                     // the exit status of an accepted text's screen
    std::string_view refusal = "none";  // the rule broken, by its name in the code
    std::size_t position = 0;           // where, from 1; 0 for a rule about the text as a whole
    Reason reason;                      // why, in words; empty for an accepted text
    Text<MOST_BARS> font_string;        // what to set in the bar code's font
    // The human-readable form: the ZIP code as typed, or the Intelligent Mail barcode's fields
    // separated by single blanks.
    Text<imb::Readable::capacity> readable;
    // One letter a bar, bar 1 first: F full, A ascender, D descender, T tracker alone. A POSTNET
    // bar is tall (F) or short (D).
    Text<MOST_BARS> bars;
#endif
    // What each bar code's own rules found.
    postnet::Found postnet;
#if !TORVELIN_SMALL
    imb::Found imb;
    // For --read: what the text was read as. The bar code's own part above holds its data, as
    // the same data typed would fill it.
    reader::Found read;
    scan::Found scan;  // for --scan: the image and the codes found in it

    // Marks the record refused: the rule broken, by its name in the code, where it is (0 for a
    // rule about the text as a whole) and why, in words.
    void refuse(std::string_view rule, std::size_t at, const Reason& why)
    {
        accepted = false;
        refusal = rule;
        position = at;
        reason = why;
    }
    // The same with the rule as its unit's enum, named by that unit's `refusal_name`.
    template <typename Rule>
    requires std::is_enum_v<Rule>
    void refuse(Rule rule, std::size_t at, const Reason& why)
    {
        refuse(refusal_name(rule), at, why);
    }
#endif
};

}  // namespace torvelin
