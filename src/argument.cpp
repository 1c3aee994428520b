// Reading the argument text, the acceptance test and normalisation.
#include "argument.hpp"

#include "platform.hpp"

namespace torvelin {
namespace {

constexpr unsigned char BLANK = ' ';
constexpr unsigned char CARRIAGE_RETURN = '\r';
constexpr unsigned char NUL = '\0';

// The characters from 1-based `position` on, at most `count` of them; the empty text past
// the end. (Written out rather than with substr, which may throw and so needs the hosted
// library.)
std::string_view piece_at(std::string_view text, std::size_t position, std::size_t count)
{
    if (position > text.size()) {
        return {};
    }
    const std::size_t available = text.size() - (position - 1);
    return {text.data() + (position - 1), count < available ? count : available};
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

}  // namespace

ArgumentText read_argument()
{
    ArgumentText text;
    platform::start_tail();
    unsigned char byte = 0;
    bool more = platform::next_tail_byte(byte);
    // Only the blank is skipped: a tab is part of the text.
    while (more && byte == BLANK) {
        more = platform::next_tail_byte(byte);
    }
    while (more && byte != CARRIAGE_RETURN && byte != NUL) {
        if (byte >= 'a' && byte <= 'z') {
            byte = static_cast<unsigned char>(byte - ('a' - 'A'));
        }
        text.push_back(static_cast<char>(byte));
        more = platform::next_tail_byte(byte);
    }
    return text;
}

bool argument_is_acceptable(const ArgumentText& text, std::size_t length)
{
    const bool empty = text.equals("");
    const bool question_mark = text.equals("?");
    const bool no_form_length = length != 5 && length != 10 && length != 13;
    const bool no_blank_at_11 = length == 13 && piece_at(text.kept(), 11, 1) != " ";
    const bool no_hyphen_at_6 = length > 9 && first_hyphen_position(text.kept()) != 6;
    return !(empty || question_mark || no_form_length || no_blank_at_11 || no_hyphen_at_6);
}

DigitString normalise_zip(const ArgumentText& text, std::size_t length)
{
    const std::string_view kept = text.kept();
    DigitString digits;
    if (length == 10) {
        digits.append(piece_at(kept, 1, 5));
        digits.append(piece_at(kept, 7, 4));
    } else if (length == 13) {
        digits.append(piece_at(kept, 1, 5));
        digits.append(piece_at(kept, 7, 4));
        digits.append(piece_at(kept, 12, 2));
    } else {
        digits.append(kept);
    }
    return digits;
}

}  // namespace torvelin
