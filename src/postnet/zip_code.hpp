// A ZIP code's input rules: the argument text, the acceptance test and the digit string.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "platform.hpp"
#include "refusal_names.hpp"
#include "text.hpp"

namespace torvelin::postnet {

// The longest form the program accepts: 12345-6789 00.
inline constexpr std::size_t LONGEST_ZIP = 13;

// The argument text as read from the command tail. It keeps its first LONGEST_ZIP characters
// and counts all of them: no longer text can be accepted, so nothing past that is ever
// looked at, while the count tells a long text from a short one.
class ArgumentText {
public:
    // Adds one character: its byte, what the rules read, and the character it stands for.
    void push_back(const platform::TailCharacter& next)
    {
#if !TORVELIN_SMALL
        if (kept_.size() < LONGEST_ZIP) {
            characters_[kept_.size()] = next.character;
        }
        const bool invisible = shows_nothing(next.character);
        trailing_tabs_ = next.byte == '\t' ? trailing_tabs_ + 1 : invisible ? trailing_tabs_ : 0;
        trailing_spaces_ = next.byte == ' ' ? trailing_spaces_ + 1
                           : invisible      ? trailing_spaces_
                                            : 0;
        trailing_blanks_ = invisible ? trailing_blanks_ + 1 : 0;
        if (trailing_blanks_ == 1) {
            first_trailing_ = next.character;
        }
        if (invisible && after_leading_.size() == 0) {
            first_leading_ = leading_blanks_ == 0 ? next.character : first_leading_;
            ++leading_blanks_;
        } else {
            after_leading_.push_back(static_cast<char>(next.byte));
        }
#else
        trailing_blanks_ = next.byte == ' ' || next.byte == '\t' ? trailing_blanks_ + 1 : 0;
#endif
        kept_.push_back(static_cast<char>(next.byte));
        ++length_;
    }

    // The number of characters, counted in a size_t: a command line can be hundreds of
    // kilobytes long, and a count that wrapped at 65,536 would read a text of 65,541
    // digits as a five-character ZIP code.
    [[nodiscard]] std::size_t length() const
    {
        return length_;
    }

    // How many blanks and tabs end the text: a pasted ZIP code often brings some along, and
    // other characters that show nothing, such as a no-break space or a byte-order mark, where
    // the platform hands over whole characters.
    [[nodiscard]] std::size_t trailing_blanks() const
    {
        return trailing_blanks_;
    }
#if !TORVELIN_SMALL
    // How many of those are tabs, and how many blanks.
    [[nodiscard]] std::size_t trailing_tabs() const
    {
        return trailing_tabs_;
    }
    [[nodiscard]] std::size_t trailing_spaces() const
    {
        return trailing_spaces_;
    }
    // The first of them.
    [[nodiscard]] char32_t first_trailing() const
    {
        return first_trailing_;
    }

    // The same for the characters that show nothing before the text's first visible one
    // (the blanks in front are skipped as the tail is read: these are the others), and the
    // first LONGEST_ZIP characters after them.
    [[nodiscard]] std::size_t leading_blanks() const
    {
        return leading_blanks_;
    }
    [[nodiscard]] char32_t first_leading() const
    {
        return first_leading_;
    }
    [[nodiscard]] std::string_view after_leading() const
    {
        return after_leading_.view();
    }
#endif

    // The kept characters: the whole text when it has at most LONGEST_ZIP characters.
    [[nodiscard]] std::string_view kept() const
    {
        return kept_.view();
    }

#if !TORVELIN_SMALL

    // The character that the kept byte at `position` (from 1) stands for, as typed: before
    // a to z were upper-cased.
    [[nodiscard]] char32_t character_at(std::size_t position) const
    {
        return characters_[position - 1];
    }
#endif

    // Exact equality: the same length and the same bytes. Only the kept characters are
    // compared, so this is for texts of at most LONGEST_ZIP characters.
    [[nodiscard]] bool equals(std::string_view other) const
    {
        return length_ == other.size() && kept_.view() == other;
    }

private:
    Text<LONGEST_ZIP> kept_;
    std::size_t length_ = 0;
    std::size_t trailing_blanks_ = 0;
#if !TORVELIN_SMALL
    // The small MS-DOS build names no character: it keeps the bytes alone.
    std::array<char32_t, LONGEST_ZIP> characters_{};
    std::size_t trailing_tabs_ = 0;
    std::size_t trailing_spaces_ = 0;
    char32_t first_trailing_ = 0;
    std::size_t leading_blanks_ = 0;
    char32_t first_leading_ = 0;
    Text<LONGEST_ZIP> after_leading_;

    // The characters that show nothing on screen or paper: the blank, the tab, the no-break
    // spaces, the zero-width space and the byte-order mark.
    static constexpr bool shows_nothing(char32_t character)
    {
        return character == U' ' || character == U'\t' || character == U'\u00A0' ||
               character == U'\u2007' || character == U'\u202F' || character == U'\u200B' ||
               character == U'\uFEFF';
    }
#endif
};

// The digits of an accepted argument: 5, 9 or 11 decimal digits.
inline constexpr std::size_t MOST_DIGITS = 11;
using DigitString = Text<MOST_DIGITS>;

// The rule a refused text broke. The test checks the rules in this order and reports the
// first that fails:
//   1. the length is 5, 10 or 13. A text of another length is refused as `no_text` (length 0),
//      `question_mark` ("?"), `help` ("--help", in any case), `version` ("--version", in any
//      case, where the program has a version to show), `trailing_blanks` (a ZIP code that
//      would be accepted without the
//      blanks, tabs and other characters that show nothing after it), `leading_blanks` (the
//      same before it) or else `wrong_length`;
//   2. a 13-character text has a blank at position 11 (`no_blank_at_11`);
//   3. a text of 10 or 13 characters has its first hyphen at position 6: `no_hyphen_at_6` where
//      position 6 holds something else, `hyphen_before_6` where a hyphen comes earlier;
//   4. every other character is a decimal digit (`not_a_digit`, the first that is not).
enum class Refusal {
    none,
    no_text,
    question_mark,
    help,
    version,
    wrong_length,
    trailing_blanks,
    leading_blanks,
    no_blank_at_11,
    no_hyphen_at_6,
    hyphen_before_6,
    not_a_digit,
};

// Each refusal's name in the code, for callers that tell a person why in words of their own.
inline constexpr std::array<RefusalName<Refusal>, 12> REFUSAL_NAMES{{
    {Refusal::none, "none"},
    {Refusal::no_text, "no_text"},
    {Refusal::question_mark, "question_mark"},
    {Refusal::help, "help"},
    {Refusal::version, "version"},
    {Refusal::wrong_length, "wrong_length"},
    {Refusal::trailing_blanks, "trailing_blanks"},
    {Refusal::leading_blanks, "leading_blanks"},
    {Refusal::no_blank_at_11, "no_blank_at_11"},
    {Refusal::no_hyphen_at_6, "no_hyphen_at_6"},
    {Refusal::hyphen_before_6, "hyphen_before_6"},
    {Refusal::not_a_digit, "not_a_digit"},
}};
static_assert(names_follow_enum(REFUSAL_NAMES), "every refusal once, in the order of Refusal");

[[nodiscard]] constexpr std::string_view refusal_name(Refusal refusal)
{
    return name_in(REFUSAL_NAMES, refusal);
}

// What the acceptance test found. `position` names the character the rule is about, counted
// from 1 in the argument text (after the skipped leading blanks): the blank or tab that starts
// the trailing ones, position 11, position 6, the early hyphen or the character that is not a
// digit. It is 0 for the rules about the text as a whole.
struct Acceptance {
    Refusal refusal = Refusal::none;
    std::size_t position = 0;

    [[nodiscard]] explicit operator bool() const { return refusal == Refusal::none; }
};

// The acceptance test: whether the text is a ZIP code in one of the three forms, and if not,
// which rule it broke and where.
[[nodiscard]] Acceptance argument_is_acceptable(const ArgumentText& text);

// The digits of an accepted text: without the hyphen at position 6 and the blank at 11.
[[nodiscard]] DigitString normalise_zip(const ArgumentText& text);

}  // namespace torvelin::postnet
