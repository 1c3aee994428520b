// The built program, run as a shell runs it: redirected screens byte for byte, the terminal,
// and failed writes.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "support/case_names.hpp"
#include "support/glyphs.hpp"
#include "support/golden.hpp"
#include "support/screen_text.hpp"
#include "support/spawn.hpp"

namespace torvelin::test {
namespace {

struct ScreenCase {
    std::string name;
    std::vector<std::string> words;  // the words after the program name
    std::string golden;
    std::string why;  // why the row is here
};

void PrintTo(const ScreenCase& c, std::ostream* out)
{
    *out << c.name << ": " << c.words.size() << " words, " << c.golden;
}

class RedirectedScreenTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(RedirectedScreenTest, WritesTheScreenBytesToAFileAndAPipe)
{
    const ScreenCase& c = GetParam();
    const std::string expected = golden(c.golden);
    for (const Output output : {Output::file, Output::pipe}) {
        const Outcome run = run_binary(c.words, output);
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_TRUE(same_screen(run.output, expected));
        EXPECT_EQ(run.errors, "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, RedirectedScreenTest,
    ::testing::Values(
        ScreenCase{.name = "result_12345_6789",
                   .words = {"12345-6789"},
                   .golden = "result_12345-6789.out",
                   .why = "ZIP+4"},
        ScreenCase{.name = "result_12345_6789_00_two_words",
                   .words = {"12345-6789", "00"},
                   .golden = "result_12345-6789_00.out",
                   .why = "the 13-character form typed as two words: one blank at 11"},
        ScreenCase{.name = "result_12345_6789_00_one_word",
                   .words = {"12345-6789 00"},
                   .golden = "result_12345-6789_00.out",
                   .why = "the 13-character form quoted as one word"},
        ScreenCase{.name = "hidden_note_97410",
                   .words = {"97410"},
                   .golden = "hidden_note_97410.out",
                   .why = "the hidden note"},
        ScreenCase{.name = "hidden_note_97410_after_blanks",
                   .words = {"  97410"},
                   .golden = "hidden_note_97410.out",
                   .why = "leading blanks are skipped"},
        ScreenCase{
            .name = "usage_no_argument", .words = {}, .golden = "usage.out", .why = "no argument"},
        ScreenCase{.name = "usage_question_mark",
                   .words = {"?"},
                   .golden = "usage.out",
                   .why = "the question mark"},
        ScreenCase{.name = "usage_two_blanks",
                   .words = {"12345-6789", "", "00"},
                   .golden = "usage.out",
                   .why = "an empty word between two: two blanks at 11 and 12"},
        ScreenCase{.name = "usage_letter",
                   .words = {"1234A"},
                   .golden = "usage.out",
                   .why = "not a digit"},
        ScreenCase{.name = "usage_65541_digits",
                   .words = {std::string(65541, '1')},
                   .golden = "usage.out",
                   .why = "a count that wrapped at 65,536 would see five"}),
    NameOfRow());

TEST(WriteError, ToAFullDeviceIsReportedWithStatus1)
{
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"12345"}, std::vector<std::string>{}}) {
        const Outcome run = run_binary(words, Output::dev_full);
        EXPECT_EQ(run.exit_status, 1);
        EXPECT_EQ(run.errors,
                  std::string("torvelin: write error: ") + std::strerror(ENOSPC) + "\n");
    }
}

TEST(WriteError, ToAClosedStandardOutputIsReportedWithStatus1)
{
    const Outcome run = run_binary({"12345"}, Output::closed);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.errors, std::string("torvelin: write error: ") + std::strerror(EBADF) + "\n");
}

// A full pipe whose writing end is non-blocking answers "try again", not "failed": the program
// waits until the reader makes room, and every byte arrives.
TEST(NonBlockingOutput, ToAFullPipeDrainedSlowlyGetsEveryByte)
{
    const Outcome run = run_binary({"12345-6789"}, Output::slow_nonblocking_pipe);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_TRUE(same_screen(run.output, golden("result_12345-6789.out")));
}

// A reader that has gone away ends the program as it ends any Unix tool: by SIGPIPE, with
// nothing on standard error.
TEST(WriteError, ToAPipeWithNoReaderEndsTheProgramBySigpipe)
{
    const Outcome run = run_binary({"12345-6789"}, Output::broken_pipe);
    EXPECT_EQ(run.signal, SIGPIPE);
    EXPECT_EQ(run.exit_status, -1);
    EXPECT_EQ(run.errors, "");
}

// The terminal's form of the program's bytes: each glyph in UTF-8 or as its ASCII look-alike.
std::string on_terminal(const std::string& bytes, bool utf8)
{
    std::string shown;
    for (const char byte : bytes) {
        const TestGlyph* glyph = test_glyph_of(byte);
        if (glyph == nullptr) {
            shown += byte;
        } else {
            shown += utf8 ? glyph->utf8 : glyph->ascii;
        }
    }
    return shown;
}

TEST(Terminal, ShowsTheGlyphsInUtf8)
{
    const Outcome run = run_on_terminal({"12345-6789"}, {80, "C.UTF-8"});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, on_terminal(golden("result_12345-6789.out"), true));
}

TEST(Terminal, ShowsAsciiLookAlikesInTheCLocale)
{
    const Outcome run = run_on_terminal({"97410"}, {80, "C"});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.output, on_terminal(golden("hidden_note_97410.out"), false));
}

TEST(Terminal, At40ColumnsEndsTheFirstResultLineEarly)
{
    const Outcome run = run_on_terminal({"12345"}, {40, "C.UTF-8"});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_NE(run.output.find("   For 12345 set  s123455\r\ns  in the TessalineMarks font.\r\n"),
              std::string::npos)
        << run.output;
    // The same run at 80 columns keeps the line whole.
    const Outcome wide = run_on_terminal({"12345"}, {80, "C.UTF-8"});
    EXPECT_NE(wide.output.find("   For 12345 set  s123455s  in the TessalineMarks font.\r\n"),
              std::string::npos)
        << wide.output;
}

TEST(Terminal, UsageScreenIsTheSameTextAsRedirected)
{
    const Outcome run = run_on_terminal({"?"}, {80, "C.UTF-8"});
    EXPECT_EQ(run.output, on_terminal(golden("usage.out"), true));
}

}  // namespace
}  // namespace torvelin::test
