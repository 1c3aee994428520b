// A refused ZIP code's reason, in words.
#pragma once

#include "postnet/decoder.hpp"
#include "postnet/zip_code.hpp"
#include "wording.hpp"

namespace torvelin::postnet {

[[nodiscard]] Reason zip_reason(const ArgumentText& text, const Acceptance& acceptance);

// A +4 in a cell of its own (an address file's +4 column), which the page joins to a 5-digit
// ZIP code, as it is read: its length, and its first character that is not a digit.
struct Plus4Cell {
    std::size_t length = 0;
    std::size_t other_at = 0;  // where that character is, from 1; 0 where every one is a digit
    char32_t other = 0;

    void push_back(char32_t character)
    {
        ++length;
        if (other_at == 0 && (character < U'0' || character > U'9')) {
            other_at = length;
            other = character;
        }
    }
};

// Empty for a +4 cell of 4 digits; else why it is none, in the words of the cell the user
// filled, not of the joined text: "the +4 cell has 2 digits: a +4 has 4 (6789)".
[[nodiscard]] Reason plus4_reason(const Plus4Cell& cell);

// Why a ZIP code's cell in an address file holds no ZIP code where the program reads it as the
// Intelligent Mail barcode's data (--imb and its digits).
[[nodiscard]] Reason imb_data_reason();

// A code whose check digit is wrong: "the check digit is 4; for 12345-6789 it should be 5".
void append_check_digit_reason(Reason& reason, const ZipReading& reading);

}  // namespace torvelin::postnet
