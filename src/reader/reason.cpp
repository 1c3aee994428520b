// The words of every rule of a text to read back, which the command line and the page both take.
#include "reader/reason.hpp"

#include "postnet/reason.hpp"

namespace torvelin::reader {

// Expects a Found that read_text has finished with, since count, position, character and the
// decoded ZIP reading all go into the words. The reason stays empty for none.
Reason read_reason(const Found& found)
{
    Reason reason;
    switch (found.refusal) {
    case Refusal::none:
        break;
    case Refusal::no_data:
        reason.append("no data: give the 65 letters of an Intelligent Mail barcode (A, D, F and ");
        reason.append("T) or a POSTNET font string (s, the digits, s)");
        break;
    case Refusal::not_a_bar_letter:
        append_character_number(reason, found.position);
        // Zero means that no bar letter occurs anywhere in the text, not just before the refused
        // character. So "123" is told about both kinds of text, while "1ADF", with a count of 3,
        // is told only which letters are allowed.
        if (found.count == 0) {
            reason.append(" starts neither the letters of an Intelligent Mail barcode (A, D, F ");
            reason.append("and T) nor a POSTNET font string (s, the digits, s)");
        } else {
            reason.append(" must be A, D, F or T");
        }
        append_this_one(reason, found.character);
        break;
    case Refusal::wrong_letter_count:
        // Blanks and line ends are not in this count, so 65 letters wrapped over two lines never
        // get here.
        append_count(reason, found.count, "letter", "letters");
        reason.append(": an Intelligent Mail barcode has 65");
        break;
    case Refusal::damaged:
        reason.append(
            "the letters are no Intelligent Mail barcode, either way up: damaged beyond ");
        reason.append("what two corrections can mend");
        break;
    case Refusal::ambiguous:
        reason.append("the letters are no Intelligent Mail barcode, either way up, and lie near ");
        reason.append("more than one: a mend could read the wrong one");
        break;
    case Refusal::not_a_digit:
        append_character_number(reason, found.position);
        reason.append(" must be a digit or the closing s");
        append_this_one(reason, found.character);
        break;
    case Refusal::no_closing_s:
        // Takes precedence over the number of digits: "s123" is told of the missing s, not of its
        // three digits.
        reason.append("the font string has no closing s");
        break;
    case Refusal::after_closing_s:
        append_character_number(reason, found.position);
        reason.append(" comes after the font string's closing s");
        append_this_one(reason, found.character);
        break;
    case Refusal::wrong_digit_count:
        // The count includes the check digit, hence 6, 10 or 12, and also digits beyond what the
        // buffer could hold, so the number shown is the real one.
        append_count(reason, found.count, "digit", "digits");
        reason.append(" between the s letters: a POSTNET font string has 6, 10 or 12 (the ZIP ");
        reason.append("code's 5, 9 or 11 and the check digit)");
        break;
    case Refusal::wrong_check_digit:
        postnet::append_check_digit_reason(reason, found.zip);
        break;
    }
    return reason;
}

}  // namespace torvelin::reader
