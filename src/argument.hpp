// The argument text, the acceptance test and the digit string.
#pragma once

#include <cstddef>
#include <string_view>

#include "text.hpp"

namespace torvelin {

// The longest form the program accepts: 12345-6789 00.
inline constexpr std::size_t LONGEST_ZIP = 13;

// The argument text as read from the command tail. It keeps its first LONGEST_ZIP characters
// and counts all of them: no longer text can be accepted, so nothing past that is ever
// looked at, while the count tells a long text from a short one.
class ArgumentText {
public:
    void push_back(char byte)
    {
        kept_.push_back(byte);
        ++length_;
    }

    // The number of characters, counted in a size_t: a command line can be hundreds of
    // kilobytes long, and a count that wrapped at 65,536 would read a text of 65,541
    // digits as a five-character ZIP code.
    [[nodiscard]] std::size_t length() const { return length_; }

    // The kept characters: the whole text when it has at most LONGEST_ZIP characters.
    [[nodiscard]] std::string_view kept() const { return kept_.view(); }

    // Exact equality: the same length and the same bytes. Only the kept characters are
    // compared, so this is for texts of at most LONGEST_ZIP characters.
    [[nodiscard]] bool equals(std::string_view other) const
    {
        return length_ == other.size() && kept_.view() == other;
    }

private:
    Text<LONGEST_ZIP> kept_;
    std::size_t length_ = 0;
};

// The digits of an accepted argument: 5, 9 or 11 characters, not yet checked to be digits.
inline constexpr std::size_t MOST_DIGITS = 11;
using DigitString = Text<MOST_DIGITS>;

// Builds the argument text afresh from the command tail: leading blanks skipped, the text
// ending before the first carriage return or NUL, a to z upper-cased, nothing trimmed.
[[nodiscard]] ArgumentText read_argument();

// Whether the text has the outward shape of one of the three ZIP forms.
[[nodiscard]] bool argument_is_acceptable(const ArgumentText& text, std::size_t length);

// The text without the hyphen at position 6 and the blank at position 11.
[[nodiscard]] DigitString normalise_zip(const ArgumentText& text, std::size_t length);

}  // namespace torvelin
