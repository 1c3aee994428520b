// The code page 437 glyphs the program shows, for consoles that use another character set.
#pragma once

#include <array>
#include <cstdint>

namespace torvelin::console {

struct Glyph {
    unsigned char cp437;  // the byte the program writes
    char32_t unicode;     // the same shape in Unicode
    char ascii;           // a plain ASCII look-alike of the same width
};

// Legend: code page 437 byte, Unicode character, ASCII stand-in.
inline constexpr std::array<Glyph, 7> GLYPHS{{
    {0xDA, U'\u250C', '+'},  // box corner, top left
    {0xC4, U'\u2500', '-'},  // box line, horizontal
    {0xBF, U'\u2510', '+'},  // box corner, top right
    {0xB3, U'\u2502', '|'},  // box line, vertical
    {0xC0, U'\u2514', '+'},  // box corner, bottom left
    {0xD9, U'\u2518', '+'},  // box corner, bottom right
    {0xDD, U'\u258C', '|'},  // left half block: a full bar of the preview
}};

// Shown for any other byte above 127; the program itself writes none.
inline constexpr char32_t UNKNOWN_UNICODE = U'\uFFFD';
inline constexpr char UNKNOWN_ASCII = '?';

// The glyph of a byte above 127, or nullptr when the program has no glyph for it.
[[nodiscard]] constexpr const Glyph* find_glyph(unsigned char byte)
{
    for (const Glyph& glyph : GLYPHS) {
        if (glyph.cp437 == byte) {
            return &glyph;
        }
    }
    return nullptr;
}

}  // namespace torvelin::console
