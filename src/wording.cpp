// The words that every bar code's reasons share: counts, positions and characters by name.
#include "wording.hpp"

#include <array>
#include <cstdint>
#include <string_view>

#include "platform.hpp"

namespace torvelin {
namespace {

// Writes the low 16 bits as four upper-case hex digits, highest first: 0x1B becomes "001B".
// append_name passes it control characters only, the largest being 0x9F, so four digits hold the
// whole value.
void append_hex(Reason& reason, std::uint32_t value)
{
    constexpr std::string_view HEX = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4) {
        // The mask keeps one hex digit per step, so the index stays within the 16 characters of
        // HEX.
        reason.push_back(HEX[(value >> shift) & 0xF]);
    }
}

// The characters that people type for a digit, a hyphen or a blank without noticing, by name.
struct NamedCharacter {
    char32_t character;
    std::string_view name;
    bool shown;  // whether the character follows its name in parentheses
};

// append_name searches these rows from the top before it tries its ranges. That is why a tab is
// called "a tab" and not the control character U+0009. Characters that would show as empty space
// or as nothing keep `shown` false, since parentheses around them would look empty.
constexpr std::array<NamedCharacter, 12> NAMED_CHARACTERS{{
    {U' ', "a blank", false},
    {U'\t', "a tab", false},
    {U'-', "a hyphen", true},
    {U'\u00A0', "a no-break space", false},
    {U'\u2010', "a Unicode hyphen", true},
    {U'\u2011', "a non-breaking hyphen", true},
    {U'\u2013', "an en dash", true},
    {U'\u2014', "an em dash", true},
    {U'\u2212', "a minus sign", true},
    {U'\u3000', "a wide blank", false},
    {U'\uFEFF', "a byte-order mark", false},
    {platform::UNKNOWN_CHARACTER, "a character outside ASCII", false},
}};

// The ten fullwidth digits are consecutive, U+FF10 to U+FF19, so the distance from this one is the
// digit's value.
constexpr char32_t FULLWIDTH_ZERO = U'\uFF10';

}  // namespace

// "1 digit", "2 digits".
void append_count(Reason& reason, std::size_t count, std::string_view one, std::string_view many)
{
    append_decimal(reason, count);
    reason.push_back(' ');
    // Zero takes the plural too: "0 digits".
    reason.append(count == 1 ? one : many);
}

// Picks the sequence length from the code point's size, then spreads its bits over a lead byte and
// continuation bytes of six bits each. The en dash U+2013 takes the three-byte branch: 0xE0 | 2,
// 0x80 | 0 and 0x80 | 0x13 give E2 80 93.
void append_utf8(Reason& reason, char32_t character)
{
    if (character < 0x80) {
        reason.push_back(static_cast<char>(character));
    } else if (character < 0x800) {
        reason.push_back(static_cast<char>(0xC0 | (character >> 6)));
        reason.push_back(static_cast<char>(0x80 | (character & 0x3F)));
    } else if (character < 0x10000) {
        reason.push_back(static_cast<char>(0xE0 | (character >> 12)));
        reason.push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
        reason.push_back(static_cast<char>(0x80 | (character & 0x3F)));
    } else {
        reason.push_back(static_cast<char>(0xF0 | (character >> 18)));
        reason.push_back(static_cast<char>(0x80 | ((character >> 12) & 0x3F)));
        reason.push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
        reason.push_back(static_cast<char>(0x80 | (character & 0x3F)));
    }
}

// A character as a reason names it: "a blank", "the letter a", "an en dash (–)", "a fullwidth
// digit (５), not the digit 5", the control character U+0001, or the character in quotes.
void append_name(Reason& reason, char32_t character)
{
    for (const NamedCharacter& named : NAMED_CHARACTERS) {
        if (named.character == character) {
            reason.append(named.name);
            if (named.shown) {
                reason.append(" (");
                append_utf8(reason, character);
                reason.push_back(')');
            }
            return;
        }
    }
    // U+FF15 is 5 above the zero, so the text ends in "not the digit 5". Both forms are written
    // because they look nearly alike.
    if (character >= FULLWIDTH_ZERO && character <= FULLWIDTH_ZERO + 9) {
        reason.append("a fullwidth digit (");
        append_utf8(reason, character);
        reason.append("), not the digit ");
        reason.push_back(static_cast<char>('0' + (character - FULLWIDTH_ZERO)));
        return;
    }
    // ASCII letters only; an accented letter falls through to the quoted form at the end.
    if ((character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z')) {
        reason.append("the letter ");
        reason.push_back(static_cast<char>(character));
        return;
    }
    // Written by number because the raw byte could break the message: a line feed, U+000A, would
    // end the line in the middle of a reason that must stay on one.
    if (character < 0x20 || character == 0x7F || (character >= 0x80 && character < 0xA0)) {
        reason.append("the control character U+");
        append_hex(reason, character);
        return;
    }
    // Whatever is left, such as a digit, a slash or an accented letter, is quoted as itself.
    reason.push_back('"');
    append_utf8(reason, character);
    reason.push_back('"');
}

// "; this one is " and the character's name.
void append_this_one(Reason& reason, char32_t character)
{
    reason.append("; this one is ");
    append_name(reason, character);
}

void append_character_number(Reason& reason, std::size_t position)
{
    reason.append("character ");
    append_decimal(reason, position);
}

// Builds the explanation in the switch, then adds a corrected command line below it. `dash` is
// read for NearMiss::dash alone.
Reason near_miss_reason(std::string_view option, std::string_view operand, NearMiss near_miss,
                        char32_t dash)
{
    Reason reason;
    switch (near_miss) {
    case NearMiss::no_blank_after:
        // "its data", "its file": the operand's own word.
        reason.append(option);
        reason.append(" takes its ");
        for (const char letter : operand) {
            // Operands are stored in upper case; adding 32 gives the ASCII lower-case letter, so
            // "DATA" reads "data".
            reason.push_back(letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter + 32)
                                                            : letter);
        }
        reason.append(" after a blank");
        break;
    case NearMiss::one_hyphen:
    case NearMiss::dash:
        reason.append("the option is ");
        reason.append(option);
        reason.append(", with two hyphens");
        if (near_miss == NearMiss::dash) {
            reason.append(", not ");
            append_name(reason, dash);
        }
        break;
    case NearMiss::dpi_without_scan:
        reason.append("--dpi goes after ");
        reason.append(option);
        reason.append(", before the file: torvelin ");
        reason.append(option);
        reason.append(" --dpi 600 FILE");
        // Returns here because the text already holds a full command line; the shared ending would
        // add a second one.
        return reason;
    }
    reason.append(": torvelin ");
    reason.append(option);
    // Without this test an option that takes nothing would end in a stray blank.
    if (!operand.empty()) {
        reason.push_back(' ');
        reason.append(operand);
    }
    return reason;
}

Reason lone_hyphens_reason(std::span<const std::string_view> options)
{
    Reason reason("-- alone names no option; the options are ");
    for (std::size_t index = 0; index < options.size(); ++index) {
        if (index > 0) {
            // The last option is joined by " and ", the earlier ones by commas: three options read
            // "a, b and c", two read "a and b", and a single one gets no separator.
            reason.append(index + 1 == options.size() ? " and " : ", ");
        }
        reason.append(options[index]);
    }
    return reason;
}

}  // namespace torvelin
