// The POSTNET encoder: the digit sum, the check digit and the bar preview.
#pragma once

#include <cstddef>

#include "postnet/zip_code.hpp"
#include "text.hpp"

namespace torvelin::postnet {

// Bars per digit, and the bars that frame the code: one at either end.
inline constexpr std::size_t BARS_PER_DIGIT = 5;
inline constexpr std::size_t FRAME_BARS = 2;

// Both rows show every bar of the code: the frame bars, five for each digit and five for the
// check digit.
inline constexpr std::size_t ROW_CAPACITY = FRAME_BARS + BARS_PER_DIGIT * (MOST_DIGITS + 1);

struct BarPreview {
    Text<ROW_CAPACITY> top_row;     // FULL_BAR for a tall bar, a blank for a short one
    Text<ROW_CAPACITY> bottom_row;  // FULL_BAR for every bar
};

struct Encoding {
    int digit_sum = 0;    // 0 to 99: at most 11 digits of 9
    int check_digit = 0;  // 0 to 9
    BarPreview preview;   // the whole code, both frame bars included
};

// The POSTNET check digit of a digit sum from 0 to 99: the digit that makes the sum of all
// digits a multiple of ten.
[[nodiscard]] int check_digit_of(int digit_sum);

// Encodes an accepted digit string, which holds decimal digits only: the digit sum, the check
// digit and both rows of the preview, finished.
[[nodiscard]] Encoding encode_digits(const DigitString& digits);

// The font string: the letter s (a frame bar in the font), the digits, the check digit and the
// letter s, with nothing between them.
using FontString = Text<1 + MOST_DIGITS + 1 + 1>;
[[nodiscard]] FontString font_string_of(const DigitString& digits, const Encoding& encoding);

}  // namespace torvelin::postnet
