// The POSTNET decoder: a code's digits, from its font string or its bars, back to the ZIP code,
// its check digit checked.
#pragma once

#include <cstddef>
#include <string_view>

#include "postnet/zip_code.hpp"
#include "text.hpp"

namespace torvelin::postnet {

// The digits a code carries: the ZIP code's 5, 9 or 11 and the check digit.
inline constexpr std::size_t MOST_CODE_DIGITS = MOST_DIGITS + 1;
using CodeDigits = Text<MOST_CODE_DIGITS>;

struct ZipReading {
    enum class Fault {
        none,
        wrong_digit_count,  // not 6, 10 or 12 digits
        wrong_check_digit,  // the last digit is not the check digit of the others
    };
    Fault fault = Fault::none;
    ArgumentText zip;           // the ZIP code in its typed form: 12345, 12345-6789, 12345-6789 00
    int check_digit = 0;        // the code's last digit
    int right_check_digit = 0;  // what it should be
};

// Reads a code's digits (decimal digits only, the check digit last).
[[nodiscard]] ZipReading read_code_digits(std::string_view digits);

// The digit of five bars (tall `1`, short `0`), or -1 for five bars that are no digit's.
[[nodiscard]] int digit_of_bars(std::string_view bars);

}  // namespace torvelin::postnet
