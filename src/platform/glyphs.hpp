// For the platform layers: the code page 437 glyphs the program writes, as a console that uses
// another character set shows them.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace torvelin::platform {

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

// The Unicode character of a byte: ASCII stays itself.
[[nodiscard]] constexpr char32_t unicode_of(unsigned char byte)
{
    if (byte < 0x80) {
        return byte;
    }
    const Glyph* glyph = find_glyph(byte);
    return glyph != nullptr ? glyph->unicode : UNKNOWN_UNICODE;
}

// The ASCII form of a byte: ASCII stays itself.
[[nodiscard]] constexpr char ascii_of(unsigned char byte)
{
    if (byte < 0x80) {
        return static_cast<char>(byte);
    }
    const Glyph* glyph = find_glyph(byte);
    return glyph != nullptr ? glyph->ascii : UNKNOWN_ASCII;
}

// The most UTF-8 bytes one program byte becomes: every glyph lies in U+0800 to U+FFFF.
inline constexpr std::size_t MOST_UTF8_BYTES = 3;

// Writes the UTF-8 form of a byte's Unicode character to `out`; returns how many bytes.
constexpr std::size_t utf8_of(unsigned char byte, char* out)
{
    const char32_t code = unicode_of(byte);
    if (code < 0x80) {
        out[0] = static_cast<char>(code);
        return 1;
    }
    out[0] = static_cast<char>(0xE0 | (code >> 12));
    out[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (code & 0x3F));
    return 3;
}

// Sends program bytes in another character set, a chunk at a time: `translate(byte, out)`
// writes one byte's form to `out` and returns how many bytes that took (at most
// MOST_UTF8_BYTES), and `send(data, size)` takes each translated chunk. The chunk is on the
// stack, so this needs no heap; a longer text goes out in several sends.
template <typename Translate, typename Send>
void send_translated(std::string_view bytes, Translate translate, Send send)
{
    constexpr std::size_t CHUNK = 256;
    char out[CHUNK * MOST_UTF8_BYTES];
    while (!bytes.empty()) {
        const std::size_t take = bytes.size() < CHUNK ? bytes.size() : CHUNK;
        std::size_t size = 0;
        for (std::size_t index = 0; index < take; ++index) {
            size += translate(static_cast<unsigned char>(bytes[index]), out + size);
        }
        send(static_cast<const char*>(out), size);
        bytes.remove_prefix(take);
    }
}

}  // namespace torvelin::platform
