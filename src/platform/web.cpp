// The web page: the command tail from the page's text field, output to the page's screen. The
// page runs each command in a fresh instance of the module, as a shell starts a fresh process.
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
// Ends the run: control goes back to the page and does not come back here.
__attribute__((import_module("page"), import_name("end"), noreturn)) void page_end(int status);
}

namespace {

std::uint32_t tail_position = 0;
std::size_t width = torvelin::platform::DEFAULT_CONSOLE_WIDTH;

}  // namespace

namespace torvelin::platform {

void start_tail()
{
    tail_position = 0;
}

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
    constexpr std::size_t CHUNK = 256;
    char out[CHUNK * MOST_UTF8_BYTES];
    while (!bytes.empty()) {
        const std::size_t take = bytes.size() < CHUNK ? bytes.size() : CHUNK;
        std::size_t size = 0;
        for (std::size_t index = 0; index < take; ++index) {
            size += utf8_of(static_cast<unsigned char>(bytes[index]), out + size);
        }
        page_write(out, size);
        bytes.remove_prefix(take);
    }
}

void end_program()
{
    page_end(0);
}

}  // namespace torvelin::platform

// Runs the program once on a screen `columns` wide (at least 1; the page gives at most 80).
extern "C" __attribute__((export_name("run"))) void run_program(std::uint32_t columns)
{
    width = columns > 0 ? columns : 1;
    torvelin::run();
}
