// Reading the argument text, the acceptance test and normalisation.
#include "postnet/zip_code.hpp"

namespace torvelin::postnet {
namespace {

// Positions, from 1, of the hyphen and the blank in the longer forms.
constexpr std::size_t HYPHEN_POSITION = 6;
constexpr std::size_t BLANK_POSITION = 11;

// Pieces of texts are cut with string_view's constructor, not substr, which may throw and so
// needs the hosted library.

// 12345, 12345-6789 and 12345-6789 00.
constexpr bool is_form_length(std::size_t length)
{
    return length == 5 || length == 10 || length == LONGEST_ZIP;
}

// The 1-based position of the first hyphen, or 0 when there is none.
std::size_t first_hyphen_position(std::string_view text)
{
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] == '-') {
            return index + 1;
        }
    }
    return 0;
}

// Whether a position holds the hyphen or the blank of the longer forms. "Longer than 9" is how
// the rule has always told the two longer forms (10 and 13 characters) from the five-digit one:
// only those lengths reach this point.
bool is_separator_position(std::size_t length, std::size_t position)
{
    return (length > 9 && position == HYPHEN_POSITION) ||
           (length == LONGEST_ZIP && position == BLANK_POSITION);
}

// Rules 2 to 4 over a whole text of a form's length.
Acceptance check_form(std::string_view text)
{
    const std::size_t length = text.size();
    if (length == LONGEST_ZIP && text[BLANK_POSITION - 1] != ' ') {
        return {Refusal::no_blank_at_11, BLANK_POSITION};
    }
    if (length > 9) {
        const std::size_t hyphen = first_hyphen_position(text);
        if (hyphen == 0 || hyphen > HYPHEN_POSITION) {
            return {Refusal::no_hyphen_at_6, HYPHEN_POSITION};
        }
        if (hyphen < HYPHEN_POSITION) {
            return {Refusal::hyphen_before_6, hyphen};
        }
    }
    for (std::size_t position = 1; position <= length; ++position) {
        const char character = text[position - 1];
        if (!is_separator_position(length, position) && (character < '0' || character > '9')) {
            return {Refusal::not_a_digit, position};
        }
    }
    return {};
}

// Rule 1's refusal, for a text whose length is no form's: what a person most likely typed.
Acceptance refuse_length(const ArgumentText& text)
{
    if (text.length() == 0) {
        return {Refusal::no_text, 0};
    }
    if (text.equals("?")) {
        return {Refusal::question_mark, 0};
    }
#if !TORVELIN_SMALL
    // The words a command-line user tries first; letters reach here upper-cased.
    if (text.equals("--HELP")) {
        return {Refusal::help, 0};
    }
#ifdef TORVELIN_VERSION
    if (text.equals("--VERSION")) {
        return {Refusal::version, 0};
    }
#endif
#endif
    // Without its trailing blanks and tabs the text is at most LONGEST_ZIP characters long
    // here, so all of it is kept.
    const std::size_t without_blanks = text.length() - text.trailing_blanks();
    if (text.trailing_blanks() > 0 && is_form_length(without_blanks) &&
        check_form({text.kept().data(), without_blanks})) {
        return {Refusal::trailing_blanks, without_blanks + 1};
    }
#if !TORVELIN_SMALL
    const std::size_t after_blanks = text.length() - text.leading_blanks();
    if (text.leading_blanks() > 0 && is_form_length(after_blanks) &&
        check_form(text.after_leading())) {
        return {Refusal::leading_blanks, 1};
    }
#endif
    return {Refusal::wrong_length, 0};
}

}  // namespace

Acceptance argument_is_acceptable(const ArgumentText& text)
{
    if (!is_form_length(text.length())) {
        return refuse_length(text);
    }
    return check_form(text.kept());
}

DigitString normalise_zip(const ArgumentText& text)
{
    DigitString digits;
    const std::string_view kept = text.kept();
    for (std::size_t position = 1; position <= kept.size(); ++position) {
        if (!is_separator_position(kept.size(), position)) {
            digits.push_back(kept[position - 1]);
        }
    }
    return digits;
}

}  // namespace torvelin::postnet
