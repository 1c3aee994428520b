// Reading a bar code's text back: the 65 letters of an Intelligent Mail barcode or a POSTNET
// font string, as a copy out of a document gives them, decoded to the data they carry.
#pragma once

#include <cstddef>
#include <string_view>

#include "imb/decoder.hpp"
#include "postnet/decoder.hpp"

namespace torvelin {
struct Record;
class TailReader;
}  // namespace torvelin

namespace torvelin::reader {

// Which bar code a text was read as.
enum class Code { imb, postnet };

// The rule a refused text broke. Blanks, tabs and line ends are skipped wherever they stand.
// A text whose first character is an s is a font string, any other the letters:
//   1. there is some (`no_data`);
//   2. letters: each is A, D, F or T (`not_a_bar_letter`, the first that is not), and there are
//      65 (`wrong_letter_count`); they read, as given or upside down, with at most two changed
//      (`damaged`), and no other code within imb::MEND_MARGIN letters more (`ambiguous`);
//   3. a font string: digits (`not_a_digit`, the first that is not), then an s (`no_closing_s`)
//      and nothing after it (`after_closing_s`); 6, 10 or 12 digits (`wrong_digit_count`),
//      the last the check digit of the others (`wrong_check_digit`).
enum class Refusal {
    none,
    no_data,
    not_a_bar_letter,
    wrong_letter_count,
    damaged,
    ambiguous,
    not_a_digit,
    no_closing_s,
    after_closing_s,
    wrong_digit_count,
    wrong_check_digit,
};

[[nodiscard]] std::string_view refusal_name(Refusal refusal);

struct Found {
    Code code = Code::imb;
    Refusal refusal = Refusal::none;
    std::size_t position = 0;  // from 1, after the blanks in front; 0 for the text as a whole
    char32_t character = 0;    // the character at `position`, as typed
    std::size_t count = 0;     // the letters, or the font string's digits, found
    imb::Reading imb;          // how the letters read
    postnet::ZipReading zip;   // how the font string's digits read
};

// Reads the text from the tail (after the option word), decodes it and fills the record: the
// bar code's own part of it as that bar code's data fills it.
void read_text(TailReader& reader, Record& record);

// Writes the screen of a text that was read.
void show_reading(const Record& record);

}  // namespace torvelin::reader
