// The web page: the command tail from the page's text field, output to the page's screen, and
// what the program found, for the page's display around the screen.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "command.hpp"
#include "imb.hpp"
#include "imb_input.hpp"
#include "platform.hpp"
#include "platform/glyphs.hpp"
#include "postnet.hpp"
#include "program.hpp"

// What the page supplies (the "page" imports of the module).
extern "C" {
// The Unicode character at `position` of the command tail, or -1 past its end.
__attribute__((import_module("page"), import_name("tail_character"))) int page_tail_character(
    std::uint32_t position);
// Shows UTF-8 text on the screen.
__attribute__((import_module("page"), import_name("write"))) void page_write(const char* bytes,
                                                                             std::size_t size);
}

namespace {

std::uint32_t tail_position = 0;
std::size_t width = torvelin::platform::DEFAULT_CONSOLE_WIDTH;

// What the last run or examination found, and what the page reads of it.
torvelin::Outcome last_outcome;
torvelin::Reason last_reason;
torvelin::Text<torvelin::imb::BARS> last_font_string;
torvelin::imb::Readable last_readable;

// A field's text, from the tail: each character outside ASCII as one byte that no rule accepts.
using FieldText = torvelin::Text<64>;

FieldText read_field()
{
    FieldText text;
    tail_position = 0;
    torvelin::platform::TailCharacter next;
    while (torvelin::platform::next_tail_character(next)) {
        text.push_back(static_cast<char>(next.byte));
    }
    return text;
}

void examine_tail()
{
    tail_position = 0;
    last_outcome = torvelin::read_command();
    last_reason = torvelin::reason_of(last_outcome);
    last_font_string = {};
    last_readable = {};
    if (!last_outcome.accepted()) {
        return;
    }
    if (last_outcome.program == torvelin::Program::imb) {
        last_font_string.append(
            torvelin::imb::encode(last_outcome.imb.tracking(), last_outcome.imb.routing()).view());
        last_readable = torvelin::imb::human_readable(last_outcome.imb);
        return;
    }
    const torvelin::DigitString digits = torvelin::normalise_zip(last_outcome.argument);
    last_font_string.append(
        torvelin::font_string_of(digits, torvelin::encode_digits(digits)).view());
}

}  // namespace

namespace torvelin::platform {

bool next_tail_character(TailCharacter& next)
{
    const int character = page_tail_character(tail_position);
    if (character < 0) {
        return false;
    }
    ++tail_position;
    next = tail_character_of(static_cast<char32_t>(character));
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

// The page shows the reason beside the screen itself.
bool tells_refusals()
{
    return false;
}

void write_error(std::string_view) {}

}  // namespace torvelin::platform

// Runs the program once on a screen `columns` wide (at least 1; the page gives at most 80), and
// returns its exit status. What it found stays for the exports below.
extern "C" __attribute__((export_name("run"))) int run_program(std::uint32_t columns)
{
    width = columns > 0 ? columns : 1;
    examine_tail();
    return torvelin::show(last_outcome);
}

// The command tail examined as the program reads it, with nothing written: for the batch,
// which needs no screen. One instance examines any number of texts, each a fresh tail.
extern "C" __attribute__((export_name("examine"))) void examine()
{
    examine_tail();
}

// Which program the text named: 0 for a ZIP code, 1 for --imb.
extern "C" __attribute__((export_name("program"))) int program()
{
    return last_outcome.program == torvelin::Program::imb ? 1 : 0;
}

// The rule the text broke, by its name ("none" for an accepted text).
extern "C" __attribute__((export_name("refusal"))) const char* refusal()
{
    return torvelin::refusal_name_of(last_outcome).data();
}
extern "C" __attribute__((export_name("refusal_length"))) std::size_t refusal_length()
{
    return torvelin::refusal_name_of(last_outcome).size();
}
// Why, in words (UTF-8); empty for an accepted text.
extern "C" __attribute__((export_name("reason"))) const char* reason()
{
    return last_reason.view().data();
}
extern "C" __attribute__((export_name("reason_length"))) std::size_t reason_length()
{
    return last_reason.size();
}
// The font string: the POSTNET string of a ZIP code or the 65 letters of --imb data; empty for
// a refused text.
extern "C" __attribute__((export_name("font_string"))) const char* font_string()
{
    return last_font_string.view().data();
}
extern "C" __attribute__((export_name("font_string_length"))) std::size_t font_string_length()
{
    return last_font_string.size();
}
// --imb data as B-3200 prints it under a code, its fields separated by single blanks; empty for
// anything else.
extern "C" __attribute__((export_name("readable"))) const char* readable()
{
    return last_readable.view().data();
}
extern "C" __attribute__((export_name("readable_length"))) std::size_t readable_length()
{
    return last_readable.size();
}

// Checks the tail as one field of the Intelligent Mail barcode (0 barcode identifier, 1 service
// type identifier, 2 mailer ID, 3 serial number, 4 routing code; the serial number's length
// follows from the mailer ID's, `mailer_id_digits`). Returns 1 when it is accepted; reason()
// then says why not.
extern "C" __attribute__((export_name("check_field"))) int check_field(
    std::uint32_t field, std::uint32_t mailer_id_digits)
{
    const FieldText text = read_field();
    const torvelin::imb::FieldCheck check = torvelin::imb::check_field(
        static_cast<torvelin::imb::Field>(field < 5 ? field : 4), text.view(), mailer_id_digits);
    last_reason = torvelin::field_reason(check);
    return check ? 1 : 0;
}

// The serial number's width for the tail as a mailer ID: 9 or 6, 0 for an empty one.
extern "C" __attribute__((export_name("serial_width"))) std::size_t serial_width()
{
    return torvelin::imb::serial_width(read_field().view());
}
