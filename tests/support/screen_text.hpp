// Comparing whole screens, and showing a mismatch as a person reads a screen: the glyphs as
// Unicode characters, one row a line, the first differing row marked.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "support/glyphs.hpp"

namespace torvelin::test {

// One line of a screen in UTF-8, with each code page 437 glyph as its Unicode character and
// any other byte that is not printable ASCII as \xHH.
inline std::string readable(std::string_view line)
{
    std::string shown;
    for (const char byte : line) {
        if (const TestGlyph* glyph = test_glyph_of(byte)) {
            shown += glyph->utf8;
            continue;
        }
        const auto code = static_cast<unsigned char>(byte);
        if (code >= 0x20 && code < 0x7F) {
            shown += byte;
        } else {
            static constexpr char HEX[] = "0123456789ABCDEF";
            shown += "\\x";
            shown += HEX[code >> 4];
            shown += HEX[code & 0xF];
        }
    }
    return shown;
}

// The screen's rows: split at CR LF; a last row without its line end is shown with a note.
inline std::vector<std::string> rows_of(std::string_view screen)
{
    std::vector<std::string> rows;
    while (!screen.empty()) {
        const std::size_t end = screen.find("\r\n");
        if (end == std::string_view::npos) {
            rows.push_back(readable(screen) + "   <- no line end");
            break;
        }
        rows.push_back(readable(screen.substr(0, end)));
        screen.remove_prefix(end + 2);
    }
    return rows;
}

// Success when the two screens are the same bytes; otherwise both, readably.
inline ::testing::AssertionResult same_screen(std::string_view actual, std::string_view expected)
{
    if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    const std::vector<std::string> got = rows_of(actual);
    const std::vector<std::string> want = rows_of(expected);
    std::size_t first = 0;
    while (first < got.size() && first < want.size() && got[first] == want[first]) {
        ++first;
    }
    auto failure = ::testing::AssertionFailure();
    failure << "the screens differ from row " << first + 1 << " on\n--- expected\n";
    for (std::size_t row = 0; row < want.size(); ++row) {
        failure << (row == first ? "> " : "  ") << want[row] << '\n';
    }
    failure << "--- actual\n";
    for (std::size_t row = 0; row < got.size(); ++row) {
        failure << (row == first ? "> " : "  ") << got[row] << '\n';
    }
    return failure;
}

}  // namespace torvelin::test
