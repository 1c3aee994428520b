// The reasons' words: one place for every refusal, so that the command line and the page say
// the same thing for the same rule.
#include "reason.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace torvelin {
namespace {

// "1 digit", "2 digits".
void append_count(Reason& reason, std::size_t count, std::string_view one, std::string_view many)
{
    append_decimal(reason, count);
    reason.push_back(' ');
    // Zero takes the plural as well: "0 digits".
    reason.append(count == 1 ? one : many);
}

// Writes one code point as one to four UTF-8 bytes. The first byte marks the length and holds the
// top bits; each later byte carries six more under the mark 0x80. U+2013 becomes E2 80 93. The
// caller must pass a valid Unicode scalar value, as the ranges are the one thing tested here.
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
        // Code points from U+10000 up need four bytes: U+1F600 gives F0 9F 98 80.
        reason.push_back(static_cast<char>(0xF0 | (character >> 18)));
        reason.push_back(static_cast<char>(0x80 | ((character >> 12) & 0x3F)));
        reason.push_back(static_cast<char>(0x80 | ((character >> 6) & 0x3F)));
        reason.push_back(static_cast<char>(0x80 | (character & 0x3F)));
    }
}

// Writes four digits, highest first, with leading zeros: 1 becomes 0001 and 0x9F becomes 009F.
// Bits above the lowest 16 would be dropped; append_name passes values below 0xA0.
void append_hex(Reason& reason, std::uint32_t value)
{
    constexpr std::string_view HEX = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4) {
        reason.push_back(HEX[(value >> shift) & 0xF]);
    }
}

// The characters that people type for a digit, a hyphen or a blank without noticing, by name.
struct NamedCharacter {
    char32_t character;
    std::string_view name;
    bool shown;  // whether the character follows its name in parentheses
};

// The size must match the number of rows: a spare row would be zero-filled and would match U+0000
// with an empty name. Characters that show nothing have shown set to false, since parentheses
// around them would look empty.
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

// The ten fullwidth digits follow one another from here to U+FF19, so the distance from this one
// is the digit's value.
constexpr char32_t FULLWIDTH_ZERO = U'\uFF10';

// A character as a reason names it: "a blank", "the letter a", "an en dash (–)", "a fullwidth
// digit (５), not the digit 5", the control character U+0001, or the character in quotes.
void append_name(Reason& reason, char32_t character)
{
    // The table is searched before the ranges below, so a tab is called "a tab" although it is
    // also a control character under 0x20.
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
    if (character >= FULLWIDTH_ZERO && character <= FULLWIDTH_ZERO + 9) {
        reason.append("a fullwidth digit (");
        append_utf8(reason, character);
        reason.append("), not the digit ");
        // For U+FF15 the distance is 5, which gives the ASCII digit 5 to set beside the
        // look-alike.
        reason.push_back(static_cast<char>('0' + (character - FULLWIDTH_ZERO)));
        return;
    }
    if ((character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z')) {
        reason.append("the letter ");
        reason.push_back(static_cast<char>(character));
        return;
    }
    // Control characters are given by number, because writing them raw could disturb the terminal
    // or the page. The range stops before 0xA0, the no-break space, which has its own row in the
    // table.
    if (character < 0x20 || character == 0x7F || (character >= 0x80 && character < 0xA0)) {
        reason.append("the control character U+");
        append_hex(reason, character);
        return;
    }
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

// True for an empty text too, so a caller that needs at least one digit must test the length
// itself.
constexpr bool all_digits(std::string_view text)
{
    for (const char character : text) {
        if (character < '0' || character > '9') {
            return false;
        }
    }
    return true;
}

// A text of the wrong length; where it is digits alone, what such digits most likely are.
void append_length_reason(Reason& reason, const ArgumentText& text)
{
    const std::size_t length = text.length();
    // The length is tested first because kept() holds no more than LONGEST_ZIP characters; for a
    // longer text, all_digits would judge just its beginning.
    if (length <= LONGEST_ZIP && all_digits(text.kept())) {
        switch (length) {
        case 4:
            // The hint ends in 0 and the typed digits follow directly: "1234" gives "Try 01234".
            reason.append("4 digits: a ZIP code that lost its leading zero? Try 0");
            reason.append(text.kept());
            return;
        case 9:
            reason.append("9 digits: a ZIP+4 is written 12345-6789");
            return;
        case 11:
            reason.append("11 digits: a ZIP+4 with its delivery point is written 12345-6789 00");
            return;
        default:
            break;
        }
    }
    // Reached by digits of other lengths and by texts with something else in them: "12345-678" is
    // 9 characters but not 9 digits, so it gets this general wording.
    append_count(reason, length, "character", "characters");
    reason.append(": a ZIP code has 5 (12345), 10 (12345-6789) or 13 (12345-6789 00)");
}

}  // namespace

// The acceptance must come from testing this same text, because its position is used to look
// characters up in it. Positions count from 1, and character_at reaches no further than the kept
// LONGEST_ZIP characters.
Reason zip_reason(const ArgumentText& text, const Acceptance& acceptance)
{
    Reason reason;
    const std::size_t position = acceptance.position;
    switch (acceptance.refusal) {
    case Refusal::none:
        break;
    case Refusal::no_text:
        reason.append("no ZIP code");
        break;
    case Refusal::question_mark:
        reason.append("? asks for the usage screen");
        break;
    case Refusal::trailing_blanks: {
        // The total covers everything at the end that shows nothing; tabs and blanks are counted
        // apart, so the total can be larger than their sum.
        const std::size_t all = text.trailing_blanks();
        const std::size_t tabs = text.trailing_tabs();
        const std::size_t blanks = text.trailing_spaces();
        // The position is that of the first trailing character, so the ZIP code is the position -
        // 1 characters before it. For "12345" and two blanks the position is 6, five characters
        // are quoted, and the reason reads "12345 has 2 blanks after it".
        reason.append({text.kept().data(), position - 1});
        reason.append(" has ");
        // A single character is named for what it is, such as "a no-break space", which tells more
        // than a count of one.
        if (all == 1) {
            append_name(reason, text.first_trailing());
        } else if (blanks + tabs < all) {
            // Something other than blanks and tabs is among them. One blank and one no-break space
            // make a total of 2 with 1 blank and 0 tabs, so the reason says "2 characters that
            // show nothing".
            append_count(reason, all, "character", "characters");
            reason.append(" that show nothing");
        } else if (tabs == 0) {
            append_count(reason, blanks, "blank", "blanks");
        } else if (blanks == 0) {
            append_count(reason, tabs, "tab", "tabs");
        } else {
            // Blanks are named before tabs, whatever order they were typed in.
            append_count(reason, blanks, "blank", "blanks");
            reason.append(" and ");
            append_count(reason, tabs, "tab", "tabs");
        }
        reason.append(" after it");
        break;
    }
    case Refusal::wrong_length:
        append_length_reason(reason, text);
        break;
    case Refusal::no_blank_at_11:
        reason.append("character 11 must be a blank");
        append_this_one(reason, text.character_at(position));
        break;
    case Refusal::no_hyphen_at_6:
        reason.append("character 6 must be a hyphen (-)");
        // For "12345a6789" this adds "; this one is the letter a".
        append_this_one(reason, text.character_at(position));
        break;
    case Refusal::hyphen_before_6:
        // The position here is that of the early hyphen, not 6: "123-456789" gives "character 4 is
        // one already".
        reason.append("the first hyphen must be character 6; ");
        append_character_number(reason, position);
        reason.append(" is one already");
        break;
    case Refusal::not_a_digit:
        append_character_number(reason, position);
        reason.append(" must be a digit");
        append_this_one(reason, text.character_at(position));
        break;
    }
    return reason;
}

// Needs no text beside it: the acceptance carries the offending character and the digit count as
// well as the position.
Reason imb_reason(const imb::Acceptance& acceptance)
{
    using imb::Refusal;
    Reason reason;
    const std::size_t position = acceptance.position;
    switch (acceptance.refusal) {
    case Refusal::none:
        break;
    case Refusal::no_data:
        reason.append("no data: give the 20-digit tracking code and the routing code, if any");
        break;
    case Refusal::not_a_digit:
        append_character_number(reason, position);
        reason.append(" must be a digit, a blank or a hyphen");
        append_this_one(reason, acceptance.character);
        break;
    case Refusal::separator_at_start:
        reason.append("character 1 is ");
        // The name stands inside the sentence here, so append_name is called without
        // append_this_one: "character 1 is a hyphen (-): the data must start with a digit".
        append_name(reason, acceptance.character);
        reason.append(": the data must start with a digit");
        break;
    case Refusal::separators_together:
        // The position is that of the second separator of the pair, the one to take out.
        append_character_number(reason, position);
        reason.append(
            " is a second separator in a row: put one blank or hyphen between two digits");
        break;
    case Refusal::separator_at_end:
        append_character_number(reason, position);
        reason.append(" is a hyphen at the end: the data must end with a digit");
        break;
    case Refusal::wrong_digit_count:
        // Counts digits, not characters, so separators do not change the number a person is told.
        append_count(reason, acceptance.digit_count, "digit", "digits");
        reason.append(": give the 20-digit tracking code, then a routing code of 0, 5, 9 or 11 ");
        reason.append("digits (20, 25, 29 or 31 in all)");
        break;
    case Refusal::barcode_id_out_of_range:
        reason.append("the barcode identifier's second digit must be 0 to 4; ");
        append_character_number(reason, position);
        reason.append(" is ");
        // Written bare, since append_name would put quotes round a digit: "character 2 is 7".
        append_utf8(reason, acceptance.character);
        break;
    }
    return reason;
}

// Words for data given field by field. A position counts within the named field, not within the
// whole data.
Reason field_reason(const imb::FieldCheck& check)
{
    using imb::FieldRefusal;
    Reason reason;
    switch (check.refusal) {
    case FieldRefusal::none:
        break;
    case FieldRefusal::not_a_digit:
        append_character_number(reason, check.position);
        reason.append(" of the ");
        reason.append(imb::field_name(check.field));
        reason.append(" must be a digit");
        append_this_one(reason, check.character);
        break;
    case FieldRefusal::wrong_length:
        reason.append("the ");
        reason.append(imb::field_name(check.field));
        reason.append(" has ");
        append_count(reason, check.expected, "digit", "digits");
        // The two lengths make up 15 digits together: a serial number of 9 goes with a mailer ID
        // of 6, and one of 6 with a mailer ID of 9. The expected length therefore tells which
        // mailer ID was given.
        if (check.field == imb::Field::serial_number) {
            reason.append(check.expected == 9 ? " with a 6-digit mailer ID"
                                              : " with a 9-digit mailer ID");
        } else if (check.field == imb::Field::mailer_id) {
            // The mailer ID's first digit fixes its length: 9 digits if it is a 9, otherwise 6.
            reason.append(check.expected == 9 ? " when it starts with 9"
                                              : " when it starts with 0 to 8");
        }
        reason.append("; this one has ");
        // The length found, set against the expected one: "the mailer ID has 6 digits when it
        // starts with 0 to 8; this one has 5".
        append_decimal(reason, check.length);
        break;
    case FieldRefusal::barcode_id_second_digit:
        reason.append("the barcode identifier's second digit must be 0 to 4; this one is ");
        append_utf8(reason, check.character);
        break;
    case FieldRefusal::six_digit_mailer_id_starts_with_9:
        reason.append("a mailer ID that starts with 9 has 9 digits; this one has 6");
        break;
    case FieldRefusal::nine_digit_mailer_id_starts_below_9:
        reason.append(
            "a 9-digit mailer ID starts with 9; one that starts with 0 to 8 has 6 digits");
        break;
    case FieldRefusal::not_a_zip_code:
        reason.append("the routing code must be empty or a ZIP code: ");
        // The ZIP code's own reason follows the colon, so a routing code of 1234 still gets the
        // hint "Try 01234". The check must carry both the text and its acceptance. The view points
        // into a temporary Reason that lasts until the end of this statement, so it must not be
        // stored.
        reason.append(zip_reason(check.zip, check.zip_acceptance).view());
        break;
    }
    return reason;
}

}  // namespace torvelin
