// The digit check, the digit sum, the check digit and the bar preview.
#include "check_digit.hpp"

#include "bar_patterns.hpp"
#include "usage_screen.hpp"

namespace torvelin {
namespace {

constexpr std::string_view FIVE_FULL_BARS = "\xDD\xDD\xDD\xDD\xDD";

std::string_view pattern_of(char digit)
{
    return BAR_PATTERNS[static_cast<std::size_t>(digit - '0')];
}

}  // namespace

Encoding encode_digits(const DigitString& digits)
{
    Encoding encoding;
    encoding.preview.top_row.push_back(FULL_BAR);
    // The left frame bar, the check digit's five bars and the right frame bar.
    encoding.preview.bottom_row.append("\xDD\xDD\xDD\xDD\xDD\xDD\xDD");
    for (const char character : digits.view()) {
        if (character < '0' || character > '9') {
            show_usage();
        }
        encoding.digit_sum += character - '0';
        encoding.preview.top_row.append(pattern_of(character));
        encoding.preview.bottom_row.append(FIVE_FULL_BARS);
    }
    return encoding;
}

char check_digit_text(int digit_sum)
{
    // The ones digit of 100 - sum: for sums 0 to 99 that is (10 - sum mod 10) mod 10.
    return static_cast<char>('0' + (100 - digit_sum) % 10);
}

void add_check_digit_bars(BarPreview& preview, char check_digit)
{
    preview.top_row.append(pattern_of(check_digit));
}

}  // namespace torvelin
