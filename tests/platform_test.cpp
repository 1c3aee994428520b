// What the platform layers share: the glyph translation and the write-error message.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/glyphs.hpp"
#include "platform/write_error.hpp"
#include "support/glyphs.hpp"

namespace torvelin {
namespace {

std::string utf8(unsigned char byte)
{
    char out[platform::MOST_UTF8_BYTES];
    return {out, platform::utf8_of(byte, out)};
}

// Every glyph the program writes, as the tests' own table has it; ASCII stays itself; any
// other byte above 127, which the program never writes, is shown as a replacement mark.
TEST(Glyphs, TranslateEveryByte)
{
    for (const test::TestGlyph& glyph : test::TEST_GLYPHS) {
        const auto byte = static_cast<unsigned char>(glyph.cp437);
        EXPECT_EQ(utf8(byte), glyph.utf8) << int{byte};
        EXPECT_EQ(std::string(1, platform::ascii_of(byte)), glyph.ascii) << int{byte};
    }
    EXPECT_EQ(utf8('A'), "A");
    EXPECT_EQ(platform::ascii_of('~'), '~');
    EXPECT_EQ(utf8(0x80), "\uFFFD");
    EXPECT_EQ(platform::ascii_of(0xFF), '?');
}

TEST(Glyphs, SendATextLongerThanOneChunkInSeveralSends)
{
    const std::string text(600, '\xDD');
    std::string sent;
    int sends = 0;
    platform::send_translated(text, platform::utf8_of, [&](const char* bytes, std::size_t size) {
        sent.append(bytes, size);
        ++sends;
    });
    EXPECT_EQ(sends, 3);  // 256 + 256 + 88
    std::string expected;
    for (int bar = 0; bar < 600; ++bar) {
        expected += "\u258C";
    }
    EXPECT_EQ(sent, expected);
}

TEST(WriteError, MessageKeepsItsLineEndWhateverTheReason)
{
    EXPECT_EQ(platform::write_error_message("Disk full", "\r\n").view(),
              "torvelin: write error: Disk full\r\n");
    EXPECT_EQ(platform::write_error_message("", "\n").view(), "torvelin: write error\n");
    const std::string long_reason(400, 'x');
    const auto message = platform::write_error_message(long_reason, "\r\n");
    EXPECT_EQ(message.size(), platform::WriteErrorMessage::capacity);
    EXPECT_TRUE(message.view().ends_with("x\r\n"));
}

// The reason a system without a text for its error gets.
TEST(WriteError, NumberTextForAnyErrorNumber)
{
    EXPECT_EQ(platform::error_number_text(0).view(), "error 0");
    EXPECT_EQ(platform::error_number_text(112).view(), "error 112");
    EXPECT_EQ(platform::error_number_text(UINT32_MAX).view(), "error 4294967295");
}

}  // namespace
}  // namespace torvelin
