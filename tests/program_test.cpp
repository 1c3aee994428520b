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
#include "support/expected_screens.hpp"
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
        ScreenCase{.name = "usage_help",
                   .words = {"--help"},
                   .golden = "usage.out",
                   .why = "--help asks for the usage screen"},
        ScreenCase{.name = "usage_help_upper_case",
                   .words = {"--HELP"},
                   .golden = "usage.out",
                   .why = "in any case, as the options"},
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
                   .why = "a count that wrapped at 65,536 would see five"},
        ScreenCase{.name = "imb_two_words",
                   .words = {"--imb", "01234567094987654321", "01234567891"},
                   .golden = "imb_01234567094987654321_01234567891.out",
                   .why = "the Intelligent Mail barcode, B-3200 Appendix C example 4"},
        ScreenCase{.name = "imb_human_readable",
                   .words = {"--IMB", "01 234 567094 987654321 01234 5678 91"},
                   .golden = "imb_01234567094987654321_01234567891.out",
                   .why = "the same input as printed under a code, the option upper-cased"},
        ScreenCase{.name = "usage_imb_joined",
                   .words = {"--imb01234567094987654321"},
                   .golden = "usage.out",
                   .why = "not the option: the ZIP-code program's text"}),
    NameOfRow());

// Refused data writes nothing to standard output, to a file or a pipe: a script that redirects
// it gets no screen it would take for a result, and status 2 tells it why.
TEST(ImbRefusal, WritesOnlyItsReasonToStandardErrorWithStatus2)
{
    for (const Output output : {Output::file, Output::pipe}) {
        const Outcome run = run_binary({"--imb", "0123456709498765432"}, output);
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.errors,
                  "torvelin: --imb: 19 digits: give the 20-digit tracking code, then a routing "
                  "code of 0, 5, 9 or 11 digits (20, 25, 29 or 31 in all)\n");
    }
}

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

// A refused ZIP code's reason goes to standard error only where the usage screen went to a file
// and standard error is a terminal; the screen's bytes and the status are the same every way.
TEST(ZipRefusal, TellsItsReasonOnlyWhereTheScreenWentOutOfSight)
{
    const std::string usage = golden("usage.out");
    const Outcome told = run_with_errors_on_terminal({"1234"});
    EXPECT_EQ(told.exit_status, 0);
    EXPECT_TRUE(same_screen(told.output, usage));
    EXPECT_EQ(told.errors,
              "torvelin: 4 digits: a ZIP code that lost its leading zero? Try 01234\n");

    // Asked for the usage screen: nothing to tell.
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{}, std::vector<std::string>{"?"},
          std::vector<std::string>{"--help"}, std::vector<std::string>{"--Help"}}) {
        const Outcome asked = run_with_errors_on_terminal(words);
        EXPECT_TRUE(same_screen(asked.output, usage));
        EXPECT_EQ(asked.errors, "");
    }
    // Standard error to a file, or both on the terminal: nothing added.
    const Outcome redirected = run_binary({"1234"}, Output::file);
    EXPECT_TRUE(same_screen(redirected.output, usage));
    EXPECT_EQ(redirected.errors, "");
    const Outcome terminal = run_on_terminal({"1234"}, {80, "C.UTF-8"});
    EXPECT_EQ(terminal.output, on_terminal(usage, true));
    // A ZIP code it accepts, with standard error on the terminal: nothing either.
    const Outcome accepted = run_with_errors_on_terminal({"12345-6789"});
    EXPECT_TRUE(same_screen(accepted.output, golden("result_12345-6789.out")));
    EXPECT_EQ(accepted.errors, "");
}

struct NearMissCase {
    std::string name;
    std::vector<std::string> words;  // the words after the program name
    std::string errors;              // the terminal's line
};

void PrintTo(const NearMissCase& c, std::ostream* out)
{
    *out << c.name << ": " << c.words.size() << " words, first '" << c.words[0] << "'";
}

class NearMissTest : public ::testing::TestWithParam<NearMissCase> {};

TEST_P(NearMissTest, SaysWhatANearMissOfAnOptionProbablyMeant)
{
    const NearMissCase& c = GetParam();
    const Outcome run = run_with_errors_on_terminal(c.words);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_TRUE(same_screen(run.output, golden("usage.out")));
    EXPECT_EQ(run.errors, c.errors);
}

const std::string NO_BLANK = "torvelin: --imb takes its data after a blank: torvelin --imb DATA\n";
const std::string ONE_HYPHEN =
    "torvelin: the option is --imb, with two hyphens: torvelin --imb DATA\n";

// A text that starts almost as an option keeps the usage screen on standard output (it is the
// program's screen, not an error), and the terminal's line says what was probably meant.
INSTANTIATE_TEST_SUITE_P(
    ZipRefusal, NearMissTest,
    ::testing::Values(
        NearMissCase{"equals_sign", {"--imb=01234567094987654321"}, NO_BLANK},
        NearMissCase{"tab", {"--IMB\t01234567094987654321"}, NO_BLANK},
        NearMissCase{"run_on", {"--imb01234567094987654321"}, NO_BLANK},
        NearMissCase{"one_hyphen", {"-imb", "01234567094987654321"}, ONE_HYPHEN},
        NearMissCase{"one_hyphen_equals_sign", {"-Imb=01234567094987654321"}, ONE_HYPHEN},
        NearMissCase{"one_hyphen_alone", {"-imb"}, ONE_HYPHEN},
        NearMissCase{"em_dash",
                     {"\xE2\x80\x94imb", "01234567094987654321"},
                     "torvelin: the option is --imb, with two hyphens, not an em dash (\u2014): "
                     "torvelin --imb DATA\n"},
        NearMissCase{"two_hyphens_alone",
                     {"--"},
                     "torvelin: -- alone names no option; the options are --imb, --read, "
                     "--scan, --help and --version\n"},
        NearMissCase{"dpi_without_scan",
                     {"--dpi", "600", "labels.png"},
                     "torvelin: --dpi goes after --scan, before the file: torvelin --scan --dpi "
                     "600 FILE\n"},
        // Further from the option, the ZIP code's own reason.
        NearMissCase{"farther_from_option",
                     {"-imbx"},
                     "torvelin: character 1 must be a digit; this one is a hyphen (-)\n"}),
    test::NameOfRow());

// --version: the title box, then the program's name and the version the build was made from
// (the project's, in CMake), status 0, nothing on standard error, wherever the screen goes.
TEST(Version, ShowsTheTitleBoxAndTheVersionLine)
{
    const std::string expected = TITLE_BOX + "   Torvelin " TORVELIN_VERSION "\r\n";
    for (const char* word : {"--version", "--VERSION", "--Version"}) {
        for (const Output output : {Output::file, Output::pipe}) {
            const Outcome run = run_binary({word}, output);
            EXPECT_EQ(run.exit_status, 0) << word;
            EXPECT_EQ(run.output, expected) << word;
            EXPECT_EQ(run.errors, "") << word;
        }
    }
    const Outcome told = run_with_errors_on_terminal({"--version"});
    EXPECT_EQ(told.exit_status, 0);
    EXPECT_EQ(told.output, expected);
    EXPECT_EQ(told.errors, "");
    const Outcome terminal = run_on_terminal({"--version"}, {80, "C.UTF-8"});
    EXPECT_EQ(terminal.exit_status, 0);
    EXPECT_EQ(terminal.output, on_terminal(expected, true));
    // Anything more is a text like any other.
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"--version", "1"}, std::vector<std::string>{"-version"},
          std::vector<std::string>{"--versions"}}) {
        EXPECT_TRUE(same_screen(run_binary(words, Output::file).output, golden("usage.out")))
            << words[0];
    }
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

// The IMb screen in UTF-8, written by hand, at 80 and at 50 columns: at 50 the string and the
// preview rows, each one piece, go whole for the terminal to wrap.
TEST(Terminal, ShowsTheImbScreenInUtf8At80And50Columns)
{
    for (const unsigned short columns :
         {static_cast<unsigned short>(80), static_cast<unsigned short>(50)}) {
        const Outcome run =
            run_on_terminal({"--imb", "01234567094987654321-01234567891"}, {columns, "C.UTF-8"});
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.output, golden("imb_01234567094987654321_01234567891.utf8")) << columns;
    }
}

TEST(Terminal, UsageScreenIsTheSameTextAsRedirected)
{
    const Outcome run = run_on_terminal({"?"}, {80, "C.UTF-8"});
    EXPECT_EQ(run.output, on_terminal(golden("usage.out"), true));
}

}  // namespace
}  // namespace torvelin::test
