// The web page: the command tail from the page's text field, output to the page's screen.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "argument.hpp"
#include "platform.hpp"
#include "platform/glyphs.hpp"
#include "postnet.hpp"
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

// What examine() found in the last text it read.
torvelin::Acceptance last_acceptance;
std::size_t last_length = 0;
torvelin::FontString last_font_string;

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

// For the page's own display: the command tail examined as the program reads it, with nothing
// written. The page reads what it found through the exports below; one instance examines any
// number of texts, each a fresh tail.
extern "C" __attribute__((export_name("examine"))) void examine()
{
    tail_position = 0;
    const torvelin::ArgumentText argument = torvelin::read_argument();
    last_acceptance = torvelin::argument_is_acceptable(argument);
    last_length = argument.length();
    last_font_string = {};
    if (last_acceptance) {
        const torvelin::DigitString digits = torvelin::normalise_zip(argument);
        last_font_string = torvelin::font_string_of(digits, torvelin::encode_digits(digits));
    }
}

// The rule the text broke, by its name ("none" for a ZIP code), and where: the character's
// position in the argument text, from 1, or 0 for the text as a whole.
extern "C" __attribute__((export_name("refusal"))) const char* refusal()
{
    return torvelin::refusal_name(last_acceptance.refusal).data();
}
extern "C" __attribute__((export_name("refusal_length"))) std::size_t refusal_length()
{
    return torvelin::refusal_name(last_acceptance.refusal).size();
}
extern "C" __attribute__((export_name("position"))) std::size_t position()
{
    return last_acceptance.position;
}
// The argument text's length, in characters: what the length rule counts.
extern "C" __attribute__((export_name("length"))) std::size_t length()
{
    return last_length;
}
// The font string of a ZIP code; empty for a refused text.
extern "C" __attribute__((export_name("font_string"))) const char* font_string()
{
    return last_font_string.view().data();
}
extern "C" __attribute__((export_name("font_string_length"))) std::size_t font_string_length()
{
    return last_font_string.size();
}
