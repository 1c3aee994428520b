// The screen glyphs as the tests expect to see them, written out apart from the program's own
// table on purpose: a wrong entry there must not make its own expectation.
#pragma once

#include <string_view>

namespace torvelin::test {

struct TestGlyph {
    char cp437;              // the byte the program writes
    std::string_view utf8;   // the same shape in UTF-8
    std::string_view ascii;  // its look-alike on a terminal without UTF-8
};

inline constexpr TestGlyph TEST_GLYPHS[] = {
    {'\xDA', "\u250C", "+"}, {'\xC4', "\u2500", "-"}, {'\xBF', "\u2510", "+"},
    {'\xB3', "\u2502", "|"}, {'\xC0', "\u2514", "+"}, {'\xD9', "\u2518", "+"},
    {'\xDD', "\u258C", "|"},
};

// The glyph of a byte, or nullptr for a byte that is not one.
inline const TestGlyph* test_glyph_of(char byte)
{
    for (const TestGlyph& glyph : TEST_GLYPHS) {
        if (glyph.cp437 == byte) {
            return &glyph;
        }
    }
    return nullptr;
}

}  // namespace torvelin::test
