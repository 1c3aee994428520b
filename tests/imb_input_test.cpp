// The --imb option and its data: which program a tail names, the data's rules in their order,
// the human-readable form, and each field checked on its own.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <string_view>

#include "command.hpp"
#include "imb/imb.hpp"
#include "imb/input.hpp"
#include "record.hpp"
#include "support/capture.hpp"
#include "support/case_names.hpp"

namespace torvelin::imb {
namespace {

// Twenty digits that split 01 234 567094 987654321: a 6-digit mailer ID, since it starts with 5,
// and so a 9-digit serial number. The rows below that append to it count on its length: the first
// character after it is at position 21, and a routing code of 5, 9 or 11 digits brings the total
// to 25, 29 or 31.
const std::string TRACKING = "01234567094987654321";

// One row of the data table: a whole command tail and what reading it must give. The rows use
// designated initializers, which must follow the order of the members, so moving a member here
// means reordering the rows too.
struct DataCase {
    std::string name;
    std::string tail;
    Refusal refusal;
    // Counted from 1 at the first character of the data, with separators included and the blanks
    // before the data left out. Where a separator is missing it is the character standing in its
    // place: in "01 234 567094987654321" the mailer ID ends at 13, so the 9 at 14 is named. It
    // stays 0 for accepted data, for no data and for a wrong digit count, where no single
    // character is at fault.
    std::size_t position = 0;
    // Digits alone, without separators: "01234567094987654321-01234-5678-91" counts 20 + 5 + 4 + 2
    // = 31.
    std::size_t digit_count = 0;  // where the rule counts them
    std::string readable = "";    // for accepted data
    // The reason for the row, shown in a failure's message and not compared with anything.
    std::string why;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DataCase. Without it a failing row would be printed as the raw bytes of the struct instead of
// its tail and reason.
void PrintTo(const DataCase& c, std::ostream* out)
{
    *out << "tail '" << c.tail << "': " << c.why;
}

// Holds no state of its own; it gives the test GetParam(), and its name ties the TEST_P to the
// table that instantiates it.
class DataTest : public ::testing::TestWithParam<DataCase> {};

// Takes each row through the whole path from command tail to record, so it covers the recognition
// of the option as well as the rules for the data. Just one refusal is compared per row, which is
// why a row that breaks two rules shows which of them is checked first.
TEST_P(DataTest, AcceptsOrNamesTheFirstRuleBroken)
{
    const DataCase& c = GetParam();
    // read_command takes no argument and works on the tail set here, so this call has to come
    // first. Each row sets its own tail, and none depends on the row before it.
    test::set_command_tail(c.tail);
    const Record record = read_command();
    // The checks below read record.imb, so a tail taken for another symbology ends the test here
    // instead of adding mismatches that hide the real cause.
    ASSERT_EQ(record.symbology, Symbology::imb);
    const Acceptance& found = record.imb.acceptance;
    // Compared by name so that a failure shows words rather than the numbers of two enumerators.
    EXPECT_EQ(refusal_name(found.refusal), refusal_name(c.refusal));
    // Checked for every row, so rows that give no position also require that the reader left it at
    // 0.
    EXPECT_EQ(found.position, c.position);
    // Rows refused by another rule leave digit_count at 0 without claiming that it is 0: the row
    // "letter" has 19 digits before its X, and what the reader stores for it is left open.
    if (c.refusal == Refusal::none || c.refusal == Refusal::wrong_digit_count) {
        EXPECT_EQ(found.digit_count, c.digit_count);
    }
    // The readable form is built from the parsed input, so it is asked for just when the data was
    // accepted. It puts blanks between all parts, whatever the tail used: "-01234-5678-91" comes
    // back as " 01234 5678 91".
    if (c.refusal == Refusal::none) {
        EXPECT_EQ(human_readable(record.imb.input).view(), c.readable);
    }
}

using enum Refusal;

// The rows follow the order of the rules, and those for a later rule keep to the earlier ones, so
// that the refusal can come from the rule meant: the rows of rule 5 all have 20, 25, 29 or 31
// digits. Rows that break two rules fix the order. "01--234x" is refused for the x at 8, not the
// second hyphen at 4, and "1 9234567094987654321" for its blank, not for the second digit 9. A new
// row needs a unique name of letters, digits and underscores, as GoogleTest makes it part of the
// test's name.
INSTANTIATE_TEST_SUITE_P(
    Rules, DataTest,
    ::testing::Values(
        // The three ways of writing the same input, and the four routing lengths.
        DataCase{.name = "two_words",
                 .tail = "--imb " + TRACKING + " 01234567891",
                 .refusal = none,
                 .digit_count = 31,
                 .readable = "01 234 567094 987654321 01234 5678 91",
                 .why = "tracking code and routing code"},
        DataCase{.name = "hyphens",
                 .tail = "--imb " + TRACKING + "-01234-5678-91",
                 .refusal = none,
                 .digit_count = 31,
                 .readable = "01 234 567094 987654321 01234 5678 91",
                 .why = "hyphens between the parts"},
        DataCase{.name = "human_readable",
                 .tail = "--imb 01 234 567094 987654321 01234 5678 91",
                 .refusal = none,
                 .digit_count = 31,
                 .readable = "01 234 567094 987654321 01234 5678 91",
                 .why = "the form printed under a code"},
        DataCase{.name = "blanks_around_upper_case",
                 .tail = "   --IMB    " + TRACKING + "   ",
                 .refusal = none,
                 .digit_count = 20,
                 .readable = "01 234 567094 987654321",
                 .why = "blanks before and after are skipped; the option in any case"},
        DataCase{.name = "typed_zip_after_tracking",
                 .tail = "--imb " + TRACKING + "-01234-5678 91",
                 .refusal = none,
                 .digit_count = 31,
                 .readable = "01 234 567094 987654321 01234 5678 91",
                 .why = "the routing code typed as a ZIP code, after a hyphen"},
        DataCase{.name = "typed_zip4_after_blank",
                 .tail = "--imb " + TRACKING + " 01234-5678",
                 .refusal = none,
                 .digit_count = 29,
                 .readable = "01 234 567094 987654321 01234 5678",
                 .why = "a ZIP+4 typed after a blank"},
        DataCase{.name = "human_readable_nine_digit_mailer_id",
                 .tail = "--imb 00 270 912345678 123456 12345",
                 .refusal = none,
                 .digit_count = 25,
                 .readable = "00 270 912345678 123456 12345",
                 .why = "the mailer ID ends after 9 digits when it starts with 9"},
        DataCase{.name = "routing_zip",
                 .tail = "--imb " + TRACKING + "01234",
                 .refusal = none,
                 .digit_count = 25,
                 .readable = "01 234 567094 987654321 01234",
                 .why = "25 digits"},
        DataCase{.name = "routing_zip4",
                 .tail = "--imb " + TRACKING + "012345678",
                 .refusal = none,
                 .digit_count = 29,
                 .readable = "01 234 567094 987654321 01234 5678",
                 .why = "29 digits"},
        DataCase{.name = "nine_digit_mailer_id",
                 .tail = "--imb 00270912345678123456",
                 .refusal = none,
                 .digit_count = 20,
                 .readable = "00 270 912345678 123456",
                 .why = "a mailer ID starting with 9 has 9 digits, its serial 6"},
        DataCase{.name = "six_digit_mailer_id",
                 .tail = "--imb 00270812345678123456",
                 .refusal = none,
                 .digit_count = 20,
                 .readable = "00 270 812345 678123456",
                 .why = "beside it, a 6-digit mailer ID and a 9-digit serial"},
        DataCase{.name = "barcode_id_94",
                 .tail = "--imb 94999999999999999999 99999999999",
                 .refusal = none,
                 .digit_count = 31,
                 .readable = "94 999 999999999 999999 99999 9999 99",
                 .why = "the largest value"},
        // 1: nothing after the option.
        DataCase{.name = "no_data", .tail = "--imb", .refusal = no_data, .why = "the option alone"},
        DataCase{.name = "only_blanks",
                 .tail = "--imb    ",
                 .refusal = no_data,
                 .why = "blanks are no data"},
        // 2: a character that is neither a digit nor a separator, before any other rule.
        DataCase{.name = "letter",
                 .tail = "--imb 0123456709498765432X",
                 .refusal = not_a_digit,
                 .position = 20,
                 .why = "a letter"},
        DataCase{.name = "tab",
                 .tail = "--imb 01234567094987654321\t01234",
                 .refusal = not_a_digit,
                 .position = 21,
                 .why = "a tab is no separator"},
        DataCase{.name = "carriage_return",
                 .tail = "--imb " + TRACKING + "\r99",
                 .refusal = not_a_digit,
                 .position = 21,
                 .why = "data does not end at a carriage return, as a ZIP code's text does"},
        DataCase{.name = "letter_after_double_separator",
                 .tail = "--imb 01--234x",
                 .refusal = not_a_digit,
                 .position = 8,
                 .why = "rule 2 comes before rule 3, wherever each breaks"},
        DataCase{.name = "outside_ascii",
                 .tail = "--imb 0123\xE2\x80\x93",
                 .refusal = not_a_digit,
                 .position = 5,
                 .why = "a byte outside ASCII"},
        // 3: separators.
        DataCase{.name = "hyphen_first",
                 .tail = "--imb -" + TRACKING,
                 .refusal = separator_at_start,
                 .position = 1,
                 .why = "blanks in front are skipped; a hyphen is not"},
        DataCase{.name = "two_blanks",
                 .tail = "--imb " + TRACKING + "  01234",
                 .refusal = separators_together,
                 .position = 22,
                 .why = "the second blank"},
        DataCase{.name = "blank_and_hyphen",
                 .tail = "--imb " + TRACKING + " -01234",
                 .refusal = separators_together,
                 .position = 22,
                 .why = "a blank then a hyphen"},
        DataCase{.name = "hyphen_last",
                 .tail = "--imb " + TRACKING + "-  ",
                 .refusal = separator_at_end,
                 .position = 21,
                 .why = "blanks after it are skipped; the hyphen is not"},
        // 4: the number of digits, in pairs around each accepted count.
        DataCase{.name = "digits_19",
                 .tail = "--imb 0123456709498765432",
                 .refusal = wrong_digit_count,
                 .digit_count = 19,
                 .why = "one short of a tracking code"},
        DataCase{.name = "digits_21",
                 .tail = "--imb " + TRACKING + "0",
                 .refusal = wrong_digit_count,
                 .digit_count = 21,
                 .why = "one over"},
        DataCase{.name = "digits_24",
                 .tail = "--imb " + TRACKING + "0123",
                 .refusal = wrong_digit_count,
                 .digit_count = 24,
                 .why = "a ZIP code short of a digit"},
        DataCase{.name = "digits_26",
                 .tail = "--imb " + TRACKING + "012345",
                 .refusal = wrong_digit_count,
                 .digit_count = 26,
                 .why = "a ZIP code and one digit"},
        DataCase{.name = "digits_28",
                 .tail = "--imb " + TRACKING + "01234567",
                 .refusal = wrong_digit_count,
                 .digit_count = 28,
                 .why = "ZIP+4 short of a digit"},
        DataCase{.name = "digits_30",
                 .tail = "--imb " + TRACKING + "0123456789",
                 .refusal = wrong_digit_count,
                 .digit_count = 30,
                 .why = "between ZIP+4 and the delivery point"},
        DataCase{.name = "digits_32",
                 .tail = "--imb " + TRACKING + "012345678901",
                 .refusal = wrong_digit_count,
                 .digit_count = 32,
                 .why = "one over the longest"},
        DataCase{.name = "digits_70000",
                 .tail = "--imb " + std::string(70000, '1'),
                 .refusal = wrong_digit_count,
                 .digit_count = 70000,
                 .why = "counted past anything kept"},
        // 5: separators only where two fields meet, in one of the forms.
        DataCase{.name = "hyphen_inside_routing_code",
                 .tail = "--imb 0027012345600000000123-12345-6789",
                 .refusal = separator_inside_field,
                 .position = 23,
                 .why = "a 22-digit tracking code would move two digits into the routing code"},
        DataCase{.name = "hyphen_inside_zip",
                 .tail = "--imb 002701234560000000012-1234",
                 .refusal = separator_inside_field,
                 .position = 22,
                 .why = "21 digits, then a hyphen"},
        DataCase{.name = "hyphen_inside_serial_number",
                 .tail = "--imb 0123456709498765432-1",
                 .refusal = separator_inside_field,
                 .position = 20,
                 .why = "one digit short of the tracking code's end"},
        DataCase{.name = "blank_inside_nine_digit_mailer_id",
                 .tail = "--imb 00 270 912345 678123456",
                 .refusal = separator_inside_field,
                 .position = 14,
                 .why = "after 6 digits of a mailer ID that starts with 9"},
        DataCase{.name = "blank_inside_barcode_id",
                 .tail = "--imb 1 9234567094987654321",
                 .refusal = separator_inside_field,
                 .position = 2,
                 .why = "before the barcode identifier's second digit is checked"},
        DataCase{.name = "some_fields_apart",
                 .tail = "--imb 01 234 567094987654321",
                 .refusal = separator_out_of_form,
                 .position = 14,
                 .why = "the readable form breaks where the serial number's blank is missing"},
        DataCase{.name = "readable_delivery_point_run_on",
                 .tail = "--imb 00 270 123456 789012345 12345 678901",
                 .refusal = separator_out_of_form,
                 .position = 35,
                 .why = "every blank stands where it should; the delivery point's is missing"},
        DataCase{.name = "readable_first_blank_missing",
                 .tail = "--imb 01234 567094 987654321",
                 .refusal = separator_out_of_form,
                 .position = 3,
                 .why = "blanks at two of its three meetings: the readable form, which breaks "
                        "where the first blank is missing"},
        DataCase{.name = "run_together_then_apart",
                 .tail = "--imb 01234567094 987654321",
                 .refusal = separator_out_of_form,
                 .position = 12,
                 .why = "a blank at one of its three meetings: data that starts run together "
                        "breaks at its first blank"},
        DataCase{.name = "readable_blanks_missing_before_routing",
                 .tail = "--imb 01234 567094 987654321 01234",
                 .refusal = separator_out_of_form,
                 .position = 3,
                 .why = "blanks at three of its four meetings"},
        DataCase{.name = "run_together_then_apart_halfway",
                 .tail = "--imb 01234 567094987654321 01234",
                 .refusal = separator_out_of_form,
                 .position = 6,
                 .why = "blanks at two of its four meetings: not more than not"},
        DataCase{.name = "hyphen_in_readable_form",
                 .tail = "--imb 01 234-567094 987654321",
                 .refusal = separator_out_of_form,
                 .position = 7,
                 .why = "the readable form has blanks alone"},
        DataCase{.name = "routing_parts_apart_by_blanks",
                 .tail = "--imb " + TRACKING + " 01234 5678 91",
                 .refusal = separator_out_of_form,
                 .position = 27,
                 .why = "after the tracking code the routing code is typed as a ZIP code"},
        DataCase{.name = "plus_4_apart_alone",
                 .tail = "--imb " + TRACKING + "01234-5678",
                 .refusal = separator_out_of_form,
                 .position = 26,
                 .why = "a typed ZIP code stands apart from the tracking code"},
        DataCase{.name = "delivery_point_run_on",
                 .tail = "--imb " + TRACKING + "-01234-567891",
                 .refusal = separator_out_of_form,
                 .position = 27,
                 .why = "12345-678991 is no typed form of a ZIP code"},
        DataCase{.name = "delivery_point_apart_alone",
                 .tail = "--imb " + TRACKING + "-012345678 91",
                 .refusal = separator_out_of_form,
                 .position = 31,
                 .why = "a delivery point apart needs the +4 apart"},
        // 6: the barcode identifier's second digit, 4 accepted above, 5 refused.
        DataCase{.name = "barcode_id_05",
                 .tail = "--imb 05234567094987654321",
                 .refusal = barcode_id_out_of_range,
                 .position = 2,
                 .why = "second digit 5"},
        DataCase{.name = "barcode_id_19_readable",
                 .tail = "--imb 19 234 567094 987654321",
                 .refusal = barcode_id_out_of_range,
                 .position = 2,
                 .why = "after the separators' rule"}),
    test::NameOfRow());

// The accepted side of the boundary whose refused side is the row barcode_id_05. A plain TEST is
// registered under DataTest itself, while the table's rows run as Rules/DataTest, so a test filter
// has to allow for both.
TEST(DataTest, AcceptsBarcodeIdentifierSecondDigit4)
{
    // Differs from the tail of barcode_id_05 in the second digit alone, so nothing but that digit
    // can explain the different result.
    test::set_command_tail("--imb 04234567094987654321");
    // The acceptance is tested as a truth value here, which is true when no rule refused the data.
    EXPECT_TRUE(read_command().imb.acceptance);
}

// One row of the option table. There is no reason text, as the row's name already says what is
// special about the tail.
struct OptionCase {
    std::string name;
    std::string tail;
    // postnet is what every tail without the option gives, the empty one included; it does not
    // mean that the tail holds a usable ZIP code.
    Symbology symbology;  // what the tail names
};

// Quotes the tail so that blanks before the option, or an empty tail, can be seen in a failure's
// message. Like the other PrintTo functions it must share a namespace with its type.
void PrintTo(const OptionCase& c, std::ostream* out)
{
    *out << "tail '" << c.tail << "'";
}

class OptionTest : public ::testing::TestWithParam<OptionCase> {};

// Looks at the symbology and not at the acceptance, so the data may be too short to encode: "--Imb
// 0" has a single digit and still names the Intelligent Mail barcode. A near miss such as
// "--imb0123" is not reported as a faulty option but read as postnet.
TEST_P(OptionTest, IsTheWholeWordOnly)
{
    const OptionCase& c = GetParam();
    test::set_command_tail(c.tail);
    EXPECT_EQ(read_command().symbology, c.symbology);
}

// Only the word --imb, followed by a blank or the end, names the Intelligent Mail barcode.
INSTANTIATE_TEST_SUITE_P(
    Words, OptionTest,
    ::testing::Values(OptionCase{"option_alone", "--imb", Symbology::imb},
                      OptionCase{"mixed_case", "--Imb 0", Symbology::imb},
                      OptionCase{"blanks_before", "  --imb 0", Symbology::imb},
                      OptionCase{"digits_run_on", "--imb0123", Symbology::postnet},
                      OptionCase{"tab_after", "--imb\t0123", Symbology::postnet},
                      OptionCase{"shorter_word", "--im", Symbology::postnet},
                      OptionCase{"one_hyphen", "-imb 0", Symbology::postnet},
                      OptionCase{"text_before", "x--imb 0", Symbology::postnet},
                      OptionCase{"zip_code", "12345", Symbology::postnet},
                      OptionCase{"empty", "", Symbology::postnet}),
    test::NameOfRow());

// One row of the field table: a single field's text as typed, with the refusal expected for it.
// The members' order matters here too, because the rows use designated initializers.
struct FieldCase {
    std::string name;
    Field field;
    std::string text;
    FieldRefusal refusal;
    // The mailer ID's length that the serial number is checked against, as the two together must
    // have 15 digits: 6 asks for 9 more, 9 asks for 6 more. The rows for the other fields leave it
    // at 6.
    std::size_t mailer_id_digits = 6;
    std::string why;
};

// Names the field as well as the text, since the same text can be right for one field and wrong
// for another: an empty routing code is accepted, an empty mailer ID is not.
void PrintTo(const FieldCase& c, std::ostream* out)
{
    *out << field_name(c.field) << " '" << c.text << "': " << c.why;
}

class FieldTest : public ::testing::TestWithParam<FieldCase> {};

// Calls check_field directly, with no command tail and no record, so a row depends on nothing but
// its own text and the mailer ID's length. This is the check without its neighbours that lets a
// form give a reason for each field.
TEST_P(FieldTest, ChecksTheFieldOnItsOwn)
{
    const FieldCase& c = GetParam();
    const FieldCheck check = check_field(c.field, c.text, c.mailer_id_digits);
    // The names are compared, as for the data's refusals, to get a readable failure.
    EXPECT_EQ(field_refusal_name(check.refusal), field_refusal_name(c.refusal));
}

using enum Field;
using R = FieldRefusal;

// The refusals are written with R:: because Refusal's enumerators are already in this scope, and
// both enumerations have none and not_a_digit; a second using enum for FieldRefusal would clash.
// The mailer ID rows stand in pairs on both sides of the first digit 9: 899999 passes and 900000
// does not with 6 digits, while 900000000 passes and 899999999 does not with 9. "0A" has the right
// length, so its letter is the one thing to refuse.
INSTANTIATE_TEST_SUITE_P(
    Fields, FieldTest,
    ::testing::Values(FieldCase{.name = "barcode_id_04",
                                .field = barcode_id,
                                .text = "04",
                                .refusal = R::none,
                                .why = "second digit 4"},
                      FieldCase{.name = "barcode_id_05",
                                .field = barcode_id,
                                .text = "05",
                                .refusal = R::barcode_id_second_digit,
                                .why = "second digit 5"},
                      FieldCase{.name = "barcode_id_0",
                                .field = barcode_id,
                                .text = "0",
                                .refusal = R::wrong_length,
                                .why = "one digit"},
                      FieldCase{.name = "barcode_id_letter",
                                .field = barcode_id,
                                .text = "0A",
                                .refusal = R::not_a_digit,
                                .why = "a letter"},
                      FieldCase{.name = "service_type_270",
                                .field = service_type,
                                .text = "270",
                                .refusal = R::none,
                                .why = "three digits"},
                      FieldCase{.name = "service_type_27",
                                .field = service_type,
                                .text = "27",
                                .refusal = R::wrong_length,
                                .why = "two digits"},
                      FieldCase{.name = "mailer_id_899999",
                                .field = mailer_id,
                                .text = "899999",
                                .refusal = R::none,
                                .why = "the largest 6-digit ID"},
                      FieldCase{.name = "mailer_id_900000",
                                .field = mailer_id,
                                .text = "900000",
                                .refusal = R::six_digit_mailer_id_starts_with_9,
                                .why = "9 starts a 9-digit ID"},
                      FieldCase{.name = "mailer_id_900000000",
                                .field = mailer_id,
                                .text = "900000000",
                                .refusal = R::none,
                                .why = "the smallest 9-digit ID"},
                      FieldCase{.name = "mailer_id_899999999",
                                .field = mailer_id,
                                .text = "899999999",
                                .refusal = R::nine_digit_mailer_id_starts_below_9,
                                .why = "9 digits below 9"},
                      FieldCase{.name = "mailer_id_7_digits",
                                .field = mailer_id,
                                .text = "1234567",
                                .refusal = R::wrong_length,
                                .why = "neither length"},
                      FieldCase{.name = "mailer_id_empty",
                                .field = mailer_id,
                                .text = "",
                                .refusal = R::wrong_length,
                                .why = "nothing typed"},
                      FieldCase{.name = "serial_9_after_6",
                                .field = serial_number,
                                .text = "123456789",
                                .refusal = R::none,
                                .mailer_id_digits = 6,
                                .why = "15 digits together"},
                      FieldCase{.name = "serial_6_after_6",
                                .field = serial_number,
                                .text = "123456",
                                .refusal = R::wrong_length,
                                .mailer_id_digits = 6,
                                .why = "too short for it"},
                      FieldCase{.name = "serial_6_after_9",
                                .field = serial_number,
                                .text = "123456",
                                .refusal = R::none,
                                .mailer_id_digits = 9,
                                .why = "15 digits together"},
                      FieldCase{.name = "routing_empty",
                                .field = routing_code,
                                .text = "",
                                .refusal = R::none,
                                .why = "no routing code"},
                      FieldCase{.name = "routing_zip4_delivery",
                                .field = routing_code,
                                .text = "12345-6789 00",
                                .refusal = R::none,
                                .why = "a ZIP code in its longest typed form"},
                      FieldCase{.name = "routing_1234",
                                .field = routing_code,
                                .text = "1234",
                                .refusal = R::not_a_zip_code,
                                .why = "no ZIP code"}),
    test::NameOfRow());

// The width is what the mailer ID leaves of 15 digits: 9 after a 6-digit ID and 6 after a 9-digit
// one. The first digit decides between them, so the pair 899999 and 900000000 tests the step from
// 8 to 9.
TEST(SerialWidth, FollowsTheMailerIdsFirstDigit)
{
    EXPECT_EQ(serial_width("123456"), 9U);
    EXPECT_EQ(serial_width("899999"), 9U);
    EXPECT_EQ(serial_width("900000000"), 6U);
    // With no first digit there is nothing to choose a width by, and 0 says so. Code that uses the
    // width has to expect 0 beside 6 and 9.
    EXPECT_EQ(serial_width(""), 0U);
}

// One row for the fields of an accepted record. The rows give their values by position, not by
// name, so a new member has to go at the end or all rows must change.
struct FormCase {
    std::string name;
    std::string tail;
    // In the order of the Field enumeration: barcode identifier, service type, mailer ID, serial
    // number, routing code. A tail without a routing code expects an empty string in the last
    // place, not a missing entry.
    std::array<std::string, FIELDS> fields;  // as the form shows them
};

void PrintTo(const FormCase& c, std::ostream* out)
{
    *out << "tail '" << c.tail << "'";
}

class FormFieldsTest : public ::testing::TestWithParam<FormCase> {};

// Checks that accepted data is cut into the form's fields. The routing code is put into its typed
// form and not copied: "-012345678" in the tail gives "01234-5678", where the human-readable form
// would have a blank instead of the hyphen.
TEST_P(FormFieldsTest, HoldsTheFieldsAsTheFormShowsThem)
{
    const FormCase& c = GetParam();
    test::set_command_tail(c.tail);
    const Record record = read_command();
    // The fields are compared for accepted data alone, so a refused tail stops here instead of
    // failing once for each field.
    ASSERT_TRUE(record.accepted);
    for (std::size_t index = 0; index < FIELDS; ++index) {
        // The index serves both as the place in the array and as the Field value, so the two
        // orders must stay the same; otherwise a failure would name the wrong field.
        EXPECT_EQ(record.imb.fields[index].view(), c.fields[index])
            << field_name(static_cast<Field>(index));
    }
}

// The record's fields of accepted data, as the page's form shows them: the routing code in its
// typed form, whichever way the data was written (B-3200's example, and each routing length).
INSTANTIATE_TEST_SUITE_P(
    Record, FormFieldsTest,
    ::testing::Values(
        FormCase{"no_routing", "--imb " + TRACKING, {"01", "234", "567094", "987654321", ""}},
        FormCase{"routing_5",
                 "--imb " + TRACKING + " 01234",
                 {"01", "234", "567094", "987654321", "01234"}},
        FormCase{"routing_9_after_a_hyphen",
                 "--imb " + TRACKING + "-012345678",
                 {"01", "234", "567094", "987654321", "01234-5678"}},
        FormCase{"routing_11_readable",
                 "--imb 01 234 567094 987654321 01234 5678 91",
                 {"01", "234", "567094", "987654321", "01234-5678 91"}},
        FormCase{"nine_digit_mailer_id",
                 "--imb 01234912345678876543",
                 {"01", "234", "912345678", "876543", ""}}),
    test::NameOfRow());

// The page's five fields: each checked on its own with its reason, the serial number's width
// from the mailer ID, and accepted fields give the record that the same data gives.
TEST(Record, ChecksThePagesFieldsEachOnItsOwn)
{
    // Does what a form would do: puts the five texts into FieldText buffers in field order, has
    // them examined, and returns the record by value. Each call starts with its own buffers and
    // record, so nothing from the accepted fields can reach the refused ones below.
    const auto fields_of = [](std::array<std::string_view, FIELDS> texts) {
        std::array<FieldText, FIELDS> fields;
        for (std::size_t index = 0; index < FIELDS; ++index) {
            fields[index].append(texts[index]);
        }
        Record record;
        // The result comes back through the second argument: acceptance, refusal, font string, and
        // the reasons for the single fields.
        examine_fields(fields, record);
        return record;
    };
    // The routing code is typed with its hyphen and blank here but run together in the tail below.
    // Both stand for the same 31 digits, so both ways must lead to the same bars.
    const Record accepted = fields_of({"01", "234", "567094", "987654321", "01234-5678 91"});
    const std::string tail = "--imb " + TRACKING + " 01234567891";
    test::set_command_tail(tail);
    const Record data = read_command();
    // The comparisons below need this check: a refused record has an empty font string, and two
    // empty strings would match without proving anything.
    EXPECT_TRUE(accepted.accepted);
    EXPECT_EQ(accepted.font_string.view(), data.font_string.view());
    EXPECT_EQ(accepted.readable.view(), data.readable.view());
    // The mailer ID 567094 starts with 5, so 15 - 6 = 9 digits are left for the serial number.
    EXPECT_EQ(accepted.imb.serial_width, 9U);

    // Three of the five fields are wrong: the barcode identifier's second digit, a serial number
    // of 4 digits, and a routing code of 4. The service type and the mailer ID between them are
    // right, which shows that checking goes on after the first fault and blames just the fields at
    // fault.
    const Record refused = fields_of({"05", "234", "912345678", "1234", "1234"});
    EXPECT_FALSE(refused.accepted);
    EXPECT_TRUE(refused.font_string.view().empty());
    // The record has room for one refusal, and here it is that of the first faulty field in field
    // order; the other faults are found in field_reasons.
    EXPECT_EQ(refused.refusal, "barcode_id_second_digit");
    // The width is set although the record is refused, because it depends on the mailer ID alone:
    // 912345678 starts with 9, which leaves 15 - 9 = 6.
    EXPECT_EQ(refused.imb.serial_width, 6U);
    // field_reasons has the same order as the fields, so 0 is the barcode identifier. The text
    // quotes the digit found, the 5 of "05".
    EXPECT_EQ(refused.imb.field_reasons[0].view(),
              "the barcode identifier's second digit must be 0 to 4; this one is 5");
    // An empty reason means that the field itself was accepted, even though the record as a whole
    // was not.
    EXPECT_TRUE(refused.imb.field_reasons[1].view().empty());
    EXPECT_TRUE(refused.imb.field_reasons[2].view().empty());
    // The 6 in this text comes from the mailer ID in the neighbouring field: with a 6-digit ID the
    // same "1234" would be measured against 9.
    EXPECT_EQ(refused.imb.field_reasons[3].view(),
              "the serial number has 6 digits with a 9-digit mailer ID; this one has 4");
    // The reason carries a suggestion made from the typed text: four digits with a zero put in
    // front, 1234 to 01234. It is advice alone, as the field stays refused and its text is not
    // corrected.
    EXPECT_EQ(refused.imb.field_reasons[4].view(),
              "the routing code must be empty or a ZIP code: 4 digits: a ZIP code that lost its "
              "leading zero? Try 01234");
}

}  // namespace
}  // namespace torvelin::imb
