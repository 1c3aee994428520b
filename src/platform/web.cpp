// The web page: the command tail from the page's text field, output to the page's screen.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform.hpp"
#include "platform/glyphs.hpp"
#include "program.hpp"

// What the page supplies (the "page" imports of the module).
extern "C" {
// The byte at `position` of the command tail, or -1 past its end. The page hands over each
// character outside ASCII as one byte that no rule accepts, as the Windows program does.
__attribute__((import_module("page"), import_name("tail_byte"))) int page_tail_byte(
    std::uint32_t position);
// Shows UTF-8 text on the screen.
__attribute__((import_module("page"), import_name("write"))) void page_write(const char* bytes,
                                                                             std::size_t size);
}

namespace {

std::uint32_t tail_position = 0;
std::size_t width = torvelin::platform::DEFAULT_CONSOLE_WIDTH;

}  // namespace

namespace torvelin::platform {

bool next_tail_byte(unsigned char& byte)
{
    const int next = page_tail_byte(tail_position);
    if (next < 0) {
        return false;
    }
    ++tail_position;
    byte = static_cast<unsigned char>(next);
    return true;
}

std::size_t console_width()
{
    return width;
}

// The page shows text, not code page 437: each glyph goes as its Unicode character.
void write_bytes(std::string_view bytes)
{
    send_translated(bytes, utf8_of, page_write);
}

}  // namespace torvelin::platform

// Runs the program once on a screen `columns` wide (at least 1; the page gives at most 80), and
// returns its exit status.
extern "C" __attribute__((export_name("run"))) int run_program(std::uint32_t columns)
{
    width = columns > 0 ? columns : 1;
    tail_position = 0;
    return torvelin::run();
}
