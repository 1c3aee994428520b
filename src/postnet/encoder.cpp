// The POSTNET encoder: the digit sum, the check digit and the bar preview.
#include "postnet/encoder.hpp"

#include "postnet/bar_patterns.hpp"

namespace torvelin::postnet {
namespace {

// Adds one bar to both rows: tall or short on top, a full bar below.
void add_bar(BarPreview& preview, char bar)
{
    preview.top_row.push_back(top_row_glyph(bar));
    preview.bottom_row.push_back(FULL_BAR);
}

void add_digit(BarPreview& preview, int digit)
{
    for (const char bar : BAR_PATTERNS[static_cast<std::size_t>(digit)]) {
        add_bar(preview, bar);
    }
}

constexpr char FRAME_BAR = '1';  // tall

}  // namespace

int check_digit_of(int digit_sum)
{
    // The ones digit of 100 - sum: for sums 0 to 99 that is (10 - sum mod 10) mod 10.
    return (100 - digit_sum) % 10;
}

Encoding encode_digits(const DigitString& digits)
{
    Encoding encoding;
    add_bar(encoding.preview, FRAME_BAR);
    for (const char character : digits.view()) {
        const int digit = character - '0';
        encoding.digit_sum += digit;
        add_digit(encoding.preview, digit);
    }
    encoding.check_digit = check_digit_of(encoding.digit_sum);
    add_digit(encoding.preview, encoding.check_digit);
    add_bar(encoding.preview, FRAME_BAR);
    return encoding;
}

FontString font_string_of(const DigitString& digits, const Encoding& encoding)
{
    FontString font_string("s");
    font_string.append(digits.view());
    font_string.push_back(static_cast<char>('0' + encoding.check_digit));
    font_string.push_back('s');
    return font_string;
}

}  // namespace torvelin::postnet
