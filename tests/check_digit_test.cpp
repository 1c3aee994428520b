// The check digit, the POSTNET bar patterns and the bar preview.
#include <gtest/gtest.h>

#include <string>

#include "bar_patterns.hpp"
#include "check_digit.hpp"

namespace torvelin {
namespace {

// Bars as 1 for FULL_BAR and 0 for a blank, so that rows can be read against the POSTNET
// tables.
std::string as_bits(std::string_view row)
{
    std::string bits;
    for (const char bar : row) {
        bits += bar == FULL_BAR ? '1' : bar == ' ' ? '0' : '?';
    }
    return bits;
}

// The bits of a row written in groups, "1 00011 ...", without the blanks between groups.
std::string ungrouped(std::string_view grouped)
{
    std::string bits;
    for (const char bit : grouped) {
        if (bit != ' ') {
            bits += bit;
        }
    }
    return bits;
}

TEST(CheckDigit, MakesEveryDigitSumAMultipleOfTen)
{
    for (int sum = 0; sum <= 99; ++sum) {
        const char check = check_digit_text(sum);
        ASSERT_GE(check, '0');
        ASSERT_LE(check, '9');
        EXPECT_EQ((sum + (check - '0')) % 10, 0) << "digit sum " << sum;
    }
}

TEST(BarPatterns, FollowThePostnetWeights)
{
    // POSTNET gives the five bars of a digit the weights 7, 4, 2, 1 and 0; exactly two bars
    // are tall and their weights add up to the digit, with 7 + 4 = 11 standing for 0.
    constexpr int WEIGHTS[5] = {7, 4, 2, 1, 0};
    for (int digit = 0; digit <= 9; ++digit) {
        const std::string bits = as_bits(BAR_PATTERNS[static_cast<std::size_t>(digit)]);
        ASSERT_EQ(bits.size(), 5U) << "digit " << digit;
        int tall = 0;
        int value = 0;
        for (std::size_t bar = 0; bar < 5; ++bar) {
            if (bits[bar] == '1') {
                ++tall;
                value += WEIGHTS[bar];
            }
        }
        EXPECT_EQ(tall, 2) << "digit " << digit;
        EXPECT_EQ(value == 11 ? 0 : value, digit) << "digit " << digit;
    }
}

struct PreviewCase {
    std::string digits;
    int digit_sum;
    char check;
    std::string top_bits;  // top_row as 1 tall, 0 short, in groups; no right frame bar
};

class PreviewTest : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(PreviewTest, HoldsTheBarsOfTheDigitsAndTheCheckDigit)
{
    const PreviewCase& c = GetParam();
    Encoding encoding = encode_digits(DigitString(c.digits));
    EXPECT_EQ(encoding.digit_sum, c.digit_sum);
    const char check = check_digit_text(encoding.digit_sum);
    EXPECT_EQ(check, c.check);
    add_check_digit_bars(encoding.preview, check);

    const std::size_t n = c.digits.size();
    EXPECT_EQ(as_bits(encoding.preview.top_row.view()), ungrouped(c.top_bits));
    EXPECT_EQ(encoding.preview.top_row.size(), 5 * n + 6);
    EXPECT_EQ(as_bits(encoding.preview.bottom_row.view()), std::string(5 * n + 7, '1'));
}

INSTANTIATE_TEST_SUITE_P(
    Examples, PreviewTest,
    ::testing::Values(
        PreviewCase{"12345", 15, '5', "1 00011 00101 00110 01001 01010 01010"},
        PreviewCase{"00000", 0, '0', "1 11000 11000 11000 11000 11000 11000"},
        PreviewCase{"97410", 21, '9', "1 10100 10001 01001 00011 11000 10100"},
        PreviewCase{"123456789", 45, '5',
                    "1 00011 00101 00110 01001 01010 01100 10001 10010 10100 01010"},
        PreviewCase{"99999999999", 99, '1',
                    "1 10100 10100 10100 10100 10100 10100 10100 10100 10100 10100 10100 00011"}));

}  // namespace
}  // namespace torvelin
