// Refused Intelligent Mail barcode data's and fields' reasons, in words: one place for the
// words of every rule of the bar code, which the command line and the page both take.
#include "imb/reason.hpp"

#include "postnet/reason.hpp"

namespace torvelin::imb {
namespace {

// Where two fields meet, in words, after "between".
std::string_view meeting_words(std::size_t meeting)
{
    // The number arrives uncast because `where` holds a Meeting for one refusal and a Field for
    // another. With no `default`, a compiler that warns about unhandled enumerators can point out
    // a new Meeting that has no words here.
    switch (static_cast<Meeting>(meeting)) {
    case Meeting::barcode_id_service_type:
        return "the barcode identifier and the service type identifier";
    case Meeting::service_type_mailer_id:
        return "the service type identifier and the mailer ID";
    case Meeting::mailer_id_serial_number:
        return "the mailer ID and the serial number";
    case Meeting::tracking_routing:
        return "the tracking code and the routing code";
    case Meeting::zip_plus_4:
        return "the routing code's ZIP code and its +4";
    case Meeting::plus_4_delivery_point:
        return "the routing code's +4 and its delivery point";
    }
    // Reached only by a number that matches no case above, so the sentence still reads whole after
    // "between".
    return "two fields";
}

// Any character but a blank is worded as a hyphen, 0 included, so a caller must deal with 0, which
// stands for no separator, before asking.
std::string_view separator_words(char32_t separator)
{
    return separator == U' ' ? "a blank" : "a hyphen";
}

}  // namespace

// Turns the one refusal in `acceptance` into a sentence, built piece by piece. Which other members
// are read depends on the refusal: `where`, for example, counts only for the two separator
// refusals that name fields.
Reason imb_reason(const imb::Acceptance& acceptance)
{
    Reason reason;
    const std::size_t position = acceptance.position;
    switch (acceptance.refusal) {
    // Accepted data appends nothing.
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
        // The number is written out, as a separator at the start can only be the first character;
        // `position` is not read.
        reason.append("character 1 is ");
        append_name(reason, acceptance.character);
        reason.append(": the data must start with a digit");
        break;
    case Refusal::separators_together:
        append_character_number(reason, position);
        reason.append(
            " is a second separator in a row: put one blank or hyphen between two digits");
        break;
    case Refusal::separator_at_end:
        append_character_number(reason, position);
        // The words say hyphen without looking at `character`, so this refusal has to be kept for
        // hyphens.
        reason.append(" is a hyphen at the end: the data must end with a digit");
        break;
    case Refusal::wrong_digit_count:
        append_count(reason, acceptance.digit_count, "digit", "digits");
        reason.append(": give the 20-digit tracking code, then a routing code of 0, 5, 9 or 11 ");
        // The totals are 20 plus each routing code length: 20 + 0, 20 + 5, 20 + 9 and 20 + 11.
        // They must change together with the lengths named above.
        reason.append("digits (20, 25, 29 or 31 in all)");
        break;
    case Refusal::separator_inside_field:
        reason.append(separator_words(acceptance.character));
        reason.append(" inside the ");
        // Here `where` is a Field, in the next case a Meeting. The cast compiles with either, so a
        // mix-up would only show as a wrong name in the text.
        reason.append(field_name(static_cast<Field>(acceptance.where)));
        reason.append(", at character ");
        append_decimal(reason, position);
        break;
    case Refusal::separator_out_of_form:
        // The data then has at most 31 digits and 30 separators: the position has 2 digits.
        if (acceptance.character == 0) {
            // Character 0 means that a blank is missing, so there is no separator to point at: the
            // position is that of the character after the gap, hence "before" here and "at" in the
            // other branch.
            reason.append("no blank between ");
            reason.append(meeting_words(acceptance.where));
            reason.append(", before character ");
        } else {
            reason.append(separator_words(acceptance.character));
            reason.append(" between ");
            reason.append(meeting_words(acceptance.where));
            reason.append(", at character ");
        }
        append_decimal(reason, position);
        reason.append(": run the digits together, or separate the routing code alone, or ");
        reason.append("every field with a blank");
        break;
    case Refusal::barcode_id_out_of_range:
        reason.append("the barcode identifier's second digit must be 0 to 4; ");
        append_character_number(reason, position);
        reason.append(" is ");
        append_utf8(reason, acceptance.character);
        break;
    }
    return reason;
}

// The counterpart of `imb_reason` for a single field checked by itself: positions count within
// that field, and the sentence names it.
Reason field_reason(const imb::FieldCheck& check)
{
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
        // The two lengths depend on each other and add up to 15: an expected 9 goes with a 6-digit
        // mailer ID, an expected 6 with a 9-digit one. Anything but 9 gets the second wording.
        if (check.field == imb::Field::serial_number) {
            reason.append(check.expected == 9 ? " with a 6-digit mailer ID"
                                              : " with a 9-digit mailer ID");
        } else if (check.field == imb::Field::mailer_id) {
            // For the mailer ID its own first digit sets the length: 9 digits expected means that
            // it starts with 9, otherwise it starts with 0 to 8.
            reason.append(check.expected == 9 ? " when it starts with 9"
                                              : " when it starts with 0 to 8");
        }
        reason.append("; this one has ");
        append_decimal(reason, check.length);
        break;
    case FieldRefusal::barcode_id_second_digit:
        reason.append("the barcode identifier's second digit must be 0 to 4; this one is ");
        append_utf8(reason, check.character);
        break;
    case FieldRefusal::six_digit_mailer_id_starts_with_9:
        // The refusal itself fixes both numbers, so `length` and `expected` are not read.
        reason.append("a mailer ID that starts with 9 has 9 digits; this one has 6");
        break;
    case FieldRefusal::nine_digit_mailer_id_starts_below_9:
        reason.append(
            "a 9-digit mailer ID starts with 9; one that starts with 0 to 8 has 6 digits");
        break;
    case FieldRefusal::not_a_zip_code:
        reason.append("the routing code must be empty or a ZIP code: ");
        // The ZIP code's own reason finishes the sentence. It is a temporary that lives until the
        // end of this statement, so its view must be used up here and not kept in a variable.
        reason.append(postnet::zip_reason(check.zip, check.zip_acceptance).view());
        break;
    }
    return reason;
}

}  // namespace torvelin::imb
