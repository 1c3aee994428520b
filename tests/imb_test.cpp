// The Intelligent Mail barcode encoder, step by step, against the published examples
// (USPS-B-3200 Appendix C, Tables 13 to 16) and the largest value.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <set>
#include <string>

#include "imb/encoder.hpp"
#include "imb/tables.hpp"
#include "support/case_names.hpp"

namespace torvelin::imb {
namespace {

using Bytes = std::array<unsigned, Value102::BYTES>;

// Joins the bytes in index order, two capital hex digits each, so 13 bytes give 26 characters and
// leading zeros stay. The two helpers below end here, which lets their results be compared as
// plain strings.
std::string hex_of(const Bytes& bytes)
{
    std::string hex;
    for (const unsigned byte : bytes) {
        char two[3];
        std::snprintf(two, sizeof two, "%02X", byte);
        hex += two;
    }
    return hex;
}

// The value's 13 bytes in hex, as B-3200 prints them.
std::string hex_of(const Value102& value)
{
    Bytes bytes{};
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        bytes[index] = value.byte(index);
    }
    return hex_of(bytes);
}

// A decimal number's 13 bytes in hex, worked out digit by digit on its own bytes.
std::string hex_of_decimal(const std::string& decimal)
{
    // Starts from zero and, for each digit, replaces the number by ten times itself plus the
    // digit. Nothing of the encoder is used, so a mistake in the encoder's own arithmetic can't
    // hide in the expected value. The text must be digits only, and a number of more than 104 bits
    // would lose its top.
    Bytes bytes{};
    for (const char digit : decimal) {
        unsigned carry = static_cast<unsigned>(digit - '0');
        // The last byte is the lowest, so the carry travels from the end to the front. The
        // condition tests the index before lowering it, so the body sees 12 down to 0.
        for (std::size_t index = bytes.size(); index-- > 0;) {
            // With 25 in the last byte and 6 as the next digit, part is 256: the byte becomes 0
            // and 1 is carried, giving 01 00. The largest part is 255 * 10 + 9 = 2559, so a carry
            // is at most 9.
            const unsigned part = bytes[index] * 10 + carry;
            bytes[index] = part & 0xFF;
            carry = part >> 8;
        }
    }
    return hex_of(bytes);
}

// One row holds the result wanted after every stage, not just the letters, so a failure shows at
// which stage the encoder leaves the published path.
struct StepsCase {
    std::string name;
    std::string routing;
    // Kept as text because the values outgrow 64 bits. For routing 01234 the routing part is 1234
    // + 1 = 1235; the tracking code's first digit 0 makes it 1235 * 10 + 0 = 12350, the second
    // digit 1 makes it 12350 * 5 + 1 = 61751, and the other 18 digits follow unchanged.
    std::string value;  // step 1 in decimal
    std::string hex;    // step 1's 13 bytes
    // Bits 0 to 9 say which of the ten characters are inverted, and bit 10 adds 659 to the first
    // codeword. 0x606 has bits 1, 2, 9 and 10 set, so in example 3 the characters at index 1, 2
    // and 9 change, each to 0x1FFF less its old value.
    std::uint16_t fcs;
    Codewords codewords;    // step 3
    // The last codeword is doubled, as 17 becomes 34 in example 1, and the first may gain 659, as
    // 14 becomes 673 in example 4.
    Codewords with_extra;   // step 4
    Characters characters;  // step 5, before the frame check
    Characters with_fcs;    // step 5, after it
    std::string letters;    // step 6
    std::string why;
};

void PrintTo(const StepsCase& c, std::ostream* out)
{
    *out << "routing '" << c.routing << "': " << c.why;
}

class EncoderStepsTest : public ::testing::TestWithParam<StepsCase> {};

TEST_P(EncoderStepsTest, GivesThePublishedValueAtEveryStep)
{
    const StepsCase& c = GetParam();
    const std::string tracking = "01234567094987654321";
    // From here each call takes what the encoder itself returned, not the row's value, so one
    // wrong stage spreads to those after it. EXPECT lets the test run on, and the first failure is
    // the one to look at.
    const Value102 value = binary_value(tracking, c.routing);
    EXPECT_EQ(hex_of(value), c.hex);
    // Checks the row against itself: the decimal and the hex are two notations of one number.
    EXPECT_EQ(hex_of_decimal(c.value), c.hex);
    const std::uint16_t fcs = frame_check_sequence(value);
    EXPECT_EQ(fcs, c.fcs);
    const Codewords codewords = codewords_of(value);
    EXPECT_EQ(codewords, c.codewords);
    const Codewords extra = with_extra_information(codewords, fcs);
    EXPECT_EQ(extra, c.with_extra);
    // The characters must come from the adjusted codewords, since the doubling and the 659 change
    // which characters are picked.
    const Characters characters = characters_of(extra);
    EXPECT_EQ(characters, c.characters);
    const Characters inverted = with_frame_check(characters, fcs);
    EXPECT_EQ(inverted, c.with_fcs);
    EXPECT_EQ(letters_of(inverted).view(), c.letters);
    // The single call must agree with the stages run one by one, so a stage left out or swapped
    // inside encode shows even where each stage is right alone.
    EXPECT_EQ(encode(tracking, c.routing).view(), c.letters);
}

// B-3200 Appendix C: tracking code 01234567094987654321 with the four routing lengths.
INSTANTIATE_TEST_SUITE_P(
    AppendixC, EncoderStepsTest,
    ::testing::Values(
        StepsCase{.name = "example_1_no_routing",
                  .routing = "",
                  .value = "1234567094987654321",
                  .hex = "00000000001122103B5C2004B1",
                  .fcs = 0x051,
                  .codewords = {0, 0, 0, 0, 559, 202, 508, 451, 124, 17},
                  .with_extra = {0, 0, 0, 0, 559, 202, 508, 451, 124, 34},
                  .characters = {0x001F, 0x001F, 0x001F, 0x001F, 0x1524, 0x01A3, 0x043C, 0x1838,
                                 0x012B, 0x0076},
                  .with_fcs = {0x1FE0, 0x001F, 0x001F, 0x001F, 0x0ADB, 0x01A3, 0x1BC3, 0x1838,
                               0x012B, 0x0076},
                  .letters = "ATTFATTDTTADTAATTDTDTATTDAFDDFADFDFTFFFFFTATFAAAATDFFTDAADFTFDTDT",
                  .why = "Appendix C example 1: no routing code"},
        StepsCase{.name = "example_2_zip",
                  .routing = "01234",
                  .value = "61751234567094987654321",
                  .hex = "0000000D138A87BAB5CF3804B1",
                  .fcs = 0x065,
                  .codewords = {0, 0, 15, 14, 290, 567, 385, 48, 388, 333},
                  .with_extra = {0, 0, 15, 14, 290, 567, 385, 48, 388, 666},
                  .characters = {0x001F, 0x001F, 0x1D40, 0x0057, 0x0255, 0x0724, 0x04E8, 0x009D,
                                 0x030B, 0x0583},
                  .with_fcs = {0x1FE0, 0x001F, 0x02BF, 0x0057, 0x0255, 0x18DB, 0x1B17, 0x009D,
                               0x030B, 0x0583},
                  .letters = "DTTAFADDTTFTDTFTFDTDDADADAFADFATDDFTAAAFDTTADFAAATDFDTDFADDDTDFFT",
                  .why = "Appendix C example 2: a 5-digit routing code"},
        StepsCase{
            .name = "example_3_zip4",
            .routing = "012345678",
            .value = "622283951234567094987654321",
            .hex = "000202BDC097711204D21804B1",
            .fcs = 0x606,
            .codewords = {0, 110, 1113, 1363, 198, 413, 470, 468, 1333, 513},
            .with_extra = {659, 110, 1113, 1363, 198, 413, 470, 468, 1333, 1026},
            .characters = {0x1154, 0x00F8, 0x1E01, 0x0110, 0x019A, 0x1298, 0x03A2, 0x03A1, 0x0084,
                           0x0B11},
            .with_fcs = {0x1154, 0x1F07, 0x01FE, 0x0110, 0x019A, 0x1298, 0x03A2, 0x03A1, 0x0084,
                         0x14EE},
            .letters = "ADFTTAFDTTTTFATTADTAAATFTFTATDAAAFDDADATATDTDTTDFDTDATADADTDFFTFA",
            .why =
                "Appendix C example 3: a ZIP+4; the frame check's top bit adds 659 to codeword A"},
        StepsCase{.name = "example_4_zip4_delivery_point",
                  .routing = "01234567891",
                  .value = "111733394601234567094987654321",
                  .hex = "016907B2A24ABC16A2E5C004B1",
                  .fcs = 0x751,
                  .codewords = {14, 787, 607, 1022, 861, 19, 816, 1294, 35, 301},
                  .with_extra = {673, 787, 607, 1022, 861, 19, 816, 1294, 35, 602},
                  .characters = {0x1234, 0x085C, 0x08E4, 0x0B06, 0x1922, 0x1740, 0x0839, 0x1200,
                                 0x0DC0, 0x04D4},
                  .with_fcs = {0x0DCB, 0x085C, 0x08E4, 0x0B06, 0x06DD, 0x1740, 0x17C6, 0x1200,
                               0x123F, 0x1B2B},
                  .letters = "AADTFFDFTDADTAADAATFDTDDAAADDTDTTDAFADADDDTFFFDDTTTADFAAADFTDAADA",
                  .why = "Appendix C example 4: a ZIP+4 and delivery point"}),
    test::NameOfRow());

struct LettersCase {
    std::string name;
    std::string tracking;
    std::string routing;
    std::string letters;
    std::string why;  // where the letters come from, or what the row stands for
};

void PrintTo(const LettersCase& c, std::ostream* out)
{
    *out << c.tracking << " routing '" << c.routing << "': " << c.why;
}

class EncoderLettersTest : public ::testing::TestWithParam<LettersCase> {};

TEST_P(EncoderLettersTest, GivesThePublishedLetters)
{
    const LettersCase& c = GetParam();
    EXPECT_EQ(encode(c.tracking, c.routing).view(), c.letters);
}

// With an all-zero tracking code the value is the routing part times 50 * 10^18. That part is 0
// for no routing code, 1 for 00000, 100001 for 000000000 and 1000100001 for 00000000000, so each
// length of zeros has its own letters.
INSTANTIATE_TEST_SUITE_P(
    Vectors, EncoderLettersTest,
    ::testing::Values(
        LettersCase{.name = "zeros_no_routing",
                    .tracking = "00000000000000000000",
                    .routing = "",
                    .letters = "ATDFAATFTAFTFATTTFDDAADATAAFTDFDADFDTDFAFDTAFFFTFDTDDTATATFTADTDA",
                    .why = "the smallest value"},
        LettersCase{.name = "zeros_zip",
                    .tracking = "00000000000000000000",
                    .routing = "00000",
                    .letters = "AFDDFFADATDDDTDFTATDDDDTFFFFDFFAAADTATDFTTAAADAAAAFFDAAAFTTDAAADA",
                    .why = "routing 00000 is not the same as none"},
        LettersCase{.name = "zeros_zip4",
                    .tracking = "00000000000000000000",
                    .routing = "000000000",
                    .letters = "AAFTDFDDAFFDFTTFAFADAFFDFAFFFTDDDAFDFFATDFFAADDTATFTTTFDAFFDFTTAF",
                    .why = "the nine-digit routing offset"},
        LettersCase{.name = "zeros_zip4_delivery_point",
                    .tracking = "00000000000000000000",
                    .routing = "00000000000",
                    .letters = "FFADDDDDDDTADTDFTDDTTTATFADFDATFTAFADTAAADTADFTFDTTAFTTTDTDAADAAT",
                    .why = "the eleven-digit routing offset"},
        LettersCase{.name = "largest_value",
                    .tracking = "94999999999999999999",
                    .routing = "99999999999",
                    .letters = "TDFAADDFAFDFFTADFATDAADDFDFTAFATFAFTTATDTFDDFAAFTTFADAAFTFTADFTTD",
                    .why = "barcode identifier 94, all nines: 102 bits"},
        LettersCase{.name = "postalpro_encoder",
                    .tracking = "23270592831482031240",
                    .routing = "96713024817",
                    .letters = "DDADATADTAATDTTTDFDTTFTFFADTFTDFTATAAFTTFATDAATATDATATFADAADDTFDT",
                    .why = "made by the USPS PostalPro encoder"}),
    test::NameOfRow());

// The largest value has 102 bits and its codeword A is 658, the most there is; its neighbours
// below differ by one in the value.
TEST(EncoderLimits, TheLargestValueAndItsNeighbourFitTheirRanges)
{
    // The routing part is 99999999999 + 1000100001 = 101000100000. Times 10 plus 9, then times 5
    // plus 4, gives 5050005000049, and eighteen nines follow.
    const Value102 largest = binary_value("94999999999999999999", "99999999999");
    EXPECT_EQ(hex_of(largest), hex_of_decimal("5050005000049999999999999999999"));
    EXPECT_EQ(largest.byte(0) >> 6, 0) << "the top two bits are clear";
    EXPECT_EQ(codewords_of(largest)[0], 658);
    const Value102 below = binary_value("94999999999999999998", "99999999999");
    EXPECT_EQ(hex_of(below), hex_of_decimal("5050005000049999999999999999998"));
    // One less in the routing code takes 50 * 10^18 off the value, so the 5050005000049 in front
    // of the nines becomes 5050004999999.
    const Value102 next_routing = binary_value("94999999999999999999", "99999999998");
    EXPECT_EQ(hex_of(next_routing), hex_of_decimal("5050004999999999999999999999999"));
}

// The tables as the rule describes them: every 5-of-13 and 2-of-13 value once, in pairs of a
// value and its reversal, the palindromes last.
TEST(CharacterTables, HoldEveryValueOnceInPairsThenPalindromes)
{
    const auto check = [](const auto& table, std::size_t ones, std::size_t palindromes) {
        const auto reversed = [](std::uint16_t value) {
            std::uint16_t result = 0;
            for (int bit = 0; bit < 13; ++bit) {
                // Bit n moves to 12 - n, so 0x001F becomes 0x1F00.
                result = static_cast<std::uint16_t>(result | (((value >> bit) & 1) << (12 - bit)));
            }
            return result;
        };
        std::set<std::uint16_t> seen;
        for (const std::uint16_t value : table) {
            EXPECT_EQ(static_cast<std::size_t>(__builtin_popcount(value)), ones);
            EXPECT_TRUE(seen.insert(value).second) << value;
        }
        // The count before the palindromes must be even, or index + 1 would reach past the pairs.
        // The 1287 values with five ones less 15 leave 1272, and the 78 with two ones less 6 leave
        // 72.
        const std::size_t pairs_end = table.size() - palindromes;
        for (std::size_t index = 0; index < pairs_end; index += 2) {
            EXPECT_EQ(table[index + 1], reversed(table[index])) << index;
        }
        for (std::size_t index = pairs_end; index < table.size(); ++index) {
            EXPECT_EQ(table[index], reversed(table[index])) << index;
        }
    };
    // A 13-bit palindrome is fixed by its middle bit and six mirrored pairs. Five ones need the
    // middle bit and two of the pairs, 15 ways; two ones need a single pair, 6 ways.
    check(FIVE_OF_13, 5, 15);
    check(TWO_OF_13, 2, 6);
}

}  // namespace
}  // namespace torvelin::imb
