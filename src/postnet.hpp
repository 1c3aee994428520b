// The POSTNET encoder: the digit walk, the digit sum, the check digit and the bar preview.
#pragma once

#include <cstddef>

#include "argument.hpp"
#include "text.hpp"

namespace torvelin {

// Bars per digit, and the bars that frame the code: one at either end.
inline constexpr std::size_t BARS_PER_DIGIT = 5;
inline constexpr std::size_t FRAME_BARS = 2;

// top_row: the left frame bar and five bars for each digit and for the check digit; the right
// frame bar is written after it. bottom_row: one FULL_BAR for every bar of the code, so the
// frame bars and the check digit's five from the start, and five more for each digit.
inline constexpr std::size_t TOP_ROW_CAPACITY = 1 + BARS_PER_DIGIT * MOST_DIGITS + BARS_PER_DIGIT;
inline constexpr std::size_t BOTTOM_ROW_CAPACITY =
    FRAME_BARS + BARS_PER_DIGIT + BARS_PER_DIGIT * MOST_DIGITS;

struct BarPreview {
    Text<TOP_ROW_CAPACITY> top_row;        // FULL_BAR for a tall bar, a blank for a short one
    Text<BOTTOM_ROW_CAPACITY> bottom_row;  // FULL_BAR for every bar
};

struct Encoding {
    bool all_digits = true;  // false when the walk met a character that is not a digit
    int digit_sum = 0;       // 0 to 99: at most 11 digits of 9
    BarPreview preview;
};

// Walks the digit string once, left to right, adding every digit to the digit sum and its
// bars to the preview. It stops at the first character that is not a decimal digit and
// reports it through `all_digits`; what it had built by then is of no use.
[[nodiscard]] Encoding encode_digits(const DigitString& digits);

// The check digit: one decimal digit, kept as the text the result line shows.
using CheckDigit = Text<1>;

// The POSTNET check digit of a digit sum from 0 to 99: the digit that makes the sum of all
// digits a multiple of ten.
[[nodiscard]] CheckDigit check_digit_text(int digit_sum);

// Adds the check digit's five bars to the top row.
void add_check_digit_bars(BarPreview& preview, const CheckDigit& check_digit);

}  // namespace torvelin
