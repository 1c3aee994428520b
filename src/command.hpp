// The command tail read once: the option word that names a bar code, then the bar code's own
// text, and the one record of what the program found.
#pragma once

#include <array>
#include <cstddef>

#include "platform.hpp"
#include "record.hpp"

namespace torvelin {

// Reads the command tail's text one character at a time: leading blanks skipped, the text
// ending before the first carriage return (unless kept) or NUL, a to z upper-cased in `byte`
// (`character` keeps them as typed). Every bar code reads its text through it.
class TailReader {
public:
    bool next(platform::TailCharacter& next);

    // From here on a carriage return is a character of the text, which the bar code's rules
    // refuse like any other: only a ZIP code's text ends at one, as on MS-DOS.
    void keep_carriage_returns() { carriage_return_ends_ = false; }

#if !TORVELIN_SMALL
    // From here on the text is read again from its start: the characters read so far come
    // again, then the rest. The option word's reading looks at a few characters before it knows
    // whose text they are; where they name no option, the ZIP code's rules read them as well.
    // At most MOST_REREAD can come again: enough for the longest option word and one more.
    void reread()
    {
        rereading_ = true;
    }
    static constexpr std::size_t MOST_REREAD = 8;
#endif

private:
    bool started_ = false;
    bool ended_ = false;
    bool carriage_return_ends_ = true;
#if !TORVELIN_SMALL
    std::array<platform::TailCharacter, MOST_REREAD> read_{};  // the first ones read
    std::size_t read_count_ = 0;
    std::size_t reread_count_ = 0;  // of them, how many came again
    bool rereading_ = false;
#endif
};

// Reads the command tail once and applies the acceptance test of the bar code it names. The
// tail names a bar code of the table (symbologies.hpp) when it starts (after blanks) with that
// bar code's option word, in any case, followed by a blank or by its end; anything else is a
// ZIP code's text. The small MS-DOS build knows the ZIP code alone.
[[nodiscard]] Record read_command();

// The same into a fresh record (as default-constructed), for a caller that keeps its record
// in place.
void read_command(Record& record);

#if !TORVELIN_SMALL
// Where a ZIP code's refused text starts almost as an option word of the table (the word and
// no blank after it, or the word with one hyphen), what it probably meant; else false.
[[nodiscard]] bool near_miss_of_option(const postnet::ArgumentText& text, Reason& reason);
#endif

}  // namespace torvelin
