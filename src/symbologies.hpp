// The table of the bar codes, and of the reader that reads them back: for each, the word that
// names it on the command line, the reader of its text, its result screen and its answer to
// refused text. A new bar code is a folder of its own and a row here.
#pragma once

#include <array>
#include <string_view>

#include "command.hpp"
#include "imb/imb.hpp"
#include "postnet/postnet.hpp"
#include "program.hpp"
#include "reader/reader.hpp"
#include "record.hpp"
#include "scan/scan.hpp"

namespace torvelin {

struct SymbologyRow {
    Symbology symbology;
    // The option word, in lower case; the first row, the ZIP code, has none: a tail that names
    // no other bar code is its text.
    std::string_view option;
    // Reads the bar code's text from the tail (after its option word) and fills the record.
    void (*read)(TailReader& reader, Record& record);
    // Writes the result screen of an accepted record.
    void (*show)(const Record& record);
    // Answers refused text and gives the exit status: the ZIP code with the usage screen, every
    // option with its reason alone on standard error (refuse_on_standard_error).
    int (*refused)(const Record& record);
    // What the option word takes after it, as the reasons write it: "DATA", "FILE".
    std::string_view operand;
};

// In the order of `Symbology`.
inline constexpr std::array<SymbologyRow, 4> SYMBOLOGIES{{
    {Symbology::postnet, "", postnet::read_zip_code, postnet::show_zip_code,
     postnet::show_refused_zip_code, ""},
    {Symbology::imb, "--imb", imb::read_data, imb::show_data, refuse_on_standard_error, "DATA"},
    {Symbology::read, "--read", reader::read_text, reader::show_reading, refuse_on_standard_error,
     "DATA"},
    {Symbology::scan, "--scan", scan::read_scan, scan::show_scan, refuse_on_standard_error, "FILE"},
}};

[[nodiscard]] constexpr const SymbologyRow& symbology_of(Symbology symbology)
{
    return SYMBOLOGIES[static_cast<std::size_t>(symbology)];
}

namespace detail {

[[nodiscard]] constexpr bool rows_in_order()
{
    for (std::size_t row = 0; row < SYMBOLOGIES.size(); ++row) {
        if (static_cast<std::size_t>(SYMBOLOGIES[row].symbology) != row ||
            SYMBOLOGIES[row].option.empty() != (row == 0)) {
            return false;
        }
    }
    return true;
}

}  // namespace detail

static_assert(detail::rows_in_order(),
              "the rows follow Symbology, and only the first, the ZIP code, has no option word");

}  // namespace torvelin
