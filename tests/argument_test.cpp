// Reading the argument text, the acceptance test and the digit string.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "argument.hpp"
#include "support/capture.hpp"
#include "support/case_names.hpp"

namespace torvelin {
namespace {

struct ArgumentCase {
    std::string name;    // the case's name in the test list
    std::string tail;    // what follows the program name
    std::string text;    // the argument text read from it
    bool acceptable;     // whether it has the shape of a ZIP form
    std::string digits;  // the digit string, for an acceptable text
};

void PrintTo(const ArgumentCase& c, std::ostream* out)
{
    *out << "tail '" << c.tail << "'";
}

class ArgumentTest : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentTest, ReadsAcceptsAndNormalises)
{
    const ArgumentCase& c = GetParam();
    testing::set_command_tail(c.tail);
    const ArgumentText argument = read_argument();
    EXPECT_EQ(argument.kept(), c.text.substr(0, LONGEST_ZIP));
    EXPECT_EQ(argument.length(), c.text.size());
    EXPECT_EQ(argument_is_acceptable(argument, argument.length()), c.acceptable);
    if (c.acceptable) {
        EXPECT_EQ(normalise_zip(argument, argument.length()).view(), c.digits);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ArgumentTest,
    ::testing::Values(
        ArgumentCase{"empty", "", "", false, ""},
        ArgumentCase{"question_mark", "?", "?", false, ""},
        ArgumentCase{"zip5", "12345", "12345", true, "12345"},
        ArgumentCase{"zip5_after_blanks", "   12345", "12345", true, "12345"},
        ArgumentCase{"zip5_trailing_blank", "12345 ", "12345 ", false,
                     ""},  // trailing blanks count
        ArgumentCase{"four_digits", "1234", "1234", false, ""},
        ArgumentCase{"nine_digits", "123456789", "123456789", false, ""},
        ArgumentCase{"zip9", "12345-6789", "12345-6789", true, "123456789"},
        ArgumentCase{"zip9_blank_for_hyphen", "12345 6789", "12345 6789", false, ""},  // no hyphen
        ArgumentCase{"hyphen_at_5", "1234-56789", "1234-56789", false, ""},  // hyphen at 5
        ArgumentCase{"first_hyphen_at_2", "1-345-6789", "1-345-6789", false,
                     ""},  // first hyphen at 2
        ArgumentCase{"second_hyphen_at_8", "12345-6-89", "12345-6-89", true,
                     "123456-89"},  // digits checked later
        ArgumentCase{"zip9_short", "12345-678", "12345-678", false, ""},
        ArgumentCase{"zip9_long", "12345-67890", "12345-67890", false, ""},
        ArgumentCase{"zip11_short", "12345-6789 0", "12345-6789 0", false, ""},
        ArgumentCase{"zip11", "12345-6789 00", "12345-6789 00", true, "12345678900"},
        ArgumentCase{"zip11_two_blanks", "12345-6789  00", "12345-6789  00", false,
                     ""},  // 14 characters
        ArgumentCase{"zip11_hyphen_at_11", "12345-6789-00", "12345-6789-00", false,
                     ""},  // 11 is a hyphen
        ArgumentCase{"zip11_digit_at_11", "12345-678 900", "12345-678 900", false,
                     ""},  // 11 is a digit
        ArgumentCase{"zip11_tab_at_11", "12345-6789\t00", "12345-6789\t00", false,
                     ""},  // 11 is a tab
        ArgumentCase{"zip11_ending_in_hyphen", "12345-6789 0-", "12345-6789 0-", true,
                     "1234567890-"},
        ArgumentCase{"letters_upper_cased", "abcde", "ABCDE", true, "ABCDE"},
        ArgumentCase{"only_a_to_z_upper_cased", "az{`@", "AZ{`@", true,
                     "AZ{`@"},  // only a to z change case
        ArgumentCase{"bytes_above_127", "\xE1\xE2\xE3\xE4\xE5", "\xE1\xE2\xE3\xE4\xE5", true,
                     "\xE1\xE2\xE3\xE4\xE5"},  // bytes above 127 are kept as they are
        ArgumentCase{"leading_tab", "\t12345", "\t12345", false, ""},  // a tab is not skipped
        ArgumentCase{"ends_at_cr", "12345\r67890", "12345", true, "12345"},
        ArgumentCase{"ends_at_nul", std::string("12345\0-6789", 11), "12345", true, "12345"},
        ArgumentCase{"zip11_then_cr", "12345-6789 00\r", "12345-6789 00", true, "12345678900"},
        ArgumentCase{"cr_first", "\r12345", "", false, ""}),
    testing::NameOfRow());

TEST(ArgumentLength, IsCountedWithoutWrapping)
{
    // 65,541 is 5 more than 65,536: a 16-bit count would take this for a five-digit ZIP code.
    const std::string digits(65541, '1');
    testing::set_command_tail(digits);
    const ArgumentText argument = read_argument();
    EXPECT_EQ(argument.length(), 65541U);
    EXPECT_FALSE(argument_is_acceptable(argument, argument.length()));
    EXPECT_FALSE(argument.equals("11111"));
}

TEST(ReadArgument, GivesTheSameTextOnEveryCall)
{
    testing::set_command_tail("  97410");
    EXPECT_TRUE(read_argument().equals("97410"));
    EXPECT_TRUE(read_argument().equals("97410"));
}

}  // namespace
}  // namespace torvelin
