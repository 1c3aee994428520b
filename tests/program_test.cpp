// The built program, run as a shell runs it: redirected screens byte for byte, the terminal,
// and failed writes.
#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>
#include <vector>

#include "support/case_names.hpp"
#include "support/golden.hpp"
#include "support/screen_text.hpp"
#include "support/spawn.hpp"

namespace torvelin::testing {
namespace {

struct ScreenCase {
    std::string name;
    std::vector<std::string> words;  // the words after the program name
    std::string golden;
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
        ScreenCase{"result_12345_6789", {"12345-6789"}, "result_12345-6789.out"},
        // The 13-character form arrives with one blank at position 11 whether it is typed as
        // two words or quoted as one.
        ScreenCase{
            "result_12345_6789_00_two_words", {"12345-6789", "00"}, "result_12345-6789_00.out"},
        ScreenCase{"result_12345_6789_00_one_word", {"12345-6789 00"}, "result_12345-6789_00.out"},
        ScreenCase{"hidden_note_97410", {"97410"}, "hidden_note_97410.out"},
        ScreenCase{"hidden_note_97410_after_blanks", {"  97410"}, "hidden_note_97410.out"},
        ScreenCase{"usage_no_argument", {}, "usage.out"},
        ScreenCase{"usage_question_mark", {"?"}, "usage.out"},
        // An empty word between them: two blanks at 11 and 12.
        ScreenCase{"usage_two_blanks", {"12345-6789", "", "00"}, "usage.out"},
        ScreenCase{"usage_letter", {"1234A"}, "usage.out"},
        ScreenCase{"usage_65541_digits", {std::string(65541, '1')}, "usage.out"}),
    testing::NameOfRow());

TEST(WriteError, ToAFullDeviceIsReportedWithStatus1)
{
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"12345"}, std::vector<std::string>{}}) {
        const Outcome run = run_binary(words, Output::dev_full);
        EXPECT_EQ(run.exit_status, 1);
        EXPECT_EQ(run.errors, "torvelin: write error: No space left on device\n");
    }
}

TEST(WriteError, ToAClosedStandardOutputIsReportedWithStatus1)
{
    const Outcome run = run_binary({"12345"}, Output::closed);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.errors, "torvelin: write error: Bad file descriptor\n");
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
    const struct {
        char cp437;
        std::string_view utf8, ascii;
    } glyphs[] = {
        {'\xDA', "\u250C", "+"}, {'\xC4', "\u2500", "-"}, {'\xBF', "\u2510", "+"},
        {'\xB3', "\u2502", "|"}, {'\xC0', "\u2514", "+"}, {'\xD9', "\u2518", "+"},
        {'\xDD', "\u258C", "|"},
    };
    std::string shown;
    for (const char byte : bytes) {
        std::string_view form(&byte, 1);
        for (const auto& glyph : glyphs) {
            if (glyph.cp437 == byte) {
                form = utf8 ? glyph.utf8 : glyph.ascii;
            }
        }
        shown += form;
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
}  // namespace torvelin::testing
