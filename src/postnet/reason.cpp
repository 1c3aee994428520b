// A refused ZIP code's reason, in words: one place for the words of every POSTNET rule, which
// the command line's standard error and the page both take.
#include "postnet/reason.hpp"

#include <string_view>

namespace torvelin::postnet {
namespace {

// True for an empty text as well, so callers settle the length themselves.
constexpr bool all_digits(std::string_view text)
{
    for (const char character : text) {
        if (character < '0' || character > '9') {
            return false;
        }
    }
    return true;
}

// Whether the `count` characters of `text` from `from` (all within it) are digits.
constexpr bool digits_at(std::string_view text, std::size_t from, std::size_t count)
{
    // The view is built without a bounds check; the caller compares the kept size with the length
    // first.
    return all_digits({text.data() + from, count});
}

// A text of the wrong length; where it is digits alone, what such digits most likely are.
void append_length_reason(Reason& reason, const ArgumentText& text)
{
    const std::size_t length = text.length();
    // The digits-only guesses come first. 2134 gives "Try 02134"; a digit count without a case of
    // its own, such as 7, falls through to the general wording at the end.
    if (length <= LONGEST_ZIP && all_digits(text.kept())) {
        switch (length) {
        case 4:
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
    // A ZIP+4, with or without its delivery point, one character short where a spreadsheet
    // took the leading zero of its ZIP code: 4 digits, the hyphen, 4 digits (a blank, 2 digits).
    const std::string_view kept = text.kept();
    // The size is compared before any indexing, so that positions 4 and 9 and the digits behind
    // them lie within the kept text. 2134-6789 has length 9 and passes with its hyphen at index 4;
    // 2134-6789 00 has length 12 and also needs the blank at index 9.
    if ((length == 9 || length == 12) && kept.size() == length && digits_at(kept, 0, 4) &&
        kept[4] == '-' && digits_at(kept, 5, 4) &&
        (length == 9 || (kept[9] == ' ' && digits_at(kept, 10, 2)))) {
        reason.append("4 digits before the hyphen: a ZIP+4 that lost its leading zero? Try 0");
        reason.append(kept);
        return;
    }
    append_count(reason, length, "character", "characters");
    reason.append(": a ZIP code has 5 (12345), 10 (12345-6789) or 13 (12345-6789 00)");
}

}  // namespace

// Turns the refusal and position that argument_is_acceptable found into words. The position counts
// from 1 and is 0 where a refusal concerns the text as a whole. There is no default case, so a new
// Refusal value without a case here would give an empty reason.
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
    case Refusal::help:
        reason.append("--help asks for the usage screen");
        break;
    case Refusal::version:
        reason.append("--version asks for the program's version");
        break;
    case Refusal::trailing_blanks: {
        const std::size_t all = text.trailing_blanks();
        const std::size_t tabs = text.trailing_tabs();
        const std::size_t blanks = text.trailing_spaces();
        // The position is the first trailing character, one past a text that would have been
        // accepted: for 12345 and two blanks it is 6, so the first 5 characters are quoted.
        reason.append({text.kept().data(), position - 1});
        reason.append(" has ");
        // The order of these branches matters. A single character is named. Where blanks and tabs
        // do not add up to all the trailing characters, some are of another kind, and only the
        // total is told. After that, blanks and tabs are the whole count, so a zero in one leaves
        // the other: 2 blanks and 1 tab take the last branch.
        if (all == 1) {
            append_name(reason, text.first_trailing());
        } else if (blanks + tabs < all) {
            append_count(reason, all, "character", "characters");
            reason.append(" that show nothing");
        } else if (tabs == 0) {
            append_count(reason, blanks, "blank", "blanks");
        } else if (blanks == 0) {
            append_count(reason, tabs, "tab", "tabs");
        } else {
            append_count(reason, blanks, "blank", "blanks");
            reason.append(" and ");
            append_count(reason, tabs, "tab", "tabs");
        }
        reason.append(" after it");
        break;
    }
    case Refusal::leading_blanks:
        reason.append(text.after_leading());
        reason.append(" has ");
        // Unlike trailing characters, several leading ones are told by their total alone, not
        // split into blanks and tabs.
        if (text.leading_blanks() == 1) {
            append_name(reason, text.first_leading());
        } else {
            append_count(reason, text.leading_blanks(), "character", "characters");
            reason.append(" that show nothing");
        }
        reason.append(" before it");
        break;
    case Refusal::wrong_length:
        append_length_reason(reason, text);
        break;
    case Refusal::no_blank_at_11:
        reason.append("character 11 must be a blank");
        append_this_one(reason, text.character_at(position));
        break;
    // This also covers a first hyphen that comes too late: in 123456-789 it is character 7, and
    // the character shown is the 6 in its place.
    case Refusal::no_hyphen_at_6:
        reason.append("character 6 must be a hyphen (-)");
        append_this_one(reason, text.character_at(position));
        break;
    // Here the position is that of the early hyphen, not 6: 1234-56789 gives character 5.
    case Refusal::hyphen_before_6:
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

// A character that is not a digit is told before a wrong length, so 67-9 is reported for its
// character 3 although it has 4 characters. An empty cell has no such character and is reported as
// 0 digits.
Reason plus4_reason(const Plus4Cell& cell)
{
    Reason reason;
    if (cell.other_at != 0) {
        reason.append("the +4 cell must be 4 digits (6789); its ");
        append_character_number(reason, cell.other_at);
        reason.append(" is ");
        append_name(reason, cell.other);
    } else if (cell.length != 4) {
        reason.append("the +4 cell has ");
        append_count(reason, cell.length, "digit", "digits");
        reason.append(": a +4 has 4 (6789)");
    }
    return reason;
}

Reason imb_data_reason()
{
    Reason reason;
    reason.append("Intelligent Mail barcode data, not a ZIP code");
    return reason;
}

// Meant for a reading whose fault is wrong_check_digit: after wrong_digit_count the ZIP code is
// still empty and both check digits are 0. For 12345 read with check digit 4, the digit sum 15
// makes the right one 5. The words go behind whatever the reason already holds.
void append_check_digit_reason(Reason& reason, const ZipReading& reading)
{
    reason.append("the check digit is ");
    append_decimal(reason, static_cast<std::size_t>(reading.check_digit));
    reason.append("; for ");
    reason.append(reading.zip.kept());
    reason.append(" it should be ");
    append_decimal(reason, static_cast<std::size_t>(reading.right_check_digit));
}

}  // namespace torvelin::postnet
