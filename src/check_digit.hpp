// The digit check, the digit sum, the check digit and the bar preview.
#pragma once

#include <cstddef>

#include "argument.hpp"
#include "text.hpp"

namespace torvelin {

// Bars per digit, and the bars that frame the code: one at either end.
inline constexpr std::size_t BARS_PER_DIGIT = 5;

// top_row: the left frame bar and five bars for each digit and for the check digit (the right
// frame bar is written after it). bottom_row: one FULL_BAR for every bar of the code, the
// two frame bars and the check digit's five among them.
inline constexpr std::size_t TOP_ROW_CAPACITY = 1 + BARS_PER_DIGIT * MOST_DIGITS + BARS_PER_DIGIT;
inline constexpr std::size_t BOTTOM_ROW_CAPACITY = 7 + BARS_PER_DIGIT * MOST_DIGITS;
static_assert(TOP_ROW_CAPACITY == 61 && BOTTOM_ROW_CAPACITY == 62);

struct BarPreview {
    Text<TOP_ROW_CAPACITY> top_row;        // FULL_BAR for a tall bar, a blank for a short one
    Text<BOTTOM_ROW_CAPACITY> bottom_row;  // FULL_BAR for every bar
};

struct Encoding {
    int digit_sum = 0;  // 0 to 99: at most 11 digits of 9
    BarPreview preview;
};

// Walks the digit string once, left to right: the first character that is not a decimal
// digit shows the usage screen, which ends the program; otherwise every digit is added to the
// digit sum and its bars to the preview.
[[nodiscard]] Encoding encode_digits(const DigitString& digits);

// The POSTNET check digit of a digit sum from 0 to 99: the digit that makes the sum of all
// digits a multiple of ten.
[[nodiscard]] char check_digit_text(int digit_sum);

// Adds the check digit's five bars to the top row.
void add_check_digit_bars(BarPreview& preview, char check_digit);

}  // namespace torvelin
