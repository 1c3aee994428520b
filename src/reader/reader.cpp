// Reading a bar code's text back: the text read once, front to back, then decoded.
#include "reader/reader.hpp"

#include <array>

#include "command.hpp"
#include "imb/imb.hpp"
#include "reader/reason.hpp"
#include "reader/screen.hpp"
#include "record.hpp"
#include "refusal_names.hpp"

namespace torvelin::reader {
namespace {

// What a copy out of a document brings between the letters: blanks, tabs and line ends.
constexpr bool is_skipped(unsigned char byte)
{
    // Line ends count too because a copied code may be wrapped over lines.
    return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n';
}

// The tail upper-cases a to z: these stand for either case.
constexpr bool is_bar_letter(unsigned char byte)
{
    return byte == 'A' || byte == 'D' || byte == 'F' || byte == 'T';
}

// The closing s comes in upper case as well. S is none of the four bar letters, so the first
// character that is not skipped settles which kind of text follows.
constexpr unsigned char FRAME_LETTER = 'S';

// Where the text has got to: nothing yet, the letters, a font string's digits, or past its
// closing s.
enum class Part { start, letters, digits, closed };

// The refusals by their names in the code.
constexpr std::array<RefusalName<Refusal>, 11> REFUSAL_NAMES{{
    {Refusal::none, "none"},
    {Refusal::no_data, "no_data"},
    {Refusal::not_a_bar_letter, "not_a_bar_letter"},
    {Refusal::wrong_letter_count, "wrong_letter_count"},
    {Refusal::damaged, "damaged"},
    {Refusal::ambiguous, "ambiguous"},
    {Refusal::not_a_digit, "not_a_digit"},
    {Refusal::no_closing_s, "no_closing_s"},
    {Refusal::after_closing_s, "after_closing_s"},
    {Refusal::wrong_digit_count, "wrong_digit_count"},
    {Refusal::wrong_check_digit, "wrong_check_digit"},
}};
static_assert(names_follow_enum(REFUSAL_NAMES), "every refusal once, in the order of Refusal");

}  // namespace

std::string_view refusal_name(Refusal refusal)
{
    return name_in(REFUSAL_NAMES, refusal);
}

// Character rules are checked during the single pass, and rules about the whole text only if that
// pass refused nothing. A refusal does not stop the loop: count goes on growing to the end of the
// text, and read_reason relies on that.
void read_text(TailReader& reader, Record& record)
{
    Found& found = record.read;
    reader.keep_carriage_returns();
    imb::Letters letters;
    postnet::CodeDigits digits;
    Part part = Part::start;
    std::size_t position = 0;
    platform::TailCharacter next;
    // Keeps the first refusal only. In "ADX?" the X at position 3 is reported, and the ? after it
    // changes nothing. It captures by reference, so position and next are those of the character
    // being read at the call.
    const auto refuse_at = [&](Refusal refusal) {
        if (found.refusal == Refusal::none) {
            found.refusal = refusal;
            found.position = position;
            found.character = next.character;
        }
    };
    while (reader.next(next)) {
        // Counted before the skip test, so that a position matches the text as typed: in "S123 4X"
        // the X is character 7, although the blank is ignored.
        ++position;
        if (is_skipped(next.byte)) {
            continue;
        }
        switch (part) {
        case Part::start:
            if (next.byte == FRAME_LETTER) {
                found.code = Code::postnet;
                part = Part::digits;
                break;
            }
            // The first character has only chosen the kind so far. Falling through lets it be
            // checked and counted as a letter too.
            part = Part::letters;
            [[fallthrough]];
        case Part::letters:
            if (is_bar_letter(next.byte)) {
                ++found.count;
                letters.push_back(static_cast<char>(next.byte));
            } else {
                refuse_at(Refusal::not_a_bar_letter);
            }
            break;
        case Part::digits:
            if (next.byte >= '0' && next.byte <= '9') {
                ++found.count;
                digits.push_back(static_cast<char>(next.byte));
            } else if (next.byte == FRAME_LETTER) {
                // The s letters are left out of count, which holds the digits alone.
                part = Part::closed;
            } else {
                refuse_at(Refusal::not_a_digit);
            }
            break;
        case Part::closed:
            refuse_at(Refusal::after_closing_s);
            break;
        }
    }

    if (found.refusal == Refusal::none) {
        if (part == Part::start) {
            // The part is still start only when every character was skipped or there was none.
            found.refusal = Refusal::no_data;
        } else if (part == Part::letters) {
            // Compares count, which covers every letter met, and not what letters holds, so a text
            // that is too long is refused before decoding.
            if (found.count != imb::BARS) {
                found.refusal = Refusal::wrong_letter_count;
            } else {
                found.imb = imb::read_letters(letters);
                found.refusal = found.imb.outcome == imb::Reading::Outcome::read ? Refusal::none
                                : found.imb.outcome == imb::Reading::Outcome::ambiguous
                                    ? Refusal::ambiguous
                                    : Refusal::damaged;
            }
        } else if (part == Part::digits) {
            found.refusal = Refusal::no_closing_s;
        } else {
            // With more digits than the buffer's capacity, its contents would be only the start of
            // the string and could pass for a shorter valid code, so they are not handed on.
            found.zip =
                postnet::read_code_digits(found.count <= digits.capacity ? digits.view() : "");
            found.refusal = found.zip.fault == postnet::ZipReading::Fault::none ? Refusal::none
                            : found.zip.fault == postnet::ZipReading::Fault::wrong_check_digit
                                ? Refusal::wrong_check_digit
                                : Refusal::wrong_digit_count;
        }
    }

    // Refusals decided after the loop leave position and character at 0, which marks a rule about
    // the text as a whole. The reason is worded last, since it draws on the count and on the
    // decoders' results.
    if (found.refusal != Refusal::none) {
        record.refuse(found.refusal, found.position, read_reason(found));
        return;
    }
    // What was read fills the record as the same data typed would.
    if (found.code == Code::imb) {
        imb::accept_input(record, found.imb.input);
    } else {
        // The ZIP code has to be in the record first: examine_zip_code is given nothing but the
        // record.
        record.postnet.argument = found.zip.zip;
        postnet::examine_zip_code(record);
    }
}

void show_reading(const Record& record)
{
    show_read_result(record);
}

}  // namespace torvelin::reader
