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

using testing::CRLF;
using testing::TITLE_BOX;
using testing::USAGE_SCREEN;

using testing::bars;

const std::string HIDDEN_NOTE = CRLF + testing::HIDDEN_NOTE_LINE + CRLF + CRLF;

struct ResultCase {
    std::string name;
    std::string tail;
    std::string first_line;  // without its line end
    std::string top_bits;    // the top row as written, 1 tall, 0 short, in groups
    bool hidden_note;
};

void PrintTo(const ResultCase& c, std::ostream* out)
{
    *out << "tail '" << c.tail << "'";
}

class ResultScreenTest : public ::testing::TestWithParam<ResultCase> {};

TEST_P(ResultScreenTest, ShowsTheFontStringAndThePreview)
{
    const ResultCase& c = GetParam();
    const std::string expected = TITLE_BOX + c.first_line + CRLF + CRLF + "    " +
                                 bars(c.top_bits) + CRLF + "    " +
                                 std::string(bars(c.top_bits).size(), '\xDD') + CRLF + CRLF +
                                 (c.hidden_note ? HIDDEN_NOTE : "");
    const testing::Capture capture = testing::run_program(c.tail);
    EXPECT_TRUE(testing::same_screen(capture.output, expected));
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ResultScreenTest,
    ::testing::Values(
        ResultCase{"result_12345", "12345",
                   "   For 12345 set  s123455s  in the TessalineMarks font.",
                   "1 00011 00101 00110 01001 01010 01010 1", false},
        ResultCase{"result_12345_6789", "12345-6789",
                   "   For 12345-6789 set  s1234567895s  in the TessalineMarks font.",
                   "1 00011 00101 00110 01001 01010 01100 10001 10010 10100 01010 1", false},
        ResultCase{"result_12345_6789_00", "12345-6789 00",
                   "   For 12345-6789 00 set  s123456789005s  in the TessalineMarks font.",
                   "1 00011 00101 00110 01001 01010 01100 10001 10010 10100 11000 11000 01010 1",
                   false},
        ResultCase{"hidden_note_97410", "97410",
                   "   For 97410 set  s974109s  in the TessalineMarks font.",
                   "1 10100 10001 01001 00011 11000 10100 1", true},
        ResultCase{"hidden_note_97410_after_blanks", "    97410",
                   "   For 97410 set  s974109s  in the TessalineMarks font.",
                   "1 10100 10001 01001 00011 11000 10100 1", true},
        ResultCase{"no_note_97410_0000", "97410-0000",
                   "   For 97410-0000 set  s9741000009s  in the TessalineMarks font.",
                   "1 10100 10001 01001 00011 11000 11000 11000 11000 11000 10100 1", false},
        ResultCase{"result_00000", "00000",
                   "   For 00000 set  s000000s  in the TessalineMarks font.",
                   "1 11000 11000 11000 11000 11000 11000 1", false},
        ResultCase{"result_99999_9999_99", "99999-9999 99",
                   "   For 99999-9999 99 set  s999999999991s  in the TessalineMarks font.",
                   "1 10100 10100 10100 10100 10100 10100 10100 10100 10100 10100 10100 00011 1",
                   false}),
    testing::NameOfRow());

struct RejectionCase {
    std::string name;
    std::string tail;
};

void PrintTo(const RejectionCase& c, std::ostream* out)
{
    *out << c.name;
}

class UsageScreenTest : public ::testing::TestWithParam<RejectionCase> {};

TEST_P(UsageScreenTest, FollowsTheTitleBoxAndEndsTheRun)
{
    const testing::Capture capture = testing::run_program(GetParam().tail);
    EXPECT_TRUE(testing::same_screen(capture.output, TITLE_BOX + USAGE_SCREEN));
    // One write for each line: five for the box, eight for the usage screen.
    EXPECT_EQ(capture.writes, 13U);
}

INSTANTIATE_TEST_SUITE_P(
    Rejections, UsageScreenTest,
    ::testing::Values(
        // Rejected by their shape.
        RejectionCase{"empty", ""}, RejectionCase{"question_mark", "?"},
        RejectionCase{"four_digits", "1234"}, RejectionCase{"six_digits", "123456"},
        RejectionCase{"zip11_hyphen_at_11", "12345-6789-00"},
        RejectionCase{"zip11_two_blanks", "12345-6789  00"},
        RejectionCase{"hidden_note_97410_trailing_blank", "97410 "},
        // Of the right shape, rejected by the digit check, first or last digit, and the
        // characters next to the digits in code order.
        RejectionCase{"letters", "ABCDE"}, RejectionCase{"letter_last", "1234A"},
        RejectionCase{"slash_first", "/2345"}, RejectionCase{"colon_last", "1234:"},
        RejectionCase{"second_hyphen", "12345-6-89"},
        RejectionCase{"zip11_ending_in_hyphen", "12345-6789 0-"},
        RejectionCase{"zip11_letter", "12345-6789 A0"},
        // 65,541 digits: a count that wrapped at 65,536 would see five.
        RejectionCase{"digits_65541", std::string(65541, '7')}),
    testing::NameOfRow());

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

TEST(FitRule, At40ColumnsEndsTheFirstResultLineBeforeTheFontName)
{
    const std::string expected = TITLE_BOX + "   For 12345 set  s123455" + CRLF +
                                 "s  in the TessalineMarks font." + CRLF + CRLF + "    " +
                                 bars("1 00011 00101 00110 01001 01010 01010 1") + CRLF + "    " +
                                 std::string(32, '\xDD') + CRLF + CRLF;
    EXPECT_TRUE(testing::same_screen(testing::run_program("12345", 40).output, expected));
}

TEST(FitRule, At40ColumnsMovesAWidePreviewRowToALineOfItsOwn)
{
    const std::string output = testing::run_program("12345-6789", 40).output;
    const std::string top = "    " + CRLF +
                            bars("1 00011 00101 00110 01001 01010 01100 10001 10010 10100 01010") +
                            CRLF + "\xDD" + CRLF;
    EXPECT_NE(output.find(top), std::string::npos);
}

// The 40-column screens in tests/golden: the MS-DOS build's tests compare its redirected
// output in a 40-column mode with these, so they must be what the core writes.
TEST(FitRule, At40ColumnsWritesTheGoldenScreens)
{
    const struct {
        std::string_view tail;
        std::string file;
    } cases[] = {
        {"12345", "result_12345_40.out"},
        {"12345-6789", "result_12345-6789_40.out"},
        {"12345-6789 00", "result_12345-6789_00_40.out"},
        {"97410", "hidden_note_97410_40.out"},
        {"?", "usage.out"},  // no usage line follows an open one: the same at any width
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(
            testing::same_screen(testing::run_program(c.tail, 40).output, testing::golden(c.file)))
            << c.file;
    }
}

}  // namespace
}  // namespace torvelin
