// Reading and checking the Intelligent Mail barcode's data and fields.
#include "imb/input.hpp"

#include <array>

#include "refusal_names.hpp"

namespace torvelin::imb {
namespace {

constexpr bool is_digit(unsigned char byte)
{
    return byte >= '0' && byte <= '9';
}

constexpr bool is_separator(unsigned char byte)
{
    return byte == ' ' || byte == '-';
}

// The barcode identifier's second digit counts in fives: 0 to 4.
constexpr char HIGHEST_BARCODE_ID_DIGIT = '4';

constexpr bool is_digit_count(std::size_t count)
{
    return count == TRACKING_DIGITS || count == TRACKING_DIGITS + 5 ||
           count == TRACKING_DIGITS + 9 || count == TRACKING_DIGITS + 11;
}

// The fields' widths in the tracking code: barcode identifier, service type identifier, then
// the mailer ID and serial number, 15 digits together.
constexpr std::size_t BARCODE_ID_DIGITS = 2;
constexpr std::size_t SERVICE_TYPE_DIGITS = 3;
constexpr std::size_t MAILER_AND_SERIAL_DIGITS = 15;
constexpr std::size_t SHORT_MAILER_ID = 6;
constexpr std::size_t LONG_MAILER_ID = 9;

constexpr std::size_t mailer_id_digits(char first_digit)
{
    return first_digit == '9' ? LONG_MAILER_ID : SHORT_MAILER_ID;
}

// The digits before each meeting of two fields, the mailer ID's end given by its length.
constexpr std::array<std::size_t, MEETINGS> meeting_digits(std::size_t mailer_id)
{
    return {BARCODE_ID_DIGITS,
            BARCODE_ID_DIGITS + SERVICE_TYPE_DIGITS,
            BARCODE_ID_DIGITS + SERVICE_TYPE_DIGITS + mailer_id,
            TRACKING_DIGITS,
            TRACKING_DIGITS + 5,
            TRACKING_DIGITS + 9};
}

// The field that holds the digit after `before` digits, where no two fields meet there.
constexpr Field field_after(std::size_t before, std::size_t mailer_id)
{
    if (before < BARCODE_ID_DIGITS) {
        return Field::barcode_id;
    }
    if (before < BARCODE_ID_DIGITS + SERVICE_TYPE_DIGITS) {
        return Field::service_type;
    }
    if (before < BARCODE_ID_DIGITS + SERVICE_TYPE_DIGITS + mailer_id) {
        return Field::mailer_id;
    }
    return before < TRACKING_DIGITS ? Field::serial_number : Field::routing_code;
}

constexpr std::size_t index_of(Meeting meeting)
{
    return static_cast<std::size_t>(meeting);
}

// The data's refusals by their names in the code.
constexpr std::array<RefusalName<Refusal>, 10> REFUSAL_NAMES{{
    {Refusal::none, "none"},
    {Refusal::no_data, "no_data"},
    {Refusal::not_a_digit, "not_a_digit"},
    {Refusal::separator_at_start, "separator_at_start"},
    {Refusal::separators_together, "separators_together"},
    {Refusal::separator_at_end, "separator_at_end"},
    {Refusal::wrong_digit_count, "wrong_digit_count"},
    {Refusal::separator_inside_field, "separator_inside_field"},
    {Refusal::separator_out_of_form, "separator_out_of_form"},
    {Refusal::barcode_id_out_of_range, "barcode_id_out_of_range"},
}};
static_assert(names_follow_enum(REFUSAL_NAMES), "every refusal once, in the order of Refusal");

// A field's refusals by their names in the code.
constexpr std::array<RefusalName<FieldRefusal>, 7> FIELD_REFUSAL_NAMES{{
    {FieldRefusal::none, "none"},
    {FieldRefusal::not_a_digit, "not_a_digit"},
    {FieldRefusal::wrong_length, "wrong_length"},
    {FieldRefusal::barcode_id_second_digit, "barcode_id_second_digit"},
    {FieldRefusal::six_digit_mailer_id_starts_with_9, "six_digit_mailer_id_starts_with_9"},
    {FieldRefusal::nine_digit_mailer_id_starts_below_9, "nine_digit_mailer_id_starts_below_9"},
    {FieldRefusal::not_a_zip_code, "not_a_zip_code"},
}};
static_assert(names_follow_enum(FIELD_REFUSAL_NAMES),
              "every refusal once, in the order of FieldRefusal");

}  // namespace

std::string_view refusal_name(Refusal refusal)
{
    return name_in(REFUSAL_NAMES, refusal);
}

void DataReader::push(const platform::TailCharacter& next)
{
    if (next.byte == ' ') {
        // A blank is inside the data only once something other than a blank follows it.
        if (position_ > 0) {
            ++pending_blanks_;
        }
        return;
    }
    for (; pending_blanks_ > 0; --pending_blanks_) {
        take(platform::tail_character_of_byte(' '), position_ + 1);
        ++position_;
    }
    ++position_;
    take(next, position_);
}

void DataReader::take(const platform::TailCharacter& next, std::size_t position)
{
    if (is_digit(next.byte)) {
        note_digit(position);
        digits_.push_back(static_cast<char>(next.byte));
        ++digit_count_;
        if (digit_count_ == 2) {
            barcode_id_position_ = position;
        }
        last_ = Last::digit;
        return;
    }
    if (is_separator(next.byte)) {
        if (first_separator_.refusal == Refusal::none) {
            if (last_ == Last::nothing) {
                first_separator_ = {Refusal::separator_at_start, position, 0, next.character};
            } else if (last_ == Last::separator) {
                first_separator_ = {Refusal::separators_together, position, 0, next.character};
            }
        }
        if (last_ == Last::digit) {
            note_separator(next.character, position);
        }
        last_ = Last::separator;
        last_separator_ = position;
        return;
    }
    if (first_character_.refusal == Refusal::none) {
        first_character_ = {Refusal::not_a_digit, position, 0, next.character};
    }
    last_ = Last::other;
}

// The mailer ID's length is known from its first digit, the 6th, once that is read; before it,
// no meeting depends on it.
std::size_t DataReader::mailer_id_so_far() const
{
    return digit_count_ > BARCODE_ID_DIGITS + SERVICE_TYPE_DIGITS
               ? mailer_id_digits(digits_.view()[BARCODE_ID_DIGITS + SERVICE_TYPE_DIGITS])
               : SHORT_MAILER_ID;
}

void DataReader::note_digit(std::size_t position)
{
    const std::array<std::size_t, MEETINGS> meetings = meeting_digits(mailer_id_so_far());
    for (std::size_t meeting = 0; meeting < MEETINGS; ++meeting) {
        if (digit_count_ == meetings[meeting]) {
            meetings_[meeting].next_digit = position;
            return;
        }
    }
}

void DataReader::note_separator(char32_t character, std::size_t position)
{
    // A separator before the mailer ID's first digit cannot stand at the mailer ID's end.
    const std::size_t mailer_id = mailer_id_so_far();
    const std::array<std::size_t, MEETINGS> meetings = meeting_digits(mailer_id);
    for (std::size_t meeting = 0; meeting < MEETINGS; ++meeting) {
        if (digit_count_ == meetings[meeting]) {
            meetings_[meeting] = {character, position};
            return;
        }
    }
    if (inside_field_.refusal == Refusal::none) {
        inside_field_ = {Refusal::separator_inside_field, position, 0, character,
                         static_cast<std::size_t>(field_after(digit_count_, mailer_id))};
    }
}

Acceptance DataReader::form_check() const
{
    // The meetings inside the data: a separator after its last digit is no meeting.
    std::size_t inside = 0;
    while (inside < MEETINGS && meeting_digits(SHORT_MAILER_ID)[inside] < digit_count_) {
        ++inside;
    }
    std::size_t first = 0;
    while (first < MEETINGS && meetings_[first].character == 0) {
        ++first;
    }
    if (first == MEETINGS) {
        return {Refusal::none, 0, digit_count_};
    }
    const auto misfit = [this](std::size_t meeting) {
        const Separator& separator = meetings_[meeting];
        // Where the meeting has no separator, the place is the digit that it should precede.
        return Acceptance{Refusal::separator_out_of_form,
                          separator.character != 0 ? separator.position : separator.next_digit,
                          digit_count_, separator.character, meeting};
    };
    const Separator& zip_plus_4 = meetings_[index_of(Meeting::zip_plus_4)];
    const Separator& delivery_point = meetings_[index_of(Meeting::plus_4_delivery_point)];
    if (first == index_of(Meeting::tracking_routing)) {
        // The routing code run together or typed as a ZIP code: a hyphen before the +4, then a
        // blank (or a hyphen) before the delivery point.
        if (zip_plus_4.character == U' ') {
            return misfit(index_of(Meeting::zip_plus_4));
        }
        if (delivery_point.character != 0 && zip_plus_4.character != U'-') {
            return misfit(index_of(Meeting::plus_4_delivery_point));
        }
        if (zip_plus_4.character == U'-' && digit_count_ == MOST_DIGITS &&
            delivery_point.character == 0) {
            return misfit(index_of(Meeting::zip_plus_4));
        }
        return {Refusal::none, 0, digit_count_};
    }
    if (first < index_of(Meeting::tracking_routing)) {
        // The human-readable form: a blank at every meeting. Data that starts in it breaks at
        // the first meeting with a hyphen or nothing, and that is the place named.
        if (first == 0) {
            for (std::size_t meeting = 0; meeting < inside; ++meeting) {
                if (meetings_[meeting].character != U' ') {
                    return misfit(meeting);
                }
            }
            return {Refusal::none, 0, digit_count_};
        }
        // Data that starts run together breaks at its first separator; a hyphen at a meeting
        // is named first, as no form but the routing code's has one there.
        std::size_t blanks = 0;
        for (std::size_t meeting = first; meeting < inside; ++meeting) {
            if (meetings_[meeting].character == U'-') {
                return misfit(meeting);
            }
            blanks += meetings_[meeting].character == U' ' ? 1U : 0U;
        }
        // Blanks at more of its meetings than not are the human-readable form with blanks
        // left out ("00270 123456 789012345"): it breaks at the first meeting without one.
        if (blanks > inside - blanks) {
            return misfit(0);
        }
        return misfit(first);
    }
    // The first separator inside the routing code, with none after the tracking code.
    return misfit(first);
}

Acceptance DataReader::finish() const
{
    if (position_ == 0) {
        return {Refusal::no_data};
    }
    if (first_character_.refusal != Refusal::none) {
        return first_character_;
    }
    if (first_separator_.refusal != Refusal::none) {
        return first_separator_;
    }
    if (last_ == Last::separator) {
        // Only a hyphen can end the data: blanks at the end are skipped.
        return {Refusal::separator_at_end, last_separator_, 0, U'-'};
    }
    if (!is_digit_count(digit_count_)) {
        return {Refusal::wrong_digit_count, 0, digit_count_};
    }
    if (inside_field_.refusal != Refusal::none) {
        return Acceptance{inside_field_.refusal, inside_field_.position, digit_count_,
                          inside_field_.character, inside_field_.where};
    }
    if (const Acceptance form = form_check(); !form) {
        return form;
    }
    const char second = digits_.view()[1];
    if (second > HIGHEST_BARCODE_ID_DIGIT) {
        return {Refusal::barcode_id_out_of_range, barcode_id_position_, digit_count_,
                static_cast<char32_t>(second)};
    }
    return {Refusal::none, 0, digit_count_};
}

namespace {

// The parts of accepted input: the tracking code's four fields, then the routing code's ZIP
// code, +4 and delivery point, as many as it has.
constexpr std::size_t PARTS = FIELDS + 2;
struct Parts {
    std::array<std::string_view, PARTS> parts{};
    std::size_t count = 0;
};

Parts parts_of(const Input& input)
{
    const std::string_view digits = input.digits();
    const std::size_t mailer_id = mailer_id_digits(digits[BARCODE_ID_DIGITS + SERVICE_TYPE_DIGITS]);
    const std::array<std::size_t, PARTS> ends = {
        BARCODE_ID_DIGITS,
        BARCODE_ID_DIGITS + SERVICE_TYPE_DIGITS,
        BARCODE_ID_DIGITS + SERVICE_TYPE_DIGITS + mailer_id,
        TRACKING_DIGITS,
        TRACKING_DIGITS + 5,
        TRACKING_DIGITS + 9,
        TRACKING_DIGITS + 11,
    };
    Parts parts;
    std::size_t start = 0;
    while (parts.count < PARTS && ends[parts.count] <= digits.size()) {
        parts.parts[parts.count] = {digits.data() + start, ends[parts.count] - start};
        start = ends[parts.count++];
    }
    return parts;
}

}  // namespace

Readable human_readable(const Input& input)
{
    const Parts parts = parts_of(input);
    Readable readable;
    for (std::size_t part = 0; part < parts.count; ++part) {
        if (part > 0) {
            readable.push_back(' ');
        }
        readable.append(parts.parts[part]);
    }
    return readable;
}

FormFields form_fields(const Input& input)
{
    // The routing code as it is typed: its ZIP code, a hyphen before the +4, a blank before
    // the delivery point.
    constexpr std::array<char, PARTS> JOINS = {'\0', '\0', '\0', '\0', '\0', '-', ' '};
    const Parts parts = parts_of(input);
    FormFields fields{};
    for (std::size_t part = 0; part < parts.count; ++part) {
        const std::size_t field = part < FIELDS ? part : FIELDS - 1;
        if (JOINS[part] != '\0') {
            fields[field].push_back(JOINS[part]);
        }
        fields[field].append(parts.parts[part]);
    }
    return fields;
}

std::string_view field_name(Field field)
{
    switch (field) {
    case Field::barcode_id:
        return "barcode identifier";
    case Field::service_type:
        return "service type identifier";
    case Field::mailer_id:
        return "mailer ID";
    case Field::serial_number:
        return "serial number";
    case Field::routing_code:
        return "routing code";
    }
    return "field";
}

std::string_view field_refusal_name(FieldRefusal refusal)
{
    return name_in(FIELD_REFUSAL_NAMES, refusal);
}

FieldCheck check_field(Field field, std::string_view text, std::size_t mailer_id_length)
{
    FieldCheck check;
    check.field = field;
    check.length = text.size();
    if (field == Field::routing_code) {
        // None, or a ZIP code in one of its three typed forms.
        if (text.empty()) {
            return check;
        }
        for (const char byte : text) {
            check.zip.push_back(platform::tail_character_of_byte(static_cast<unsigned char>(byte)));
        }
        check.zip_acceptance = postnet::argument_is_acceptable(check.zip);
        if (!check.zip_acceptance) {
            check.refusal = FieldRefusal::not_a_zip_code;
        }
        return check;
    }
    for (std::size_t index = 0; index < text.size(); ++index) {
        const auto byte = static_cast<unsigned char>(text[index]);
        if (!is_digit(byte)) {
            check.refusal = FieldRefusal::not_a_digit;
            check.position = index + 1;
            check.character = platform::tail_character_of_byte(byte).character;
            return check;
        }
    }
    switch (field) {
    case Field::barcode_id:
        check.expected = BARCODE_ID_DIGITS;
        break;
    case Field::service_type:
        check.expected = SERVICE_TYPE_DIGITS;
        break;
    case Field::mailer_id:
        check.expected = text.empty() ? SHORT_MAILER_ID : mailer_id_digits(text[0]);
        if (text.size() == SHORT_MAILER_ID && text[0] == '9') {
            check.refusal = FieldRefusal::six_digit_mailer_id_starts_with_9;
            return check;
        }
        if (text.size() == LONG_MAILER_ID && text[0] != '9') {
            check.refusal = FieldRefusal::nine_digit_mailer_id_starts_below_9;
            return check;
        }
        break;
    default:
        check.expected = MAILER_AND_SERIAL_DIGITS - mailer_id_length;
        break;
    }
    if (text.size() != check.expected) {
        check.refusal = FieldRefusal::wrong_length;
        return check;
    }
    if (field == Field::barcode_id && text[1] > HIGHEST_BARCODE_ID_DIGIT) {
        check.refusal = FieldRefusal::barcode_id_second_digit;
        check.position = 2;
        check.character = static_cast<char32_t>(text[1]);
    }
    return check;
}

std::size_t mailer_id_digits_of(std::string_view mailer_id)
{
    return mailer_id.empty() ? SHORT_MAILER_ID : mailer_id_digits(mailer_id[0]);
}

std::size_t serial_width(std::string_view mailer_id)
{
    return mailer_id.empty() ? 0 : MAILER_AND_SERIAL_DIGITS - mailer_id_digits(mailer_id[0]);
}

}  // namespace torvelin::imb
