// The POSTNET encoder: the check digit, the bar patterns, the digit walk and the preview.
#include <gtest/gtest.h>

#include <string>

#include "bar_patterns.hpp"
#include "postnet.hpp"
#include "support/bits.hpp"
#include "support/case_names.hpp"

namespace torvelin {
namespace {

using testing::as_bits;
using testing::ungrouped;

TEST(CheckDigit, MakesEveryDigitSumAMultipleOfTen)
{
    for (int sum = 0; sum <= 99; ++sum) {
        const CheckDigit check_digit = check_digit_text(sum);
        ASSERT_EQ(check_digit.size(), 1U);
        const char check = check_digit.view()[0];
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
    std::string name;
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
    EXPECT_TRUE(encoding.all_digits);
    EXPECT_EQ(encoding.digit_sum, c.digit_sum);
    const CheckDigit check = check_digit_text(encoding.digit_sum);
    EXPECT_EQ(check.view(), std::string(1, c.check));
    add_check_digit_bars(encoding.preview, check);

    const std::size_t n = c.digits.size();
    EXPECT_EQ(as_bits(encoding.preview.top_row.view()), ungrouped(c.top_bits));
    EXPECT_EQ(encoding.preview.top_row.size(), 5 * n + 6);
    EXPECT_EQ(as_bits(encoding.preview.bottom_row.view()), std::string(5 * n + 7, '1'));
}

INSTANTIATE_TEST_SUITE_P(
    Examples, PreviewTest,
    ::testing::Values(
        PreviewCase{"digits_12345", "12345", 15, '5', "1 00011 00101 00110 01001 01010 01010"},
        PreviewCase{"all_zeros", "00000", 0, '0', "1 11000 11000 11000 11000 11000 11000"},
        PreviewCase{"digits_97410", "97410", 21, '9', "1 10100 10001 01001 00011 11000 10100"},
        PreviewCase{"digits_123456789", "123456789", 45, '5',
                    "1 00011 00101 00110 01001 01010 01100 10001 10010 10100 01010"},
        PreviewCase{"all_nines", "99999999999", 99, '1',
                    "1 10100 10100 10100 10100 10100 10100 10100 10100 10100 10100 10100 00011"}),
    testing::NameOfRow());

// The walk stops at the first character that is not a digit and says so; it ends nothing. The
// neighbours of "0" and "9" in code order, "/" and ":", are the boundary pair.
TEST(DigitWalk, ReportsTheFirstCharacterThatIsNotADigit)
{
    const struct {
        std::string_view digits;
        bool all_digits;
    } cases[] = {
        {"00000", true},
        {"99999", true},
        {"/0000", false},
        {"0000:", false},
        {"9999/", false},
        {":9999", false},
        {"123456-89", false},  // a second hyphen kept by
                               // the normalisation
        {"1234567890-", false},
        {"ABCDE", false},
        {"1234\xDD", false},
    };
    for (const auto& c : cases) {
        const Encoding encoding = encode_digits(DigitString(c.digits));
        EXPECT_EQ(encoding.all_digits, c.all_digits) << "digits '" << c.digits << "'";
    }
}

}  // namespace
}  // namespace torvelin
