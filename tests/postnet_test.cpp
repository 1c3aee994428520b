// The POSTNET encoder: the check digit, the bar patterns, the digit walk and the preview.
#include <gtest/gtest.h>

#include <string>

#include "postnet/bar_patterns.hpp"
#include "postnet/encoder.hpp"
#include "support/bits.hpp"
#include "support/case_names.hpp"

namespace torvelin::postnet {
namespace {

using test::as_bits;
using test::ungrouped;

TEST(CheckDigit, MakesEveryDigitSumAMultipleOfTen)
{
    for (int sum = 0; sum <= 99; ++sum) {
        const int check = check_digit_of(sum);
        ASSERT_GE(check, 0);
        ASSERT_LE(check, 9);
        EXPECT_EQ((sum + check) % 10, 0) << "digit sum " << sum;
    }
}

TEST(BarPatterns, FollowThePostnetWeights)
{
    // POSTNET gives the five bars of a digit the weights 7, 4, 2, 1 and 0; exactly two bars
    // are tall and their weights add up to the digit, with 7 + 4 = 11 standing for 0.
    constexpr int WEIGHTS[5] = {7, 4, 2, 1, 0};
    for (int digit = 0; digit <= 9; ++digit) {
        const std::string_view bits = BAR_PATTERNS[static_cast<std::size_t>(digit)];
        int value = 0;
        for (std::size_t bar = 0; bar < 5; ++bar) {
            value += bits[bar] == '1' ? WEIGHTS[bar] : 0;
        }
        EXPECT_EQ(value == 11 ? 0 : value, digit) << "digit " << digit;
    }
    EXPECT_EQ(top_row_glyph('1'), '\xDD');
    EXPECT_EQ(top_row_glyph('0'), ' ');
}

// The check behind the table's static_assert refuses a pattern that is not five bars with two
// of them tall, so that a mistyped entry cannot build.
TEST(BarPatterns, CheckRefusesAnythingButFiveBarsTwoTall)
{
    EXPECT_TRUE(detail::all_postnet_patterns());
    EXPECT_TRUE(detail::is_postnet_pattern("10001"));
    EXPECT_FALSE(detail::is_postnet_pattern("1000"));    // four bars
    EXPECT_FALSE(detail::is_postnet_pattern("100010"));  // six bars
    EXPECT_FALSE(detail::is_postnet_pattern("11100"));   // three tall
    EXPECT_FALSE(detail::is_postnet_pattern("10000"));   // one tall
    EXPECT_FALSE(detail::is_postnet_pattern("1000x"));   // not a bar
}

struct PreviewCase {
    std::string name;
    std::string digits;
    int digit_sum;
    int check_digit;
    std::string top_bits;     // the top row, 1 tall and 0 short, in groups, both frame bars
    std::string font_string;  // what to set in the font
    std::string why;          // where the expectation comes from
};

class PreviewTest : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(PreviewTest, HoldsEveryBarOfTheCode)
{
    const PreviewCase& c = GetParam();
    const Encoding encoding = encode_digits(DigitString(c.digits));
    EXPECT_EQ(encoding.digit_sum, c.digit_sum);
    EXPECT_EQ(encoding.check_digit, c.check_digit);

    const std::size_t n = c.digits.size();
    EXPECT_EQ(as_bits(encoding.preview.top_row.view()), ungrouped(c.top_bits));
    EXPECT_EQ(encoding.preview.top_row.size(), 5 * n + 7);
    EXPECT_EQ(as_bits(encoding.preview.bottom_row.view()), std::string(5 * n + 7, '1'));
    EXPECT_EQ(font_string_of(DigitString(c.digits), encoding).view(), c.font_string);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, PreviewTest,
    ::testing::Values(
        PreviewCase{.name = "digits_12345",
                    .digits = "12345",
                    .digit_sum = 15,
                    .check_digit = 5,
                    .top_bits = "1 00011 00101 00110 01001 01010 01010 1",
                    .font_string = "s123455s",
                    .why = "the worked example"},
        PreviewCase{.name = "all_zeros",
                    .digits = "00000",
                    .digit_sum = 0,
                    .check_digit = 0,
                    .top_bits = "1 11000 11000 11000 11000 11000 11000 1",
                    .font_string = "s000000s",
                    .why = "a digit sum of 0 gives 0, not 10"},
        PreviewCase{.name = "digits_97410",
                    .digits = "97410",
                    .digit_sum = 21,
                    .check_digit = 9,
                    .top_bits = "1 10100 10001 01001 00011 11000 10100 1",
                    .font_string = "s974109s",
                    .why = "every bar pattern but 2, 3, 5, 6 and 8"},
        PreviewCase{.name = "digits_123456789",
                    .digits = "123456789",
                    .digit_sum = 45,
                    .check_digit = 5,
                    .top_bits = "1 00011 00101 00110 01001 01010 01100 10001 10010 10100 01010 1",
                    .font_string = "s1234567895s",
                    .why = "ZIP+4: 52 bars"},
        PreviewCase{
            .name = "all_nines",
            .digits = "99999999999",
            .digit_sum = 99,
            .check_digit = 1,
            .top_bits =
                "1 10100 10100 10100 10100 10100 10100 10100 10100 10100 10100 10100 00011 1",
            .font_string = "s999999999991s",
            .why = "the largest digit sum, and the widest rows: 62 bars"}),
    test::NameOfRow());

}  // namespace
}  // namespace torvelin::postnet
