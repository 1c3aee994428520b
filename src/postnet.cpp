// The POSTNET encoder: the digit walk, the digit sum, the check digit and the bar preview.
#include "postnet.hpp"

#include "bar_patterns.hpp"

namespace torvelin {
namespace {

std::string_view pattern_of(char digit)
{
    return BAR_PATTERNS[static_cast<std::size_t>(digit - '0')];
}

void add_full_bars(Text<BOTTOM_ROW_CAPACITY>& row, std::size_t count)
{
    for (std::size_t bar = 0; bar < count; ++bar) {
        row.push_back(FULL_BAR);
    }
}

}  // namespace

Encoding encode_digits(const DigitString& digits)
{
    Encoding encoding;
    encoding.preview.top_row.push_back(FULL_BAR);  // the left frame bar
    // Both frame bars and the check digit's five bars: the row's width is known from the start.
    add_full_bars(encoding.preview.bottom_row, FRAME_BARS + BARS_PER_DIGIT);
    for (const char character : digits.view()) {
        if (character < '0' || character > '9') {
            encoding.all_digits = false;
            return encoding;
        }
        encoding.digit_sum += character - '0';
        encoding.preview.top_row.append(pattern_of(character));
        add_full_bars(encoding.preview.bottom_row, BARS_PER_DIGIT);
    }
    return encoding;
}

CheckDigit check_digit_text(int digit_sum)
{
    // The ones digit of 100 - sum: for sums 0 to 99 that is (10 - sum mod 10) mod 10.
    CheckDigit check_digit;
    check_digit.push_back(static_cast<char>('0' + (100 - digit_sum) % 10));
    return check_digit;
}

void add_check_digit_bars(BarPreview& preview, const CheckDigit& check_digit)
{
    preview.top_row.append(pattern_of(check_digit.view()[0]));
}

}  // namespace torvelin
