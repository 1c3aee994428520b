// Reading bar codes back: the Intelligent Mail barcode's letters to their digits (as given,
// upside down, mended), a POSTNET font string to its ZIP code, and the --read screen.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "imb/decoder.hpp"
#include "imb/encoder.hpp"
#include "postnet/decoder.hpp"
#include "support/capture.hpp"
#include "support/case_names.hpp"
#include "support/expected_screens.hpp"

namespace torvelin {
namespace {

using imb::Reading;

// All the tests below hand their text to the imb functions through this one conversion, so a case
// table can stay in plain strings.
imb::Letters letters_of(const std::string& text)
{
    return imb::Letters(text);
}

// Joins the encoder to the reader for the round trip. The copy into a std::string lets the letters
// outlive whatever encode returns.
std::string encoded(const std::string& tracking, const std::string& routing)
{
    return std::string(imb::encode(tracking, routing).view());
}

// Tracking and routing are strings, not numbers, because leading zeros and length carry meaning:
// an empty routing code and 00000 are different data and must come back different.
struct DataCase {
    std::string name;
    std::string tracking;
    std::string routing;
    std::string why;
};

// GoogleTest finds this overload through the namespace of DataCase and uses it in failure
// messages. Without it, a struct with no stream operator is printed as raw bytes.
void PrintTo(const DataCase& c, std::ostream* out)
{
    *out << c.tracking << " " << c.routing << ": " << c.why;
}

class RoundTripTest : public ::testing::TestWithParam<DataCase> {};

// Encoded, then read: the same digits, as the letters stand, and the same upside down.
TEST_P(RoundTripTest, ReadsTheEncodedDigitsBackEitherWayUp)
{
    const DataCase& c = GetParam();
    // Encodes once and reads the result twice. In the second pass upside_down reverses the letters
    // and swaps A with D, while T and F stay as they are.
    const imb::Letters letters = letters_of(encoded(c.tracking, c.routing));
    for (const bool turned : {false, true}) {
        // read_letters gets no hint about the direction. It has to find it out from the letters
        // alone and report it in upside_down, which is compared with turned below.
        const Reading reading = imb::read_letters(turned ? imb::upside_down(letters) : letters);
        // ASSERT leaves the test at once, since the digits and the corrections are worth comparing
        // only for a reading that succeeded.
        ASSERT_EQ(reading.outcome, Reading::Outcome::read);
        EXPECT_EQ(std::string(reading.input.digits()), c.tracking + c.routing);
        EXPECT_EQ(reading.upside_down, turned);
        // Undamaged letters have to be read exactly in both directions. A correction here would
        // mean that the reader mended letters that were right.
        EXPECT_EQ(reading.corrections, 0U);
    }
}

// The rows with zeros and nines sit where one routing length ends and the next begins. Each length
// has its own offset, so 99999 becomes 99,999 + 1 = 100,000 and 000000000 becomes 0 + 100,001. An
// offset wrong by one would bring digits back with the wrong length.
INSTANTIATE_TEST_SUITE_P(
    Data, RoundTripTest,
    ::testing::Values(
        DataCase{"no_routing", "01234567094987654321", "", "no routing code"},
        DataCase{"routing_5", "01234567094987654321", "01234", "a ZIP code"},
        DataCase{"routing_9", "01234567094987654321", "012345678", "a ZIP+4"},
        DataCase{"routing_11", "01234567094987654321", "01234567891", "with a delivery point"},
        DataCase{"six_digit_mailer_id", "00270123456000000001", "12345", "mailer ID 123456"},
        DataCase{"nine_digit_mailer_id", "00270912345678000001", "123456789",
                 "mailer ID 912345678, serial 000001"},
        DataCase{"zeros", "00000000000000000000", "", "the smallest value"},
        DataCase{"zeros_routing_5", "00000000000000000000", "00000",
                 "the smallest 5-digit routing value, 1"},
        DataCase{"nines_routing_5", "00000000000000000000", "99999",
                 "the largest 5-digit routing value, 100,000, next to the 9-digit offset"},
        DataCase{"zeros_routing_9", "00000000000000000000", "000000000",
                 "the smallest 9-digit routing value, 100,001"},
        DataCase{"zeros_routing_11", "00000000000000000000", "00000000000",
                 "the smallest 11-digit routing value"},
        DataCase{"largest", "94999999999999999999", "99999999999",
                 "the largest value: every digit at its most"}),
    test::NameOfRow());

// The fact sheet's letters, read to the data it gives for them (B-3200 Appendix C and the other
// published vectors).
TEST(ReadLettersTest, ReadsThePublishedLettersToTheirData)
{
    // These vectors check the reader without the encoder. A mistake that both shared, such as a
    // wrong table entry, would cancel out in the round trip but shows up here. The digits are
    // tracking and routing code joined, 20, 25, 29 or 31 in all.
    struct Published {
        std::string letters;
        std::string digits;
    };
    const std::vector<Published> published = {
        {"ATTFATTDTTADTAATTDTDTATTDAFDDFADFDFTFFFFFTATFAAAATDFFTDAADFTFDTDT",
         "01234567094987654321"},
        {"DTTAFADDTTFTDTFTFDTDDADADAFADFATDDFTAAAFDTTADFAAATDFDTDFADDDTDFFT",
         "0123456709498765432101234"},
        {"ADFTTAFDTTTTFATTADTAAATFTFTATDAAAFDDADATATDTDTTDFDTDATADADTDFFTFA",
         "01234567094987654321012345678"},
        {"AADTFFDFTDADTAADAATFDTDDAAADDTDTTDAFADADDDTFFFDDTTTADFAAADFTDAADA",
         "0123456709498765432101234567891"},
        {"TDFAADDFAFDFFTADFATDAADDFDFTAFATFAFTTATDTFDDFAAFTTFADAAFTFTADFTTD",
         "9499999999999999999999999999999"},
        {"DDADATADTAATDTTTDFDTTFTFFADTFTDFTATAAFTTFATDAATATDATATFADAADDTFDT",
         "2327059283148203124096713024817"},
    };
    for (const Published& code : published) {
        const Reading reading = imb::read_letters(letters_of(code.letters));
        ASSERT_EQ(reading.outcome, Reading::Outcome::read) << code.letters;
        EXPECT_EQ(std::string(reading.input.digits()), code.digits);
    }
}

// Example 4's letters.
const std::string EXAMPLE_4 = "AADTFFDFTDADTAADAATFDTDDAAADDTDTTDAFADADDDTFFFDDTTTADFAAADFTDAADA";

// The letters of 24930345135866566305 61174810286 (tracking code, routing code), which the
// corrections below change: a code whose nearest other codes are far enough for the damage
// below to be mended.
const std::string MENDABLE = "ADDDDATFFDDATTAFDDADFFATFFFTFDFATATTTATTTDDDDDAFTAAADATDFFFADTFFT";
const std::string MENDABLE_DIGITS = "2493034513586656630561174810286";
const std::string MENDABLE_READABLE = "   24 930 345135 866566305 61174 8102 86";

// One damaged letter. Positions count from 1, as in the corrections that the reader reports.
struct Change {
    std::size_t position;  // from 1
    char letter;
};

// Takes the letters by value, so EXAMPLE_4 itself stays whole for the other tests. A position must
// lie between 1 and the length: the index is not checked, and position 0 would wrap around to a
// huge one. For example, {33, 'F'} sets letters[32].
std::string changed(std::string letters, const std::vector<Change>& changes)
{
    for (const Change& change : changes) {
        letters[change.position - 1] = change.letter;
    }
    return letters;
}

// How many letters two texts of 65 differ in.
std::size_t letters_apart(const std::string& one, const std::string& other)
{
    std::size_t apart = 0;
    for (std::size_t index = 0; index < one.size(); ++index) {
        if (one[index] != other[index]) {
            ++apart;
        }
    }
    return apart;
}

struct CorrectionCase {
    std::string name;
    std::vector<Change> changes;  // made to the mendable code's letters
    bool turned;                  // the changed letters given upside down
    // The corrections the reading names, in the order of the letters as given: the position
    // there, the letter given and the letter read.
    std::vector<imb::Correction> corrected;
};

void PrintTo(const CorrectionCase& c, std::ostream* out)
{
    *out << c.name;
}

class CorrectionTest : public ::testing::TestWithParam<CorrectionCase> {};

TEST_P(CorrectionTest, MendsOneOrTwoLettersAndNamesThem)
{
    const CorrectionCase& c = GetParam();
    const imb::Letters given = letters_of(changed(MENDABLE, c.changes));
    const Reading reading = imb::read_letters(c.turned ? imb::upside_down(given) : given);
    ASSERT_EQ(reading.outcome, Reading::Outcome::read);
    EXPECT_EQ(std::string(reading.input.digits()), MENDABLE_DIGITS);
    EXPECT_EQ(reading.upside_down, c.turned);
    ASSERT_EQ(reading.corrections, c.corrected.size());
    for (std::size_t index = 0; index < c.corrected.size(); ++index) {
        EXPECT_EQ(reading.corrected[index].position, c.corrected[index].position);
        EXPECT_EQ(reading.corrected[index].was, c.corrected[index].was);
        EXPECT_EQ(reading.corrected[index].now, c.corrected[index].now);
    }
}

// The code starts AD and ends FT; letters 33 and 34 are T and A.
INSTANTIATE_TEST_SUITE_P(
    Letters, CorrectionTest,
    ::testing::Values(
        CorrectionCase{"first", {{1, 'T'}}, false, {{1, 'T', 'A'}}},
        CorrectionCase{"middle", {{33, 'A'}}, false, {{33, 'A', 'T'}}},
        CorrectionCase{"last", {{65, 'D'}}, false, {{65, 'D', 'T'}}},
        CorrectionCase{
            "first_and_last", {{1, 'D'}, {65, 'F'}}, false, {{1, 'D', 'A'}, {65, 'F', 'T'}}},
        CorrectionCase{
            "middle_two", {{33, 'A'}, {34, 'T'}}, false, {{33, 'A', 'T'}, {34, 'T', 'A'}}},
        // Upside down, letter 1 of the code is the given letters' last, its A a D there.
        CorrectionCase{"upside_down", {{1, 'T'}}, true, {{65, 'T', 'D'}}},
        CorrectionCase{
            "upside_down_two", {{2, 'A'}, {64, 'T'}}, true, {{2, 'T', 'F'}, {64, 'D', 'A'}}}),
    test::NameOfRow());

// Texts near more than one code: each row's text, the code it was made from and another code,
// with how far each is (counted here from the encoder's letters, not by the reader). A mend is
// taken only where no other code is within MEND_MARGIN letters more than the mend, so each of
// these is refused, however near the nearer one is.
struct NearCase {
    std::string name;
    std::string letters;  // the code's letters, which `changes` changes
    std::vector<Change> changes;
    std::string other_tracking;
    std::string other_routing;
    std::size_t from_code;   // letters from the code the text was made from
    std::size_t from_other;  // letters from the other code
    Reading::Outcome outcome;
};

void PrintTo(const NearCase& c, std::ostream* out)
{
    *out << c.name;
}

class NearTwoCodesTest : public ::testing::TestWithParam<NearCase> {};

TEST_P(NearTwoCodesTest, RefusesATextThatCouldBeEither)
{
    const NearCase& c = GetParam();
    const std::string text = changed(c.letters, c.changes);
    ASSERT_EQ(letters_apart(text, c.letters), c.from_code);
    ASSERT_EQ(letters_apart(text, encoded(c.other_tracking, c.other_routing)), c.from_other);
    for (const bool turned : {false, true}) {
        const imb::Letters given = letters_of(text);
        EXPECT_EQ(imb::read_letters(turned ? imb::upside_down(given) : given).outcome, c.outcome)
            << (turned ? "upside down" : "as given");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NearTwoCodesTest,
    ::testing::Values(
        // 54789492400409436852 635493424 and this code differ in letters 18 and 32: a text with
        // one of the two changed is one letter from each.
        NearCase{"one_letter_from_each",
                 "DAADADFFTDADTFTDAAFATTFTAATTAFTADADDDADATDDADAFFDTAATTDAFTDDTAFTD",
                 {{18, 'F'}},
                 "52501750981225999352",
                 "717591513",
                 1,
                 1,
                 Reading::Outcome::ambiguous},
        // One letter from example 4, three from another code: within the margin.
        NearCase{"one_letter_and_three",
                 EXAMPLE_4,
                 {{1, 'T'}},
                 "00958574306638462901",
                 "01234567891",
                 1,
                 3,
                 Reading::Outcome::ambiguous},
        // Three or four wrong letters that leave a text two letters from another code, which a
        // mend without the margin took: 54998960405232134828's, the others random codes'.
        NearCase{"three_wrong_no_routing",
                 "DADAAFTFDAADTTDFDFDTDATATTDATFFDDTFTTFFFFAAATTFAFDDFDDFAADDDATADT",
                 {{16, 'A'}, {18, 'A'}, {52, 'D'}},
                 "31501819098061509828",
                 "51212263007",
                 3,
                 2,
                 Reading::Outcome::ambiguous},
        NearCase{"three_wrong_other_no_routing",
                 "DATFFFTTDTFTFAAFDDDTFADTAAFTTDTDFTFTFAAADFTTTAATFDDDTTTDAFDDFTADT",
                 {{34, 'D'}, {40, 'T'}, {44, 'F'}},
                 "50330722178585664775",
                 "02066009362",
                 3,
                 2,
                 Reading::Outcome::ambiguous},
        NearCase{"three_wrong_routing_9",
                 "TADDDTFTTFDAFFDFAATAFDDAAFAAATATTTDTFFTDAFATADAATTDDAADAFATTTFDAT",
                 {{22, 'T'}, {30, 'D'}, {46, 'A'}},
                 "70219392471615417947",
                 "775585468",
                 3,
                 2,
                 Reading::Outcome::ambiguous},
        NearCase{"four_wrong_routing_5",
                 "FAATDFTADAAFDTFDDFTFDFADAAATDATDDAFAATAFDDFDTAFAFTAFDDFATTAFDTADD",
                 {{3, 'T'}, {7, 'D'}, {8, 'F'}, {9, 'F'}},
                 "10879011684409393151",
                 "41895",
                 4,
                 2,
                 Reading::Outcome::ambiguous}),
    test::NameOfRow());

// Marks the limit of the mending: two wrong letters are put right above, three are refused. One
// set damages the two ends, the other is spread over the code.
TEST(ReadLettersTest, RefusesThreeWrongLetters)
{
    for (const std::vector<Change>& changes : std::vector<std::vector<Change>>{
             {{1, 'T'}, {2, 'T'}, {65, 'T'}},
             {{10, 'F'}, {33, 'F'}, {50, 'A'}},
         }) {
        // Asks only that the letters are not read. Which refusal the outcome names is left open.
        EXPECT_NE(imb::read_letters(letters_of(changed(EXAMPLE_4, changes))).outcome,
                  Reading::Outcome::read);
    }
}

// Each check of the exact reading on its own: a character in neither table, an odd codeword J
// (the letters upside down), and letters that pass.
TEST(DecodeTest, NamesTheCheckThatFails)
{
    // decode is the exact reading, without turning or mending. This test looks just at the fault
    // it returns and leaves the digits to the tests above.
    imb::Input input;
    // A character has 13 bits, of which 2 or 5 are set, or 11 or 8 when it is inverted. Letter 5
    // changes from F to T, which clears bits, so a count of 5 drops to 4, for example, and fits no
    // table.
    EXPECT_EQ(imb::decode(letters_of(changed(EXAMPLE_4, {{5, 'T'}})), input),
              imb::DecodeFault::not_a_character);
    // With every letter an F, every bit is set. Thirteen set bits out of 13 is not one of the
    // counts 2, 5, 8 and 11 either.
    EXPECT_EQ(
        imb::decode(letters_of("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"),
                    input),
        imb::DecodeFault::not_a_character);
    // Letters that decoded this way up as well would give two readings of one code. The test
    // requires a fault but does not fix which check reports it.
    EXPECT_NE(imb::decode(imb::upside_down(letters_of(EXAMPLE_4)), input), imb::DecodeFault::none);
    EXPECT_EQ(imb::decode(letters_of(EXAMPLE_4), input), imb::DecodeFault::none);
}

// The digits are those between the two s letters of a font string, with the check digit last. For
// a wrong digit count, zip and right_check_digit are only fillers that the test does not compare.
struct ZipCase {
    std::string name;
    std::string digits;
    postnet::ZipReading::Fault fault;
    std::string zip;  // the typed form
    // The check digit worked out from the ZIP code, not the one given. For 123454 the digits 1 to
    // 5 add up to 15, so it is 5 although the text has 4.
    int right_check_digit;
};

// The quotes make the row with no digits visible as ''.
void PrintTo(const ZipCase& c, std::ostream* out)
{
    *out << "'" << c.digits << "'";
}

class CodeDigitsTest : public ::testing::TestWithParam<ZipCase> {};

TEST_P(CodeDigitsTest, ReadsTheZipCodeInItsTypedForm)
{
    const ZipCase& c = GetParam();
    const postnet::ZipReading reading = postnet::read_code_digits(c.digits);
    EXPECT_EQ(reading.fault, c.fault);
    // A wrong check digit still has to deliver the ZIP code and the right digit, because the
    // refusal message names both. Only a wrong digit count leaves nothing to compare.
    if (c.fault != postnet::ZipReading::Fault::wrong_digit_count) {
        EXPECT_EQ(std::string(reading.zip.kept()), c.zip);
        EXPECT_EQ(reading.right_check_digit, c.right_check_digit);
    }
}

// Check digits by the POSTNET rule: the digits' sum and the check digit make a multiple of ten.
INSTANTIATE_TEST_SUITE_P(
    Digits, CodeDigitsTest,
    ::testing::Values(
        ZipCase{"zip", "123455", postnet::ZipReading::Fault::none, "12345", 5},
        ZipCase{"zip_plus_4", "1234567895", postnet::ZipReading::Fault::none, "12345-6789", 5},
        ZipCase{"delivery_point", "123456789005", postnet::ZipReading::Fault::none, "12345-6789 00",
                5},
        ZipCase{"check_digit_0", "000000", postnet::ZipReading::Fault::none, "00000", 0},
        ZipCase{"wrong_check_digit", "123454", postnet::ZipReading::Fault::wrong_check_digit,
                "12345", 5},
        // Sums that are no multiple of five, where ten less the sum's last digit (the rule) and
        // the last digit itself differ: 16 and 4, 44 and 6, 46 and 4, 1 and 9, 9 and 1.
        ZipCase{"sum_16", "123464", postnet::ZipReading::Fault::none, "12346", 4},
        ZipCase{"sum_44", "1234567886", postnet::ZipReading::Fault::none, "12345-6788", 6},
        ZipCase{"sum_46", "123456789014", postnet::ZipReading::Fault::none, "12345-6789 01", 4},
        ZipCase{"sum_1", "000019", postnet::ZipReading::Fault::none, "00001", 9},
        ZipCase{"sum_9", "000091", postnet::ZipReading::Fault::none, "00009", 1},
        ZipCase{"sum_16_last_digit", "123466", postnet::ZipReading::Fault::wrong_check_digit,
                "12346", 4},
        // A wrong check digit on either side of the right one, in pairs: one below and one
        // above, the nearest and the farthest.
        ZipCase{"one_below", "123463", postnet::ZipReading::Fault::wrong_check_digit, "12346", 4},
        ZipCase{"one_above", "123465", postnet::ZipReading::Fault::wrong_check_digit, "12346", 4},
        ZipCase{"farthest_below", "123460", postnet::ZipReading::Fault::wrong_check_digit, "12346",
                4},
        ZipCase{"farthest_above", "123469", postnet::ZipReading::Fault::wrong_check_digit, "12346",
                4},
        ZipCase{"above_0", "000001", postnet::ZipReading::Fault::wrong_check_digit, "00000", 0},
        ZipCase{"below_9", "000018", postnet::ZipReading::Fault::wrong_check_digit, "00001", 9},
        ZipCase{"five", "12345", postnet::ZipReading::Fault::wrong_digit_count, "", 0},
        ZipCase{"seven", "1234567", postnet::ZipReading::Fault::wrong_digit_count, "", 0},
        ZipCase{"eleven", "12345678901", postnet::ZipReading::Fault::wrong_digit_count, "", 0},
        ZipCase{"none", "", postnet::ZipReading::Fault::wrong_digit_count, "", 0}),
    test::NameOfRow());

// Two tall bars out of five can be placed in exactly ten ways, one for each digit. A refused
// pattern therefore has the wrong length or the wrong number of tall bars.
TEST(DigitOfBarsTest, ReadsEachDigitsBarsAndNoOthers)
{
    // The POSTNET table: 0 is 11000, 1 is 00011, ..., 9 is 10100.
    const char* const patterns[] = {"11000", "00011", "00101", "00110", "01001",
                                    "01010", "01100", "10001", "10010", "10100"};
    for (int digit = 0; digit < 10; ++digit) {
        EXPECT_EQ(postnet::digit_of_bars(patterns[digit]), digit);
    }
    // The answer is -1 because 0 is itself a digit. The last two entries are the bars of 0 with
    // one short bar removed or added, so comparing only the beginning would not be enough.
    for (const char* bars : {"11100", "00001", "00000", "1100", "110000"}) {
        EXPECT_EQ(postnet::digit_of_bars(bars), -1) << bars;
    }
}

struct ScreenCase {
    std::string name;
    std::string tail;
    // Given without line ends, which the test adds. The empty last entry in each row stands for
    // the blank line that closes the screen.
    std::vector<std::string> lines;  // after the title box
};

void PrintTo(const ScreenCase& c, std::ostream* out)
{
    *out << "tail '" << c.tail << "'";
}

class ReadScreenTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ReadScreenTest, ShowsWhatTheTextReads)
{
    const ScreenCase& c = GetParam();
    // The title box comes first on each of these screens, so the rows leave it out. Every line
    // after it ends in CRLF, and the comparison is byte for byte.
    std::string expected = test::TITLE_BOX;
    for (const std::string& line : c.lines) {
        expected += line + test::CRLF;
    }
    const test::Capture capture = test::run_program(c.tail);
    EXPECT_EQ(capture.output, expected);
    EXPECT_EQ(capture.errors, "");
    EXPECT_EQ(capture.exit_status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadScreenTest,
    ::testing::Values(
        ScreenCase{"imb",
                   "--read " + EXAMPLE_4,
                   {"   The Intelligent Mail barcode reads",
                    "   01 234 567094 987654321 01234 5678 91", ""}},
        // As a document's copy gives them: lower case, broken over lines, blanks between.
        ScreenCase{"imb_copied",
                   "--READ aadtffdftd adtaadaatf dtddaaaddt\r\ndttdafadad\nddtfffddtt "
                   "tadfaaadft daada",
                   {"   The Intelligent Mail barcode reads",
                    "   01 234 567094 987654321 01234 5678 91", ""}},
        ScreenCase{
            "imb_upside_down_corrected",
            "--read " +
                std::string(imb::upside_down(letters_of(changed(MENDABLE, {{1, 'T'}}))).view()),
            {"   The Intelligent Mail barcode reads", MENDABLE_READABLE,
             "   Read upside down: from the last letter, A and D swapped.",
             "   Corrected: letter 65 (D, not T).", ""}},
        ScreenCase{"imb_two_corrected",
                   "--read " + changed(MENDABLE, {{1, 'D'}, {65, 'F'}}),
                   {"   The Intelligent Mail barcode reads", MENDABLE_READABLE,
                    "   Corrected: letter 1 (A, not D) and letter 65 (T, not F).", ""}},
        ScreenCase{"postnet",
                   "--read s123456789005s",
                   {"   The POSTNET bar code reads", "   12345-6789 00", ""}},
        ScreenCase{"postnet_blanks",
                   "--read S 12345 5 S",
                   {"   The POSTNET bar code reads", "   12345", ""}}),
    test::NameOfRow());

struct RefusalCase {
    std::string name;
    std::string tail;
    // The part that differs from row to row. The test adds the prefix that names the program and
    // the option, and the line end.
    std::string message;
};

void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << "tail '" << c.tail << "'";
}

class ReadRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ReadRefusalTest, WritesTheReasonToStandardError)
{
    const RefusalCase& c = GetParam();
    const test::Capture capture = test::run_program(c.tail);
    // Not even the title box may appear, so output redirected to a file stays empty when the text
    // is refused.
    EXPECT_EQ(capture.output, "");
    // The message ends in a plain line feed, unlike the CRLF of the screens.
    EXPECT_EQ(capture.errors, "torvelin: --read: " + c.message + "\n");
    EXPECT_EQ(capture.exit_status, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, ReadRefusalTest,
    ::testing::Values(
        RefusalCase{"no_data", "--read  \r\n",
                    "no data: give the 65 letters of an Intelligent Mail barcode (A, D, F and T) "
                    "or a POSTNET font string (s, the digits, s)"},
        RefusalCase{"neither", "--read 12345",
                    "character 1 starts neither the letters of an Intelligent Mail barcode (A, "
                    "D, F and T) nor a POSTNET font string (s, the digits, s); this one is \"1\""},
        RefusalCase{"not_a_bar_letter", "--read AAD TEF",
                    "character 6 must be A, D, F or T; this one is the letter E"},
        RefusalCase{"letters_64", "--read " + EXAMPLE_4.substr(1),
                    "64 letters: an Intelligent Mail barcode has 65"},
        RefusalCase{"letters_66", "--read A" + EXAMPLE_4,
                    "66 letters: an Intelligent Mail barcode has 65"},
        RefusalCase{"damaged", "--read " + changed(EXAMPLE_4, {{1, 'T'}, {2, 'T'}, {65, 'T'}}),
                    "the letters are no Intelligent Mail barcode, either way up: damaged beyond "
                    "what two corrections can mend"},
        // One letter from example 4, three from another code.
        RefusalCase{"ambiguous", "--read " + changed(EXAMPLE_4, {{1, 'T'}}),
                    "the letters are no Intelligent Mail barcode, either way up, and lie near "
                    "more than one: a mend could read the wrong one"},
        RefusalCase{"not_a_digit", "--read s1234x",
                    "character 6 must be a digit or the closing s; this one is the letter x"},
        RefusalCase{"no_closing_s", "--read s123455", "the font string has no closing s"},
        RefusalCase{"after_closing_s", "--read s123455s5",
                    "character 9 comes after the font string's closing s; this one is \"5\""},
        RefusalCase{"digits_5", "--read s12345s",
                    "5 digits between the s letters: a POSTNET font string has 6, 10 or 12 (the "
                    "ZIP code's 5, 9 or 11 and the check digit)"},
        RefusalCase{"digits_13", "--read s1234567890123s",
                    "13 digits between the s letters: a POSTNET font string has 6, 10 or 12 (the "
                    "ZIP code's 5, 9 or 11 and the check digit)"},
        RefusalCase{"check_digit", "--read s1234567894s",
                    "the check digit is 4; for 12345-6789 it should be 5"}),
    test::NameOfRow());

}  // namespace
}  // namespace torvelin
