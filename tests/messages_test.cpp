// What the program says on standard error, and when: the reason for refused --imb data with
// status 2 and nothing on standard output, a refused ZIP code's reason only where the platform
// tells refusals, and every reason's words, including the page's fields'.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "command.hpp"
#include "imb/input.hpp"
#include "imb/reason.hpp"
#include "postnet/reason.hpp"
#include "support/capture.hpp"
#include "support/case_names.hpp"
#include "support/expected_screens.hpp"
#include "support/golden.hpp"

namespace torvelin {
namespace {

using imb::field_reason;
using postnet::argument_is_acceptable;
using postnet::ArgumentText;
using postnet::zip_reason;

// The row type of three suites: refused --imb data, refused ZIP codes and files that --scan cannot
// open. The rows give their values by position, so the order of the fields must stay. An empty
// message means, in the ZIP code suite, that no line is expected at all; the other two suites
// expect one line for every row.
struct MessageCase {
    std::string name;
    std::string tail;
    // The whole line with its torvelin: prefix, because these tests capture what the program
    // prints. Rows further down that ask the reason functions directly leave the prefix out.
    std::string message;  // the line on standard error, without its line end
    std::string why;
};

void PrintTo(const MessageCase& c, std::ostream* out)
{
    *out << "tail '" << c.tail << "': " << c.why;
}

class ImbRefusalTest : public ::testing::TestWithParam<MessageCase> {};

// Status 2 and one line are the whole answer to refused data. Comparing the output with an empty
// string makes sure that no part of a screen is printed before the refusal.
TEST_P(ImbRefusalTest, WritesOneLineToStandardErrorAndNothingElse)
{
    // Positions in the messages count from 1 at the start of the data, not of the tail: in --imb
    // 0123a the letter is character 5. Separators count too, so in 01 234 567094 98765-4321 the
    // hyphen is character 20, after 16 digits and 3 blanks.
    const MessageCase& c = GetParam();
    // Whether the platform tells refusals matters for ZIP codes, not for --imb, so each row runs
    // with the flag both ways and must give the same result. A change that ties this message to
    // the flag fails with false.
    for (const bool tells : {false, true}) {
        const test::Capture capture = test::run_program(c.tail, 80, tells);
        EXPECT_EQ(capture.output, "");
        EXPECT_EQ(capture.errors, c.message + "\n");
        EXPECT_EQ(capture.exit_status, 2);
    }
}

// One row for each reason, in the order the rules are checked.
INSTANTIATE_TEST_SUITE_P(
    Reasons, ImbRefusalTest,
    ::testing::Values(
        MessageCase{"no_data", "--imb",
                    "torvelin: --imb: no data: give the 20-digit tracking code and the routing "
                    "code, if any",
                    "the option alone"},
        MessageCase{"letter", "--imb 0123a",
                    "torvelin: --imb: character 5 must be a digit, a blank or a hyphen; this one "
                    "is the letter a",
                    "rule 2: a letter, named as typed"},
        MessageCase{"tab", "--imb 01\t23",
                    "torvelin: --imb: character 3 must be a digit, a blank or a hyphen; this one "
                    "is a tab",
                    "rule 2: a tab is no separator"},
        MessageCase{"separator_at_start", "--imb -0123",
                    "torvelin: --imb: character 1 is a hyphen (-): the data must start with a "
                    "digit",
                    "rule 3: the data starts with a hyphen"},
        MessageCase{"separators_together", "--imb 01  23",
                    "torvelin: --imb: character 4 is a second separator in a row: put one blank "
                    "or hyphen between two digits",
                    "rule 3: the second separator in a row"},
        MessageCase{"separator_at_end", "--imb 0123-",
                    "torvelin: --imb: character 5 is a hyphen at the end: the data must end with "
                    "a digit",
                    "rule 3: a hyphen ends the data"},
        MessageCase{"one_digit", "--imb 1",
                    "torvelin: --imb: 1 digit: give the 20-digit tracking code, then a routing "
                    "code of 0, 5, 9 or 11 digits (20, 25, 29 or 31 in all)",
                    "rule 4: the count in the singular"},
        MessageCase{"digits_21", "--imb 012345670949876543210",
                    "torvelin: --imb: 21 digits: give the 20-digit tracking code, then a routing "
                    "code of 0, 5, 9 or 11 digits (20, 25, 29 or 31 in all)",
                    "rule 4: one digit over a tracking code"},
        MessageCase{"separator_inside_routing_code", "--imb 0027012345600000000123-12345-6789",
                    "torvelin: --imb: a hyphen inside the routing code, at character 23",
                    "rule 5: 22 digits before the hyphen"},
        MessageCase{"separator_inside_serial_number", "--imb 01 234 567094 98765-4321",
                    "torvelin: --imb: a hyphen inside the serial number, at character 20",
                    "rule 5: the readable form with the serial number split"},
        MessageCase{"separator_out_of_form", "--imb 01234 567094987654321",
                    "torvelin: --imb: a blank between the service type identifier and the mailer "
                    "ID, at character 6: run the digits together, or separate the routing code "
                    "alone, or every field with a blank",
                    "rule 5: one blank at a meeting, the other meetings run together"},
        MessageCase{"separator_missing", "--imb 00 270 123456 789012345 12345 678901",
                    "torvelin: --imb: no blank between the routing code's +4 and its delivery "
                    "point, before character 35: run the digits together, or separate the routing "
                    "code alone, or every field with a blank",
                    "rule 5: the readable form, one blank missing"},
        MessageCase{"separator_missing_first", "--imb 00270 123456 789012345",
                    "torvelin: --imb: no blank between the barcode identifier and the service "
                    "type identifier, before character 3: run the digits together, or separate "
                    "the routing code alone, or every field with a blank",
                    "rule 5: the readable form, its first blank missing"},
        MessageCase{"separator_out_of_form_routing", "--imb 01234567094987654321 01234 5678",
                    "torvelin: --imb: a blank between the routing code's ZIP code and its +4, at "
                    "character 27: run the digits together, or separate the routing code alone, "
                    "or every field with a blank",
                    "rule 5: the routing code's parts apart after the tracking code"},
        MessageCase{"barcode_id", "--imb 07234567094987654321",
                    "torvelin: --imb: the barcode identifier's second digit must be 0 to 4; "
                    "character 2 is 7",
                    "rule 6: the barcode identifier's second digit 7"}),
    test::NameOfRow());

class ZipRefusalTest : public ::testing::TestWithParam<MessageCase> {};

// The screen is the usage screen and the status 0 either way; the line is added only where the
// platform tells refusals.
TEST_P(ZipRefusalTest, AddsTheReasonOnlyWhereThePlatformTellsRefusals)
{
    // The rows show that the length is judged before the characters: abcd gets a count, while
    // abcde, which is as long as a ZIP code, gets the rule about its first character. A new row
    // for a character rule therefore needs a length of 5, 10 or 13.
    const MessageCase& c = GetParam();
    const std::string usage = test::TITLE_BOX + test::USAGE_SCREEN;
    const test::Capture told = test::run_program(c.tail, 80, true);
    EXPECT_EQ(told.output, usage);
    // An empty message must give an empty capture, without the line end that the other rows get.
    // Otherwise the rows that ask for the usage screen, such as ? and --help, would expect a blank
    // line.
    EXPECT_EQ(told.errors, c.message.empty() ? "" : c.message + "\n");
    EXPECT_EQ(told.exit_status, 0);
    // The second run differs from the first in the flag alone, so a difference in the error text
    // can come from nothing else. Output and status must be the same as before.
    const test::Capture quiet = test::run_program(c.tail, 80, false);
    EXPECT_EQ(quiet.output, usage);
    EXPECT_EQ(quiet.errors, "");
    EXPECT_EQ(quiet.exit_status, 0);
}

// The tails are bytes. \xE2\x80\x94 is the em dash and \xE2\x80\x93 the en dash in UTF-8, so a
// dash counts as three characters where the plain count is given: the dash and imbx make 7. A \x
// escape takes in every hex digit after it, so a word that starts with a to f, such as dpi, can't
// follow one in the same literal; the words that follow a dash here, imb, Read, help and version,
// start with other letters.
INSTANTIATE_TEST_SUITE_P(
    Reasons, ZipRefusalTest,
    ::testing::Values(
        MessageCase{"no_text", "", "", "the usage screen asked for: no line"},
        MessageCase{"question_mark", "?", "", "? asks for the usage screen: no line"},
        MessageCase{"one_character", "1",
                    "torvelin: 1 character: a ZIP code has 5 (12345), 10 "
                    "(12345-6789) or 13 (12345-6789 00)",
                    "the count in the singular"},
        MessageCase{"wrong_length", "123456",
                    "torvelin: 6 characters: a ZIP code has 5 (12345), 10 (12345-6789) or 13 "
                    "(12345-6789 00)",
                    "a length that is no form's"},
        MessageCase{"zip4_without_hyphen", "123456789",
                    "torvelin: 9 digits: a ZIP+4 is written 12345-6789",
                    "9 digits: what they most likely are"},
        MessageCase{"lost_leading_zero", "1234",
                    "torvelin: 4 digits: a ZIP code that lost its leading zero? Try 01234",
                    "4 digits: a ZIP code a spreadsheet took a zero from"},
        MessageCase{
            "zip4_lost_leading_zero", "1001-1234",
            "torvelin: 4 digits before the hyphen: a ZIP+4 that lost its leading zero? "
            "Try 01001-1234",
            "a typed ZIP+4 a zero short, as an export of the ZIP code as a number leaves it"},
        MessageCase{"delivery_point_lost_leading_zero", "1001-1234 00",
                    "torvelin: 4 digits before the hyphen: a ZIP+4 that lost its leading zero? "
                    "Try 01001-1234 00",
                    "the same with its delivery point"},
        MessageCase{"zip4_short_of_its_plus4", "10011-234",
                    "torvelin: 9 characters: a ZIP code has 5 (12345), 10 (12345-6789) or 13 "
                    "(12345-6789 00)",
                    "9 characters with the hyphen sixth: not a ZIP code a zero short"},
        MessageCase{"letter_before_the_hyphen", "100a-1234",
                    "torvelin: 9 characters: a ZIP code has 5 (12345), 10 (12345-6789) or 13 "
                    "(12345-6789 00)",
                    "a letter where a digit of the ZIP code goes gets the plain count"},
        MessageCase{"eleven_digits", "12345678900",
                    "torvelin: 11 digits: a ZIP+4 with its delivery point is written 12345-6789 "
                    "00",
                    "11 digits: a ZIP+4 with its delivery point, run together"},
        MessageCase{"letters_of_length_4", "abcd",
                    "torvelin: 4 characters: a ZIP code has 5 (12345), 10 (12345-6789) or 13 "
                    "(12345-6789 00)",
                    "4 characters that are not digits get the plain count"},
        MessageCase{"trailing_blank", "12345 ", "torvelin: 12345 has a blank after it",
                    "a ZIP code with one blank after it"},
        MessageCase{"trailing_tab", "12345\t", "torvelin: 12345 has a tab after it",
                    "a ZIP code with one tab after it"},
        MessageCase{"trailing_blanks", "12345  ", "torvelin: 12345 has 2 blanks after it",
                    "the blanks counted"},
        MessageCase{"trailing_tabs", "12345-6789\t\t", "torvelin: 12345-6789 has 2 tabs after it",
                    "the tabs counted"},
        MessageCase{"trailing_mixed", "12345-6789 00 \t ",
                    "torvelin: 12345-6789 00 has 2 blanks and 1 tab after it",
                    "blanks and tabs counted apart"},
        MessageCase{"no_blank_at_11", "12345-6789-00",
                    "torvelin: character 11 must be a blank; this one is a hyphen (-)",
                    "rule 2: a hyphen where the blank goes"},
        MessageCase{"no_hyphen_at_6", "12345 6789",
                    "torvelin: character 6 must be a hyphen (-); this one is a blank",
                    "rule 3: a blank where the hyphen goes"},
        MessageCase{"hyphen_before_6", "1234-56789",
                    "torvelin: the first hyphen must be character 6; character 5 is one already",
                    "rule 3: the hyphen one place early"},
        MessageCase{"not_a_digit", "abcde",
                    "torvelin: character 1 must be a digit; this one is the letter a",
                    "rule 4: the first of five letters"},
        MessageCase{"control_character", "1234\x01",
                    "torvelin: character 5 must be a digit; this one is the control character "
                    "U+0001",
                    "rule 4: a control character by its code"},
        MessageCase{"other_character", "1234/",
                    "torvelin: character 5 must be a digit; this one is \"/\"",
                    "rule 4: any other character in quotes"},
        MessageCase{"outside_ascii", "1234\xDD",
                    "torvelin: character 5 must be a digit; this one is a character outside "
                    "ASCII",
                    "rule 4: a byte outside ASCII, as Linux hands it over"},
        // Near misses of the options: what was probably meant instead of the ZIP code's reason.
        MessageCase{"help", "--HELP", "", "--help asks for the usage screen: no line"},
        MessageCase{"lone_hyphens", "--",
                    "torvelin: -- alone names no option; the options are --imb, --read, --scan, "
                    "--help and --version",
                    "-- ends other tools' options; here it names none"},
        MessageCase{"em_dash", "\xE2\x80\x94imb 01234567094987654321",
                    "torvelin: the option is --imb, with two hyphens, not an em dash (\u2014): "
                    "torvelin --imb DATA",
                    "a word processor's dash for the hyphens, as Linux hands over its bytes"},
        MessageCase{"two_en_dashes", "\xE2\x80\x93\xE2\x80\x93Read=x",
                    "torvelin: the option is --read, with two hyphens, not an en dash (\u2013): "
                    "torvelin --read DATA",
                    "each hyphen made a dash, the word in any case, an equals sign after it"},
        MessageCase{"dash_word_run_on", "\xE2\x80\x94imbx",
                    "torvelin: 7 characters: a ZIP code has 5 (12345), 10 (12345-6789) or 13 "
                    "(12345-6789 00)",
                    "no option word after the dash: the ZIP code's own reason"},
        MessageCase{"scan_run_on", "--scanlabels.png",
                    "torvelin: --scan takes its file after a blank: torvelin --scan FILE",
                    "--scan takes a file, as its other lines say"},
        MessageCase{"help_one_hyphen", "-help",
                    "torvelin: the option is --help, with two hyphens: torvelin --help",
                    "--help takes nothing after it"},
        MessageCase{"help_em_dash", "\xE2\x80\x94help",
                    "torvelin: the option is --help, with two hyphens, not an em dash (\u2014): "
                    "torvelin --help",
                    "a word processor's dash for the hyphens"},
        MessageCase{"version_one_hyphen", "-Version",
                    "torvelin: the option is --version, with two hyphens: torvelin --version",
                    "--version in any case"},
        MessageCase{"version_en_dashes", "\xE2\x80\x93\xE2\x80\x93version",
                    "torvelin: the option is --version, with two hyphens, not an en dash "
                    "(\u2013): torvelin --version",
                    "each hyphen made a dash"},
        MessageCase{"help_run_on", "-helpx",
                    "torvelin: 6 characters: a ZIP code has 5 (12345), 10 (12345-6789) or 13 "
                    "(12345-6789 00)",
                    "not the word -help"},
        MessageCase{"dpi_without_scan", "--dpi 600 labels.png",
                    "torvelin: --dpi goes after --scan, before the file: torvelin --scan --dpi "
                    "600 FILE",
                    "--scan's option without --scan"},
        MessageCase{"dpi_equals_without_scan", "--DPI=600",
                    "torvelin: --dpi goes after --scan, before the file: torvelin --scan --dpi "
                    "600 FILE",
                    "in any case, with an equals sign"},
        MessageCase{"dpi_run_on", "--dpix",
                    "torvelin: 6 characters: a ZIP code has 5 (12345), 10 (12345-6789) or 13 "
                    "(12345-6789 00)",
                    "not the word --dpi"}),
    test::NameOfRow());

// A text of whole characters and what the program says of it.
struct TextCase {
    std::string name;
    // One char32_t for each character, so a dash takes one place here and three in the byte tails
    // above.
    std::u32string text;
    std::string expected;  // the reason, in words
};

// Shows the name and not the text, since std::u32string has no output to a char stream and several
// of the texts would show nothing.
void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << c.name << ": '" << c.expected << "'";
}

// The text as the platforms that hand over whole characters (Windows, the page) give it.
ArgumentText argument_of(const std::u32string& characters)
{
    // Each character goes through the platform's own conversion instead of being pushed as
    // char32_t. The order is kept and nothing is skipped, so a position named in a reason can be
    // counted off in the row's text.
    ArgumentText text;
    for (const char32_t character : characters) {
        text.push_back(platform::tail_character_of(character));
    }
    return text;
}

// A dash as the platforms that hand over whole characters (Windows) give it: one character. The
// text is as the tail is read, a to z upper-cased.
class NearMissTest : public ::testing::TestWithParam<TextCase> {};

// Calls near_miss_of_option directly, as the tails given to run_program are strings of bytes,
// where a dash takes three places and not one. The byte form of the same dashes is covered by the
// ZIP code rows.
TEST_P(NearMissTest, NamesADashHandedOverAsOneCharacter)
{
    const TextCase& c = GetParam();
    Reason reason;
    // The return value says whether the text was recognised as a near miss, and the reason comes
    // back through the second argument. ASSERT ends the test on false, since there would be no
    // reason worth comparing.
    ASSERT_TRUE(near_miss_of_option(argument_of(c.text), reason));
    EXPECT_EQ(reason.view(), c.expected);
}

// The words are in capitals because that is how the tail is read, while the reasons give the
// option in small letters. What follows the option in the offered command depends on the option:
// DATA for --imb, FILE for --scan and nothing for --help. One em dash and two en dashes lead to
// the same form of advice, with the dash named by its kind.
INSTANTIATE_TEST_SUITE_P(
    Dashes, NearMissTest,
    ::testing::Values(TextCase{"em_dash_imb", U"\u2014IMB 0",
                               "the option is --imb, with two hyphens, not an em dash (\u2014): "
                               "torvelin --imb DATA"},
                      TextCase{"en_dashes_scan", U"\u2013\u2013SCAN",
                               "the option is --scan, with two hyphens, not an en dash "
                               "(\u2013): torvelin --scan FILE"},
                      TextCase{"em_dash_help", U"\u2014HELP",
                               "the option is --help, with two hyphens, not an em dash "
                               "(\u2014): torvelin --help"}),
    test::NameOfRow());

// A --dpi typed after the file: where the name cannot be opened and ends with " --dpi N", the
// reason says where it goes.
class ScanRefusalTest : public ::testing::TestWithParam<MessageCase> {};

// Unlike a refused ZIP code, a file that cannot be opened ends with status 2 and an empty standard
// output, with no usage screen. One comparison covers the reason and the hint after it, because
// both stand on the same line.
TEST_P(ScanRefusalTest, SaysThatDpiGoesBeforeTheFile)
{
    const MessageCase& c = GetParam();
    // What follows --scan is taken as one file name, blanks included, which is why the message
    // repeats --dpi 300 as part of the name. The hint belongs to a failed opening, since a file
    // may really bear such a name.
    const test::Capture capture = test::run_program(c.tail, 80, true);
    EXPECT_EQ(capture.exit_status, 2);
    EXPECT_EQ(capture.output, "");
    EXPECT_EQ(capture.errors, c.message + "\n");
}

// The path must not exist, or the failure would be another one. "No such file or directory" is the
// system's own wording, so these rows depend on the platform's text. The limits are tried from
// both sides: 50 and 9600 get the hint, 49 and 9601 don't. The offered command repeats the number
// typed but writes --dpi in small letters, even for --DPI.
INSTANTIATE_TEST_SUITE_P(
    DpiAfterFile, ScanRefusalTest,
    ::testing::Values(
        MessageCase{"dpi_after_file", "--scan /nonexistent/labels.png --dpi 300",
                    "torvelin: --scan: cannot open /nonexistent/labels.png --dpi 300: No such "
                    "file or directory; --dpi goes before the file: torvelin --scan --dpi 300 FILE",
                    "the name ends with --dpi and a resolution"},
        MessageCase{"dpi_upper_case_most", "--scan /nonexistent/labels.png --DPI 9600",
                    "torvelin: --scan: cannot open /nonexistent/labels.png --DPI 9600: No such "
                    "file or directory; --dpi goes before the file: torvelin --scan --dpi 9600 "
                    "FILE",
                    "in any case, the most that --dpi takes"},
        // Only a resolution that --dpi takes is offered, 50 to 9600: the command offered is
        // never refused in turn.
        MessageCase{"dpi_beyond_most", "--scan /nonexistent/labels.png --dpi 9601",
                    "torvelin: --scan: cannot open /nonexistent/labels.png --dpi 9601: No such "
                    "file or directory",
                    "more than --dpi takes: not offered"},
        MessageCase{"dpi_least", "--scan /nonexistent/labels.png --dpi 50",
                    "torvelin: --scan: cannot open /nonexistent/labels.png --dpi 50: No such file "
                    "or directory; --dpi goes before the file: torvelin --scan --dpi 50 FILE",
                    "the least that --dpi takes"},
        MessageCase{"dpi_below_least", "--scan /nonexistent/labels.png --dpi 49",
                    "torvelin: --scan: cannot open /nonexistent/labels.png --dpi 49: No such file "
                    "or directory",
                    "less than --dpi takes: not offered"},
        MessageCase{"no_dpi", "--scan /nonexistent/labels.png",
                    "torvelin: --scan: cannot open /nonexistent/labels.png: No such file or "
                    "directory",
                    "no --dpi: the reason alone"},
        MessageCase{"dpi_inside_a_word", "--scan /nonexistent/x--dpi 300",
                    "torvelin: --scan: cannot open /nonexistent/x--dpi 300: No such file or "
                    "directory",
                    "--dpi not a word of its own"},
        MessageCase{"dpi_number_too_long", "--scan /nonexistent/x.png --dpi 123456",
                    "torvelin: --scan: cannot open /nonexistent/x.png --dpi 123456: No such file "
                    "or directory",
                    "a number no resolution has"}),
    test::NameOfRow());

class CharacterNameTest : public ::testing::TestWithParam<TextCase> {};

// Asks for the name of one character at a time. Those that look like a hyphen, a blank or a digit,
// or show nothing, are named in words, because the character printed alone would tell the reader
// little. Others, such as é and the mailbox, are quoted as they are.
TEST_P(CharacterNameTest, NamesTheCharactersPeopleTypeUnawares)
{
    const TextCase& c = GetParam();
    // Four digits and the row's one character make five, the length of a ZIP code, so the count
    // raises no objection and the check gets to character 5. A row of two characters would make
    // six and end in another reason.
    const ArgumentText text = argument_of(U"1234" + c.text);
    // The verdict of argument_is_acceptable goes in together with the text it was made from; with
    // any other text the position in the reason would point at the wrong character.
    EXPECT_EQ(zip_reason(text, argument_is_acceptable(text)).view(),
              "character 5 must be a digit; this one is " + c.expected);
}

// Characters as the platforms that hand over whole characters (Windows, the page) name them.
INSTANTIATE_TEST_SUITE_P(
    Reasons, CharacterNameTest,
    ::testing::Values(TextCase{"no_break_space", U"\u00A0", "a no-break space"},
                      TextCase{"en_dash", U"\u2013", "an en dash (–)"},
                      TextCase{"em_dash", U"\u2014", "an em dash (—)"},
                      TextCase{"unicode_hyphen", U"\u2010", "a Unicode hyphen (‐)"},
                      TextCase{"non_breaking_hyphen", U"\u2011", "a non-breaking hyphen (‑)"},
                      TextCase{"minus_sign", U"\u2212", "a minus sign (−)"},
                      TextCase{"wide_blank", U"\u3000", "a wide blank"},
                      TextCase{"byte_order_mark", U"\uFEFF", "a byte-order mark"},
                      TextCase{"fullwidth_digit", U"\uFF15",
                               "a fullwidth digit (５), not the digit 5"},
                      TextCase{"letter_e_acute", U"\u00E9", "\"é\""},
                      TextCase{"mailbox_emoji", U"\U0001F4EC", "\"📬\""},
                      TextCase{"control_character", U"\u0085", "the control character U+0085"}),
    test::NameOfRow());

// After a ZIP code, characters that show nothing, as the platforms that hand over whole
// characters see them.
class TrailingBlanksTest : public ::testing::TestWithParam<TextCase> {};

// A ZIP code and one no-break space have 6 characters, and a plain count would give the user a
// number that doesn't match what they see. The reason names what follows the ZIP code instead.
TEST_P(TrailingBlanksTest, NameWhatFollowsAZipCodeUnseen)
{
    const TextCase& c = GetParam();
    const ArgumentText text = argument_of(U"12345" + c.text);
    EXPECT_EQ(zip_reason(text, argument_is_acceptable(text)).view(), c.expected);
}

// One character is named, and several of one kind are counted, as in 2 blanks. A blank with a
// no-break space gets the general wording with the total. Blanks mixed with tabs are counted apart
// instead, as the row trailing_mixed of the byte tails shows.
INSTANTIATE_TEST_SUITE_P(
    Reasons, TrailingBlanksTest,
    ::testing::Values(TextCase{"no_break_space", U"\u00A0", "12345 has a no-break space after it"},
                      TextCase{"byte_order_mark", U"\uFEFF",
                               "12345 has a byte-order mark after it"},
                      TextCase{"blank_and_no_break_space", U" \u00A0",
                               "12345 has 2 characters that show nothing after it"},
                      TextCase{"two_blanks", U"  ", "12345 has 2 blanks after it"}),
    test::NameOfRow());

// Before a ZIP code the same: a byte-order mark that a spreadsheet's export leaves in front, a
// tab (a byte, named on every platform), and characters before a ZIP code of each form.
class LeadingBlanksTest : public ::testing::TestWithParam<TextCase> {};

// Here the row holds the whole text, not an addition to a fixed 12345, because the unseen
// character is tried before all three lengths of ZIP code: 5, 10 and 13 characters. The ZIP code
// quoted in the reason is the text without what precedes it.
TEST_P(LeadingBlanksTest, NameWhatPrecedesAZipCodeUnseen)
{
    const TextCase& c = GetParam();
    const ArgumentText text = argument_of(c.text);
    EXPECT_EQ(zip_reason(text, argument_is_acceptable(text)).view(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, LeadingBlanksTest,
    ::testing::Values(
        TextCase{"byte_order_mark_zip5", U"\uFEFF12345", "12345 has a byte-order mark before it"},
        TextCase{"no_break_space_zip9", U"\u00A012345-6789",
                 "12345-6789 has a no-break space before it"},
        TextCase{"tab_zip13", U"\t12345-6789 00", "12345-6789 00 has a tab before it"},
        TextCase{"byte_order_mark_and_tab", U"\uFEFF\t12345",
                 "12345 has 2 characters that show nothing before it"},
        TextCase{"byte_order_mark_before_4_digits", U"\uFEFF1234",
                 "character 1 must be a digit; this one is a byte-order mark"}),
    test::NameOfRow());

// The +4 cell of an address file, which the page joins to a 5-digit ZIP code: its reason is
// about the cell, never about the joined text that the user never typed.
class Plus4CellTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(Plus4CellTest, SaysWhyAPlus4CellIsNone)
{
    const TextCase& c = GetParam();
    postnet::Plus4Cell cell;
    for (const char32_t character : c.text) {
        // The cell takes the characters as they are, without the conversion that argument_of makes
        // for the program's tail.
        cell.push_back(character);
    }
    // For a usable +4 the reason is empty text, so one comparison serves good and refused cells
    // alike.
    EXPECT_EQ(postnet::plus4_reason(cell).view(), c.expected);
}

// A character that is no digit is reported before the count: 6789 with a blank after it has 5
// characters, and the reason names character 5, not a number of digits. The count is given when
// all are digits, as for 12 and 67890. 0000 is four digits like any other and gives no reason.
INSTANTIATE_TEST_SUITE_P(
    Reasons, Plus4CellTest,
    ::testing::Values(
        TextCase{"four_digits", U"6789", ""}, TextCase{"four_zeros", U"0000", ""},
        TextCase{"two_digits", U"12", "the +4 cell has 2 digits: a +4 has 4 (6789)"},
        TextCase{"one_digit", U"1", "the +4 cell has 1 digit: a +4 has 4 (6789)"},
        TextCase{"three_digits", U"678", "the +4 cell has 3 digits: a +4 has 4 (6789)"},
        TextCase{"five_digits", U"67890", "the +4 cell has 5 digits: a +4 has 4 (6789)"},
        TextCase{"letter", U"67a9",
                 "the +4 cell must be 4 digits (6789); its character 3 is the letter a"},
        TextCase{"blank_after", U"6789 ",
                 "the +4 cell must be 4 digits (6789); its character 5 is a blank"},
        TextCase{"en_dash", U"6\u2013789",
                 "the +4 cell must be 4 digits (6789); its character 2 is an en dash (–)"}),
    test::NameOfRow());

struct FieldReasonCase {
    std::string name;
    imb::Field field;
    std::string text;
    // The mailer ID's length, 6 or 9, from which the serial number's length follows, as the two
    // together have 15 digits: 9 go with 6, and 6 go with 9. The two serial number rows try both
    // values; the other rows give 6.
    std::size_t mailer_id_digits;
    std::string reason;
};

void PrintTo(const FieldReasonCase& c, std::ostream* out)
{
    *out << imb::field_name(c.field) << " '" << c.text << "'";
}

class FieldReasonTest : public ::testing::TestWithParam<FieldReasonCase> {};

// Two calls are tested as one: check_field finds what is wrong and field_reason words it. A wrong
// sentence may come from either, so look at the verdict first.
TEST_P(FieldReasonTest, SaysWhyAFieldIsRefused)
{
    const FieldReasonCase& c = GetParam();
    EXPECT_EQ(field_reason(imb::check_field(c.field, c.text, c.mailer_id_digits)).view(), c.reason);
}

// A mailer ID's length is tied to its first digit, and the rows break that in different ways:
// 912345 has a length that exists but not for a 9, while 9123456 has a length that no mailer ID
// has. The routing code's reason ends with the ZIP code's own words for 1234, so a change to those
// words touches this row and lost_leading_zero together.
INSTANTIATE_TEST_SUITE_P(
    Reasons, FieldReasonTest,
    ::testing::Values(
        FieldReasonCase{"barcode_id_letter", imb::Field::barcode_id, "0x", 6,
                        "character 2 of the barcode identifier must be a digit; this one is the "
                        "letter x"},
        FieldReasonCase{"barcode_id_second_digit_8", imb::Field::barcode_id, "08", 6,
                        "the barcode identifier's second digit must be 0 to 4; this one is 8"},
        FieldReasonCase{"service_type_1_digit", imb::Field::service_type, "7", 6,
                        "the service type identifier has 3 digits; this one has 1"},
        FieldReasonCase{"mailer_id_5_digits", imb::Field::mailer_id, "12345", 6,
                        "the mailer ID has 6 digits when it starts with 0 to 8; this one has 5"},
        FieldReasonCase{"mailer_id_7_digits_from_9", imb::Field::mailer_id, "9123456", 6,
                        "the mailer ID has 9 digits when it starts with 9; this one has 7"},
        FieldReasonCase{"mailer_id_6_digits_from_9", imb::Field::mailer_id, "912345", 6,
                        "a mailer ID that starts with 9 has 9 digits; this one has 6"},
        FieldReasonCase{"mailer_id_9_digits_from_8", imb::Field::mailer_id, "812345678", 6,
                        "a 9-digit mailer ID starts with 9; one that starts with 0 to 8 has 6 "
                        "digits"},
        FieldReasonCase{"serial_number_with_6_digit_mailer_id", imb::Field::serial_number, "12345",
                        6,
                        "the serial number has 9 digits with a 6-digit mailer ID; this one has 5"},
        FieldReasonCase{"serial_number_with_9_digit_mailer_id", imb::Field::serial_number, "12345",
                        9,
                        "the serial number has 6 digits with a 9-digit mailer ID; this one has 5"},
        FieldReasonCase{"routing_code_4_digits", imb::Field::routing_code, "1234", 6,
                        "the routing code must be empty or a ZIP code: 4 digits: a ZIP code that "
                        "lost its leading zero? Try 01234"}),
    test::NameOfRow());

// The screen for accepted data, written by hand from the published letters (B-3200 Appendix C,
// example 4). At 50 columns nothing changes: its longest piece that the fit rule could move
// ends at column 48, and the string and the rows are one piece each, wrapped by the terminal.
TEST(ImbScreen, IsTheGoldenScreenAt80And50Columns)
{
    // One stored screen serves all six runs, two widths by three tails, so a change to the layout
    // has to be made in that file too.
    const std::string expected = test::golden("imb_01234567094987654321_01234567891.out");
    for (const std::size_t width : {80U, 50U}) {
        // Three spellings of one barcode: the routing code alone set apart, every field set apart,
        // and hyphens before and inside the routing code, with the option in capitals and blanks
        // around the whole. They must give the same screen, so no trace of how the data was typed
        // may reach it.
        for (const std::string tail : {"--imb 01234567094987654321 01234567891",
                                       "--imb 01 234 567094 987654321 01234 5678 91",
                                       "  --IMB   01234567094987654321-01234-5678-91  "}) {
            const test::Capture capture = test::run_program(tail, width);
            // The width and the tail go into the failure message because this is a plain TEST,
            // without a row that GoogleTest would print.
            EXPECT_EQ(capture.output, expected) << width << " columns, tail '" << tail << "'";
            EXPECT_EQ(capture.errors, "");
            EXPECT_EQ(capture.exit_status, 0);
        }
    }
}

}  // namespace
}  // namespace torvelin
