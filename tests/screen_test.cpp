// Whole runs in-process: the title box, the result screen, the hidden note, the usage screen
// and the fit rule, byte for byte.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "console/console.hpp"
#include "support/bits.hpp"
#include "support/capture.hpp"
#include "support/case_names.hpp"
#include "support/expected_screens.hpp"
#include "support/golden.hpp"
#include "support/screen_text.hpp"

namespace torvelin {
namespace {

using test::CRLF;
using test::TITLE_BOX;
using test::USAGE_SCREEN;

using test::bars;

const std::string HIDDEN_NOTE = CRLF + test::HIDDEN_NOTE_LINE + CRLF + CRLF;

struct ResultCase {
    std::string name;
    std::string tail;
    std::string first_line;  // without its line end
    std::string top_bits;    // the top row as written, 1 tall, 0 short, in groups
    bool hidden_note;
    std::string why;  // why the row is here
};

void PrintTo(const ResultCase& c, std::ostream* out)
{
    *out << "tail '" << c.tail << "': " << c.why;
}

class ResultScreenTest : public ::testing::TestWithParam<ResultCase> {};

TEST_P(ResultScreenTest, ShowsTheFontStringAndThePreview)
{
    const ResultCase& c = GetParam();
    const std::string expected = TITLE_BOX + c.first_line + CRLF + CRLF + "    " +
                                 bars(c.top_bits) + CRLF + "    " +
                                 std::string(bars(c.top_bits).size(), '\xDD') + CRLF + CRLF +
                                 (c.hidden_note ? HIDDEN_NOTE : "");
    const test::Capture capture = test::run_program(c.tail);
    EXPECT_TRUE(test::same_screen(capture.output, expected));
    EXPECT_EQ(capture.exit_status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ResultScreenTest,
    ::testing::Values(
        ResultCase{.name = "result_12345",
                   .tail = "12345",
                   .first_line = "   For 12345 set  s123455s  in the TessalineMarks font.",
                   .top_bits = "1 00011 00101 00110 01001 01010 01010 1",
                   .hidden_note = false,
                   .why = "the five-digit form: 55 and 36 characters"},
        ResultCase{.name = "result_12345_6789",
                   .tail = "12345-6789",
                   .first_line = "   For 12345-6789 set  s1234567895s  in the TessalineMarks font.",
                   .top_bits = "1 00011 00101 00110 01001 01010 01100 10001 10010 10100 01010 1",
                   .hidden_note = false,
                   .why = "ZIP+4: the hyphen shown, not in the font string"},
        ResultCase{
            .name = "result_12345_6789_00",
            .tail = "12345-6789 00",
            .first_line = "   For 12345-6789 00 set  s123456789005s  in the TessalineMarks font.",
            .top_bits =
                "1 00011 00101 00110 01001 01010 01100 10001 10010 10100 11000 11000 01010 1",
            .hidden_note = false,
            .why = "the longest form: 69 and 66 characters"},
        ResultCase{.name = "hidden_note_97410",
                   .tail = "97410",
                   .first_line = "   For 97410 set  s974109s  in the TessalineMarks font.",
                   .top_bits = "1 10100 10001 01001 00011 11000 10100 1",
                   .hidden_note = true,
                   .why = "the one argument with the hidden note"},
        ResultCase{.name = "hidden_note_97410_after_blanks",
                   .tail = "    97410",
                   .first_line = "   For 97410 set  s974109s  in the TessalineMarks font.",
                   .top_bits = "1 10100 10001 01001 00011 11000 10100 1",
                   .hidden_note = true,
                   .why = "leading blanks are skipped before the note's test"},
        ResultCase{.name = "no_note_97410_0000",
                   .tail = "97410-0000",
                   .first_line = "   For 97410-0000 set  s9741000009s  in the TessalineMarks font.",
                   .top_bits = "1 10100 10001 01001 00011 11000 11000 11000 11000 11000 10100 1",
                   .hidden_note = false,
                   .why = "the note goes with the argument, not with its first digits"},
        ResultCase{.name = "result_00000",
                   .tail = "00000",
                   .first_line = "   For 00000 set  s000000s  in the TessalineMarks font.",
                   .top_bits = "1 11000 11000 11000 11000 11000 11000 1",
                   .hidden_note = false,
                   .why = "the smallest digit sum"},
        ResultCase{
            .name = "result_99999_9999_99",
            .tail = "99999-9999 99",
            .first_line = "   For 99999-9999 99 set  s999999999991s  in the TessalineMarks font.",
            .top_bits =
                "1 10100 10100 10100 10100 10100 10100 10100 10100 10100 10100 10100 00011 1",
            .hidden_note = false,
            .why = "the largest digit sum"}),
    test::NameOfRow());

// Every refused text, whatever rule it broke, gets the same usage screen: the tests of the
// acceptance test's reasons are in argument_test.cpp.
struct RejectionCase {
    std::string name;
    std::string tail;
    std::string why;  // the rule it breaks
};

void PrintTo(const RejectionCase& c, std::ostream* out)
{
    *out << c.name << ": " << c.why;
}

class UsageScreenTest : public ::testing::TestWithParam<RejectionCase> {};

TEST_P(UsageScreenTest, FollowsTheTitleBoxAndEndsTheRun)
{
    const test::Capture capture = test::run_program(GetParam().tail);
    EXPECT_TRUE(test::same_screen(capture.output, TITLE_BOX + USAGE_SCREEN));
    // One write for each line: five for the box, eight for the usage screen.
    EXPECT_EQ(capture.writes, 13U);
    EXPECT_EQ(capture.exit_status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rejections, UsageScreenTest,
    ::testing::Values(
        RejectionCase{.name = "empty", .tail = "", .why = "no text"},
        RejectionCase{.name = "question_mark", .tail = "?", .why = "the question mark"},
        RejectionCase{.name = "four_digits", .tail = "1234", .why = "the wrong length"},
        RejectionCase{.name = "six_digits", .tail = "123456", .why = "the wrong length"},
        RejectionCase{.name = "hidden_note_97410_trailing_blank",
                      .tail = "97410 ",
                      .why = "a blank after a ZIP code"},
        RejectionCase{
            .name = "zip11_hyphen_at_11", .tail = "12345-6789-00", .why = "no blank at 11"},
        RejectionCase{.name = "hyphen_at_5", .tail = "1234-56789", .why = "no hyphen at 6"},
        RejectionCase{.name = "letters", .tail = "ABCDE", .why = "not a digit, first"},
        RejectionCase{.name = "letter_last", .tail = "1234A", .why = "not a digit, last"},
        RejectionCase{.name = "second_hyphen", .tail = "12345-6-89", .why = "a second hyphen"},
        RejectionCase{.name = "zip11_letter", .tail = "12345-6789 A0", .why = "not a digit"},
        RejectionCase{.name = "digits_65541",
                      .tail = std::string(65541, '7'),
                      .why = "a count that wrapped at 65,536 would see five"}),
    test::NameOfRow());

TEST(FitRule, EndsTheLineBeforeATextThatDoesNotFit)
{
    struct Case {
        std::size_t column, length, width;
        bool line_end;
    };
    const Case cases[] = {
        {0, 300, 80, false},  // a text at the start of a line is never preceded
        {0, 81, 80, false},    {39, 1, 40, false},  // fits exactly
        {39, 2, 40, true},     {40, 0, 40, false},
        {1, 255, 1000, false},  // fits, and shorter than 256
        {1, 256, 1000, true},   // fits, but 256 or more
    };
    for (const Case& c : cases) {
        EXPECT_EQ(console::needs_line_end_before(c.column, c.length, c.width), c.line_end)
            << "column " << c.column << ", length " << c.length << ", width " << c.width;
    }
}

// No text the program writes is this long, but the operations take any text: one of 256
// bytes or more is never joined to an open line, even on a console wide enough for it, and
// goes out whole, in several writes.
TEST(FitRule, StartsALineForAVeryLongTextAndWritesAllOfIt)
{
    const std::string long_text(300, 'x');
    const test::Capture capture = test::run_console(1000, [&] {
        console::write_text("ab");
        console::write_line(long_text);
    });
    EXPECT_EQ(capture.output, "ab" + CRLF + long_text + CRLF);
    EXPECT_EQ(capture.writes, 3U);  // "ab", then 256 bytes, then the rest
}

TEST(FitRule, At40ColumnsEndsTheFirstResultLineBeforeTheFontName)
{
    const std::string expected = TITLE_BOX + "   For 12345 set  s123455" + CRLF +
                                 "s  in the TessalineMarks font." + CRLF + CRLF + "    " +
                                 bars("1 00011 00101 00110 01001 01010 01010 1") + CRLF + "    " +
                                 std::string(32, '\xDD') + CRLF + CRLF;
    EXPECT_TRUE(test::same_screen(test::run_program("12345", 40).output, expected));
}

TEST(FitRule, At40ColumnsMovesAWidePreviewRowToALineOfItsOwn)
{
    const std::string output = test::run_program("12345-6789", 40).output;
    const std::string top = "    " + CRLF +
                            bars("1 00011 00101 00110 01001 01010 01100 10001 10010 10100 01010") +
                            CRLF + "\xDD" + CRLF;
    EXPECT_NE(output.find(top), std::string::npos);
}

// The narrow screens in tests/golden, written by hand from the fit rule. The MS-DOS build's
// tests compare its redirected output in a 40-column mode with the `_40` ones, so they must be
// what the core writes. At 38 columns every piece that can move does so on its own: the check
// digit starts the second line, and the right frame bar stands on a line by itself, which only
// holds while each piece is a write of its own.
struct NarrowCase {
    std::string name;
    std::string tail;
    std::size_t width;
    std::string file;
    std::string why;
};

void PrintTo(const NarrowCase& c, std::ostream* out)
{
    *out << "tail '" << c.tail << "' at " << c.width << " columns: " << c.why;
}

class NarrowScreenTest : public ::testing::TestWithParam<NarrowCase> {};

TEST_P(NarrowScreenTest, WritesTheGoldenScreen)
{
    const NarrowCase& c = GetParam();
    EXPECT_TRUE(test::same_screen(test::run_program(c.tail, c.width).output, test::golden(c.file)));
}

INSTANTIATE_TEST_SUITE_P(
    FitRule, NarrowScreenTest,
    ::testing::Values(NarrowCase{.name = "result_12345_40",
                                 .tail = "12345",
                                 .width = 40,
                                 .file = "result_12345_40.out",
                                 .why = "the font's name starts the second line"},
                      NarrowCase{.name = "result_12345_6789_40",
                                 .tail = "12345-6789",
                                 .width = 40,
                                 .file = "result_12345-6789_40.out",
                                 .why = "a preview row starts a line of its own"},
                      NarrowCase{.name = "result_12345_6789_00_40",
                                 .tail = "12345-6789 00",
                                 .width = 40,
                                 .file = "result_12345-6789_00_40.out",
                                 .why = "the longest form"},
                      NarrowCase{.name = "hidden_note_97410_40",
                                 .tail = "97410",
                                 .width = 40,
                                 .file = "hidden_note_97410_40.out",
                                 .why = "the hidden note's line is longer than 40 columns"},
                      NarrowCase{.name = "usage_40",
                                 .tail = "?",
                                 .width = 40,
                                 .file = "usage.out",
                                 .why = "no usage line follows an open one: the same at any width"},
                      NarrowCase{
                          .name = "result_12345_6789_00_38",
                          .tail = "12345-6789 00",
                          .width = 38,
                          .file = "result_12345-6789_00_38.out",
                          .why = "every piece that can move does: the check digit starts line two, "
                                 "the right frame bar stands alone"}),
    test::NameOfRow());

}  // namespace
}  // namespace torvelin
