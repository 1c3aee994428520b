// The Intelligent Mail barcode's input: the data of `--imb` read and checked, each field on its
// own, and the human-readable form.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "imb/encoder.hpp"
#include "platform.hpp"
#include "postnet/zip_code.hpp"
#include "text.hpp"

namespace torvelin::imb {

// The digits of an accepted input: the tracking code, then the routing code.
class Input {
public:
    using Digits = Text<MOST_DIGITS>;

    Input() = default;
    explicit Input(const Digits& digits) : digits_(digits) {}

    [[nodiscard]] std::string_view digits() const { return digits_.view(); }
    [[nodiscard]] std::string_view tracking() const
    {
        return {digits_.view().data(), TRACKING_DIGITS};
    }
    [[nodiscard]] std::string_view routing() const
    {
        return {digits_.view().data() + TRACKING_DIGITS, digits_.size() - TRACKING_DIGITS};
    }

private:
    Digits digits_;
};

// The rule the data broke, checked in this order:
//   1. there is some (`no_data`);
//   2. every character is a digit, a blank or a hyphen (`not_a_digit`, the first that is not);
//   3. a separator stands between two digits (`separator_at_start`, `separators_together` at
//      the second, `separator_at_end`);
//   4. the digits number 20, 25, 29 or 31 (`wrong_digit_count`);
//   5. a separator stands only where two fields meet (`separator_inside_field`, the first that
//      does not), in one of the data's forms (`separator_out_of_form`): the digits run
//      together; the tracking code, one blank or hyphen, then the routing code run together or
//      typed as a ZIP code (12345, 12345-6789, 12345-6789 00, or 12345-6789-00); or the
//      human-readable form, a single blank between every two fields
//      (01 234 567094 987654321 01234 5678 91);
//   6. the barcode identifier's second digit is 0 to 4 (`barcode_id_out_of_range`).
enum class Refusal {
    none,
    no_data,
    not_a_digit,
    separator_at_start,
    separators_together,
    separator_at_end,
    wrong_digit_count,
    separator_inside_field,
    separator_out_of_form,
    barcode_id_out_of_range,
};

// Where two fields of the data meet, in order: after the barcode identifier, the service type
// identifier, the mailer ID, the serial number (the tracking code's end), and inside the
// routing code after its ZIP code and its +4.
enum class Meeting {
    barcode_id_service_type,
    service_type_mailer_id,
    mailer_id_serial_number,
    tracking_routing,
    zip_plus_4,
    plus_4_delivery_point,
};
inline constexpr std::size_t MEETINGS = 6;

[[nodiscard]] std::string_view refusal_name(Refusal refusal);

// What the check found. `position` counts from 1 at the data's first character (after the
// blanks in front of it); it is 0 for the rules about the data as a whole.
struct Acceptance {
    Refusal refusal = Refusal::none;
    std::size_t position = 0;
    std::size_t digit_count = 0;
    // The character at `position`, as typed; 0 for `separator_out_of_form` where the form wants
    // a blank and none stands: `position` is then the digit before which it is missing.
    char32_t character = 0;
    // For `separator_inside_field`, the field (a `Field`) that the separator splits; for
    // `separator_out_of_form`, the `Meeting` where it stands.
    std::size_t where = 0;

    [[nodiscard]] explicit operator bool() const { return refusal == Refusal::none; }
};

// Reads the data one character at a time (upper-cased as the tail is read), so that data of
// any length is checked without keeping it: blanks in front and at the end are skipped, and a
// single blank or hyphen may stand between two digits.
class DataReader {
public:
    void push(const platform::TailCharacter& next);

    // The outcome once the data has ended, and the digits where it is accepted.
    [[nodiscard]] Acceptance finish() const;
    [[nodiscard]] Input input() const { return Input(digits_); }

private:
    void take(const platform::TailCharacter& next, std::size_t position);

    enum class Last { nothing, digit, separator, other };

    std::size_t position_ = 0;        // characters read, after the blanks in front
    std::size_t pending_blanks_ = 0;  // blanks not yet known to be inside the data
    Last last_ = Last::nothing;
    std::size_t last_separator_ = 0;
    Acceptance first_character_;  // rule 2's first fault
    Acceptance first_separator_;  // rule 3's first fault
    std::size_t digit_count_ = 0;
    std::size_t barcode_id_position_ = 0;  // where the second digit is
    Input::Digits digits_;
    Acceptance inside_field_;  // rule 5's first separator inside a field
    // The separator where each pair of fields meets (its character, 0 for none, and position),
    // and the position of the digit after the meeting.
    struct Separator {
        char32_t character = 0;
        std::size_t position = 0;
        std::size_t next_digit = 0;
    };
    std::array<Separator, MEETINGS> meetings_{};
    [[nodiscard]] std::size_t mailer_id_so_far() const;
    void note_digit(std::size_t position);
    void note_separator(char32_t character, std::size_t position);
    [[nodiscard]] Acceptance form_check() const;
};

// The input as B-3200 prints it under a code: the fields separated by single blanks, as in
// `01 234 567094 987654321 01234 5678 91`.
using Readable = Text<MOST_DIGITS + 6>;
[[nodiscard]] Readable human_readable(const Input& input);

// The fields, each checked on its own.
enum class Field { barcode_id, service_type, mailer_id, serial_number, routing_code };
inline constexpr std::size_t FIELDS = 5;  // in the order of `Field`

// Accepted input's fields as a form shows them, in the order of `Field`: the routing code in its
// typed form (12345, 12345-6789 or 12345-6789 00), empty where there is none.
using FormFields = std::array<Text<postnet::LONGEST_ZIP>, FIELDS>;
[[nodiscard]] FormFields form_fields(const Input& input);

[[nodiscard]] std::string_view field_name(Field field);

// Why a field is refused: `not_a_digit` (at `position`), `wrong_length`, or a rule of the
// field's own: the barcode identifier's second digit (0 to 4), a mailer ID whose first digit
// does not fit its length (6 digits start with 0 to 8, 9 digits with 9), or a routing code that
// is not a ZIP code (`zip` says why).
enum class FieldRefusal {
    none,
    not_a_digit,
    wrong_length,
    barcode_id_second_digit,
    six_digit_mailer_id_starts_with_9,
    nine_digit_mailer_id_starts_below_9,
    not_a_zip_code,
};

[[nodiscard]] std::string_view field_refusal_name(FieldRefusal refusal);

struct FieldCheck {
    Field field = Field::barcode_id;
    FieldRefusal refusal = FieldRefusal::none;
    std::size_t position = 0;   // from 1, for `not_a_digit`
    std::size_t length = 0;     // the field's length, in characters
    std::size_t expected = 0;   // the digits the field should have, for `wrong_length`
    char32_t character = 0;     // the character at `position`
    postnet::ArgumentText zip;  // the routing code as a ZIP code's argument text
    postnet::Acceptance zip_acceptance;

    [[nodiscard]] explicit operator bool() const { return refusal == FieldRefusal::none; }
};

// Checks one field's text. The serial number's length follows from the mailer ID's: pass the
// mailer ID's number of digits (6 or 9).
[[nodiscard]] FieldCheck check_field(Field field, std::string_view text,
                                     std::size_t mailer_id_digits = 6);

// The serial number's width for a mailer ID: together they have 15 digits, and the mailer ID's
// first digit fixes its length (9 for 9 digits, else 6). 0 for an empty text.
[[nodiscard]] std::size_t serial_width(std::string_view mailer_id);

// The mailer ID's length that its first digit gives: 9 for a 9, else (and for an empty text) 6.
[[nodiscard]] std::size_t mailer_id_digits_of(std::string_view mailer_id);

}  // namespace torvelin::imb
