// Reading the argument text, the acceptance test with its reasons, and the digit string.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "command.hpp"
#include "postnet/zip_code.hpp"
#include "support/capture.hpp"
#include "support/case_names.hpp"

namespace torvelin::postnet {
namespace {

// The argument text as the program reads it from the command tail set by the test.
ArgumentText read_argument()
{
    // Goes through read_command, the reader of the whole command line, so the tests below cover
    // the way from the typed tail to the ZIP code's text. The tail has to be set first; the tests
    // here that read it do so with test::set_command_tail.
    return read_command().postnet.argument;
}

// One row of the table below: a tail to type and what should come out of each stage, the text
// read, the verdict on it and the digit string. The texts are std::string because a row can hold a
// NUL in the middle: ends_at_nul is built with an explicit length of 11, which a plain C string
// would cut at 5.
struct ArgumentCase {
    // GoogleTest accepts only ASCII letters, digits and underscores in the name of a parameterised
    // case, and no two alike within a suite.
    std::string name;      // the case's name in the test list
    // The raw text, before blanks are skipped or letters upper-cased. In a literal, a hex escape
    // swallows the hex digits that follow it, so en_dash_for_hyphen splits its string after \xFE
    // to keep the 6 out of the escape.
    std::string tail;      // what follows the program name
    // The whole text expected, even where it is longer than the 13 characters kept. It differs
    // from the tail where leading blanks are skipped, a to z are upper-cased, or a carriage return
    // or NUL ends the reading: "  --HeLp" is read as "--HELP".
    std::string text;      // the argument text read from it
    // A text may break several rules, so this is the first one in the order of checking, not just
    // one that applies.
    Refusal refusal;       // the rule it breaks, none for an accepted ZIP code
    // Counted from 1, after the leading blanks are gone. In "12345-6-89" the second hyphen is
    // character 8. For trailing blanks it is the first of them, 6 in "12345 ". A wrong length has
    // no single place to point at, so its rows hold 0.
    std::size_t position;  // where, counted in the argument text; 0 for the text as a whole
    // Left empty in refused rows, where the test does not compare it.
    std::string digits;    // the digit string, for an accepted text
    // Printed by PrintTo beside the tail, so a failing row explains itself in the test output.
    std::string why;       // why the row is here
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the same
// namespace as ArgumentCase. Without it a failure would describe the row as a dump of the struct's
// bytes, which tells the reader nothing about the tail that failed.
void PrintTo(const ArgumentCase& c, std::ostream* out)
{
    *out << "tail '" << c.tail << "': " << c.why;
}

// Holds no state of its own: it only ties the test below to its rows, and GoogleTest makes a new
// object for each of them.
class ArgumentTest : public ::testing::TestWithParam<ArgumentCase> {};

// Takes one row through the stages in the program's order: set the tail, read the argument, judge
// it, and build the digit string if it was accepted. The checks are EXPECT and not ASSERT, so a
// row that fails early still reports its later mismatches, which helps to tell a reading error
// from a judging error.
TEST_P(ArgumentTest, ReadsAndAcceptsOrNamesTheRuleBroken)
{
    const ArgumentCase& c = GetParam();
    // Has to come before read_argument, which takes its text from the tail set here.
    test::set_command_tail(c.tail);
    const ArgumentText argument = read_argument();
    // The argument keeps only its first LONGEST_ZIP characters, so the expected text is cut the
    // same way. For zip5_many_trailing_blanks, 35 characters long, that leaves "12345" and 8
    // blanks. A shorter text passes through substr whole, and an empty one stays empty.
    EXPECT_EQ(argument.kept(), c.text.substr(0, LONGEST_ZIP));
    // The length counts the characters that were dropped as well, 35 in that same row. It is what
    // tells an overlong text from one of exactly 13 characters, as the kept part alone cannot.
    EXPECT_EQ(argument.length(), c.text.size());
    // Judges the argument alone, without going back to the tail. For "1234-56789" the length of 10
    // is that of a ZIP+4, the blank at 11 does not apply, and the first hyphen stands at 5, so the
    // answer is hyphen_before_6 with position 5.
    const Acceptance acceptance = argument_is_acceptable(argument);
    // Compared by name so that a failure prints words such as "wrong_length" and not the bytes of
    // an enum value. This loses nothing as long as the names differ, which the test
    // HasTheNamesThePageKnows pins down.
    EXPECT_EQ(refusal_name(acceptance.refusal), refusal_name(c.refusal));
    // Checked apart from the refusal, because the right rule can still be reported at the wrong
    // character.
    EXPECT_EQ(acceptance.position, c.position);
    // The result also works as a yes or no, which must agree with its refusal: true for `none` and
    // false for the rest. The cast asks for the conversion that the `if` below gets by itself.
    EXPECT_EQ(static_cast<bool>(acceptance), c.refusal == Refusal::none);
    // The digit string is asked for only once the text is accepted, the same order a caller should
    // keep: accepted text has its separators in known places and digits everywhere else.
    if (acceptance) {
        // The separators go and the digits keep their order: "12345-6789 00" gives the 11 digits
        // "12345678900". Leading zeros stay, as "09090" shows, because this is text and not a
        // number.
        EXPECT_EQ(normalise_zip(argument).view(), c.digits);
    }
}

using enum Refusal;

// Every rejected row gets the same usage screen; the refusal is what a caller can say more with.
// Where several rules break, the first in the order length, blank at 11, hyphen at 6, digits is
// the one reported.
INSTANTIATE_TEST_SUITE_P(
    Forms, ArgumentTest,
    ::testing::Values(
        // Accepted, the three forms and how the text is read.
        ArgumentCase{.name = "zip5",
                     .tail = "12345",
                     .text = "12345",
                     .refusal = none,
                     .position = 0,
                     .digits = "12345",
                     .why = "the five-digit form"},
        ArgumentCase{.name = "zip5_after_blanks",
                     .tail = "   12345",
                     .text = "12345",
                     .refusal = none,
                     .position = 0,
                     .digits = "12345",
                     .why = "leading blanks are skipped"},
        ArgumentCase{.name = "zip9",
                     .tail = "12345-6789",
                     .text = "12345-6789",
                     .refusal = none,
                     .position = 0,
                     .digits = "123456789",
                     .why = "ZIP+4 without its hyphen"},
        ArgumentCase{.name = "zip11",
                     .tail = "12345-6789 00",
                     .text = "12345-6789 00",
                     .refusal = none,
                     .position = 0,
                     .digits = "12345678900",
                     .why = "13 characters, the largest accepted, beside zip11_two_blanks"},
        ArgumentCase{.name = "ends_at_cr",
                     .tail = "12345\r67890",
                     .text = "12345",
                     .refusal = none,
                     .position = 0,
                     .digits = "12345",
                     .why = "a carriage return ends the text"},
        ArgumentCase{.name = "ends_at_nul",
                     .tail = std::string("12345\0-6789", 11),
                     .text = "12345",
                     .refusal = none,
                     .position = 0,
                     .digits = "12345",
                     .why = "a NUL ends the text"},
        ArgumentCase{.name = "zip11_then_cr",
                     .tail = "12345-6789 00\r",
                     .text = "12345-6789 00",
                     .refusal = none,
                     .position = 0,
                     .digits = "12345678900",
                     .why = "the MS-DOS tail's closing carriage return"},
        ArgumentCase{.name = "digits_0_and_9",
                     .tail = "09090",
                     .text = "09090",
                     .refusal = none,
                     .position = 0,
                     .digits = "09090",
                     .why = "the first and last digit, beside slash_first and colon_last"},

        // Rule 1: the length, and what a wrong length most likely was.
        ArgumentCase{.name = "empty",
                     .tail = "",
                     .text = "",
                     .refusal = no_text,
                     .position = 0,
                     .digits = "",
                     .why = "nothing typed"},
        ArgumentCase{.name = "only_blanks",
                     .tail = "   ",
                     .text = "",
                     .refusal = no_text,
                     .position = 0,
                     .digits = "",
                     .why = "blanks alone are skipped"},
        ArgumentCase{.name = "cr_first",
                     .tail = "\r12345",
                     .text = "",
                     .refusal = no_text,
                     .position = 0,
                     .digits = "",
                     .why = "nothing before the carriage return"},
        ArgumentCase{.name = "question_mark",
                     .tail = "?",
                     .text = "?",
                     .refusal = question_mark,
                     .position = 0,
                     .digits = "",
                     .why = "asking for the usage screen"},
        ArgumentCase{.name = "help",
                     .tail = "--help",
                     .text = "--HELP",
                     .refusal = help,
                     .position = 0,
                     .digits = "",
                     .why = "the usage screen asked for as Unix tools are asked"},
        ArgumentCase{.name = "help_any_case_after_blanks",
                     .tail = "  --HeLp",
                     .text = "--HELP",
                     .refusal = help,
                     .position = 0,
                     .digits = "",
                     .why = "in any case, as the options are"},
        ArgumentCase{.name = "help_one_hyphen",
                     .tail = "-help",
                     .text = "-HELP",
                     .refusal = not_a_digit,
                     .position = 1,
                     .digits = "",
                     .why = "the whole word only: five characters, a ZIP code's length"},
        ArgumentCase{.name = "help_then_blank",
                     .tail = "--help ",
                     .text = "--HELP ",
                     .refusal = wrong_length,
                     .position = 0,
                     .digits = "",
                     .why = "nothing after it"},
        ArgumentCase{.name = "version",
                     .tail = "--Version",
                     .text = "--VERSION",
                     .refusal = version,
                     .position = 0,
                     .digits = "",
                     .why = "the version asked for, in any case"},
        ArgumentCase{.name = "version_then_more",
                     .tail = "--version 1",
                     .text = "--VERSION 1",
                     .refusal = wrong_length,
                     .position = 0,
                     .digits = "",
                     .why = "every other text keeps its screen"},
        ArgumentCase{.name = "four_digits",
                     .tail = "1234",
                     .text = "1234",
                     .refusal = wrong_length,
                     .position = 0,
                     .digits = "",
                     .why = "one short of the five-digit form"},
        ArgumentCase{.name = "six_digits",
                     .tail = "123456",
                     .text = "123456",
                     .refusal = wrong_length,
                     .position = 0,
                     .digits = "",
                     .why = "one over the five-digit form"},
        ArgumentCase{.name = "nine_digits",
                     .tail = "123456789",
                     .text = "123456789",
                     .refusal = wrong_length,
                     .position = 0,
                     .digits = "",
                     .why = "ZIP+4 typed without its hyphen"},
        ArgumentCase{.name = "zip11_short",
                     .tail = "12345-6789 0",
                     .text = "12345-6789 0",
                     .refusal = wrong_length,
                     .position = 0,
                     .digits = "",
                     .why = "12 characters"},
        ArgumentCase{.name = "zip11_two_blanks",
                     .tail = "12345-6789  00",
                     .text = "12345-6789  00",
                     .refusal = wrong_length,
                     .position = 0,
                     .digits = "",
                     .why = "14 characters, the smallest rejected long one"},
        ArgumentCase{.name = "zip5_trailing_blank",
                     .tail = "12345 ",
                     .text = "12345 ",
                     .refusal = trailing_blanks,
                     .position = 6,
                     .digits = "",
                     .why = "trailing blanks count, and are named"},
        ArgumentCase{.name = "zip9_trailing_tab",
                     .tail = "12345-6789\t",
                     .text = "12345-6789\t",
                     .refusal = trailing_blanks,
                     .position = 11,
                     .digits = "",
                     .why = "a tab after a ZIP+4"},
        ArgumentCase{.name = "zip5_many_trailing_blanks",
                     .tail = "12345" + std::string(30, ' '),
                     .text = "12345" + std::string(30, ' '),
                     .refusal = trailing_blanks,
                     .position = 6,
                     .digits = "",
                     .why = "trailing blanks past the 13 characters kept"},
        ArgumentCase{.name = "letters_then_blank",
                     .tail = "ABCDE ",
                     .text = "ABCDE ",
                     .refusal = wrong_length,
                     .position = 0,
                     .digits = "",
                     .why = "without the blank it would still be refused"},

        // Rule 2: the blank at 11.
        ArgumentCase{.name = "zip11_hyphen_at_11",
                     .tail = "12345-6789-00",
                     .text = "12345-6789-00",
                     .refusal = no_blank_at_11,
                     .position = 11,
                     .digits = "",
                     .why = "a hyphen where the blank belongs"},
        ArgumentCase{.name = "zip11_tab_at_11",
                     .tail = "12345-6789\t00",
                     .text = "12345-6789\t00",
                     .refusal = no_blank_at_11,
                     .position = 11,
                     .digits = "",
                     .why = "a tab is not a blank"},
        ArgumentCase{.name = "zip11_digit_at_11_no_hyphen",
                     .tail = "1234567890123",
                     .text = "1234567890123",
                     .refusal = no_blank_at_11,
                     .position = 11,
                     .digits = "",
                     .why = "two rules broken: the blank comes before the hyphen"},

        // Rule 3: the first hyphen at 6.
        ArgumentCase{.name = "zip9_blank_for_hyphen",
                     .tail = "12345 6789",
                     .text = "12345 6789",
                     .refusal = no_hyphen_at_6,
                     .position = 6,
                     .digits = "",
                     .why = "no hyphen at all"},
        ArgumentCase{.name = "hyphen_at_5",
                     .tail = "1234-56789",
                     .text = "1234-56789",
                     .refusal = hyphen_before_6,
                     .position = 5,
                     .digits = "",
                     .why = "the hyphen one early"},
        ArgumentCase{.name = "hyphen_at_7",
                     .tail = "123456-789",
                     .text = "123456-789",
                     .refusal = no_hyphen_at_6,
                     .position = 6,
                     .digits = "",
                     .why = "the hyphen one late"},
        ArgumentCase{.name = "first_hyphen_at_2",
                     .tail = "1-345-6789",
                     .text = "1-345-6789",
                     .refusal = hyphen_before_6,
                     .position = 2,
                     .digits = "",
                     .why = "a hyphen at 6, but not the first"},
        ArgumentCase{.name = "en_dash_for_hyphen",
                     .tail = "12345\xFE"
                             "6789",
                     .text = "12345\xFE"
                             "6789",
                     .refusal = no_hyphen_at_6,
                     .position = 6,
                     .digits = "",
                     .why = "a character outside ASCII, as the Windows tail gives it"},

        // Rule 4: every other character a digit.
        ArgumentCase{.name = "letters_upper_cased",
                     .tail = "abcde",
                     .text = "ABCDE",
                     .refusal = not_a_digit,
                     .position = 1,
                     .digits = "",
                     .why = "a to z are upper-cased, then are no digits"},
        ArgumentCase{.name = "slash_first",
                     .tail = "/2345",
                     .text = "/2345",
                     .refusal = not_a_digit,
                     .position = 1,
                     .digits = "",
                     .why = "the character before 0 in code order"},
        ArgumentCase{.name = "colon_last",
                     .tail = "1234:",
                     .text = "1234:",
                     .refusal = not_a_digit,
                     .position = 5,
                     .digits = "",
                     .why = "the character after 9 in code order"},
        ArgumentCase{.name = "second_hyphen",
                     .tail = "12345-6-89",
                     .text = "12345-6-89",
                     .refusal = not_a_digit,
                     .position = 8,
                     .digits = "",
                     .why = "a hyphen after the first one"},
        ArgumentCase{.name = "zip11_ending_in_hyphen",
                     .tail = "12345-6789 0-",
                     .text = "12345-6789 0-",
                     .refusal = not_a_digit,
                     .position = 13,
                     .digits = "",
                     .why = "the last position of the longest form"},
        ArgumentCase{.name = "bytes_above_127",
                     .tail = "\xE1\xE2\xE3\xE4\xE5",
                     .text = "\xE1\xE2\xE3\xE4\xE5",
                     .refusal = not_a_digit,
                     .position = 1,
                     .digits = "",
                     .why = "bytes above 127 are kept as they are"},
        ArgumentCase{.name = "only_a_to_z_upper_cased",
                     .tail = "1234{",
                     .text = "1234{",
                     .refusal = not_a_digit,
                     .position = 5,
                     .digits = "",
                     .why = "{ follows z in code order and stays itself"},
        ArgumentCase{.name = "leading_tab",
                     .tail = "\t1234",
                     .text = "\t1234",
                     .refusal = not_a_digit,
                     .position = 1,
                     .digits = "",
                     .why = "a tab is not skipped"}),
    test::NameOfRow());

// The names the web page reads through the module's exports and turns into words; a renamed or
// merged refusal would leave the page without its reason.
TEST(Refusal, HasTheNamesThePageKnows)
{
    // The names are spelled out by hand, so renaming an enumerator together with its text still
    // fails here until the page is looked at too. No row of Forms expects leading_blanks, so its
    // name is checked in this list alone. A new refusal needs a line of its own, since the loop
    // visits just what is listed.
    const std::pair<Refusal, std::string_view> names[] = {
        {Refusal::none, "none"},
        {Refusal::no_text, "no_text"},
        {Refusal::question_mark, "question_mark"},
        {Refusal::help, "help"},
        {Refusal::version, "version"},
        {Refusal::wrong_length, "wrong_length"},
        {Refusal::trailing_blanks, "trailing_blanks"},
        {Refusal::leading_blanks, "leading_blanks"},
        {Refusal::no_blank_at_11, "no_blank_at_11"},
        {Refusal::no_hyphen_at_6, "no_hyphen_at_6"},
        {Refusal::hyphen_before_6, "hyphen_before_6"},
        {Refusal::not_a_digit, "not_a_digit"},
    };
    for (const auto& [refusal, name] : names) {
        // Two refusals that came to share one name would fail on at least one of their lines,
        // because the names listed are all different.
        EXPECT_EQ(refusal_name(refusal), name);
    }
}

// Tries the edges of the range a to z and a byte above 127, in one text short enough to be kept
// whole.
TEST(ArgumentText, UpperCasesOnlyAToZ)
{
    // The neighbours of the range are here on purpose. The backquote is just before a and the
    // brace just after z, so a bound off by one would turn them into @ and [, 32 lower in code
    // order. The byte \xE1 is negative where char is signed, which a careless comparison could get
    // wrong.
    test::set_command_tail("az{`@\xE1");
    // Only the first two characters change; the other four come back as typed. All six fit within
    // the 13 kept, so kept() shows the full text.
    EXPECT_EQ(read_argument().kept(), "AZ{`@\xE1");
}

// Three checks on one very long argument: the count itself, the verdict that depends on it, and
// the comparison with a short text.
TEST(ArgumentLength, IsCountedWithoutWrapping)
{
    // 65,541 is 5 more than 65,536: a 16-bit count would take this for a five-digit ZIP code.
    const std::string digits(65541, '1');
    // The digits are all 1, so the characters kept look just like the start of a valid ZIP code,
    // and the length is the one thing that gives the text away.
    test::set_command_tail(digits);
    const ArgumentText argument = read_argument();
    // The exact count, although only the first 13 characters are stored. The U suffix keeps both
    // sides of the comparison unsigned.
    EXPECT_EQ(argument.length(), 65541U);
    // With a count wrapped to 5, the five-digit form would fit and its digits would pass, so the
    // answer would be `none`. The full count matches none of the accepted lengths 5, 10 and 13.
    EXPECT_EQ(argument_is_acceptable(argument).refusal, Refusal::wrong_length);
    // The first five characters are indeed "11111", so a comparison that trusted a wrapped count
    // of 5 would call the two texts equal. The answer has to rest on the true length as well as on
    // the characters kept.
    EXPECT_FALSE(argument.equals("11111"));
}

}  // namespace
}  // namespace torvelin::postnet
