// Reading the command tail once and deciding which bar code it names.
#include "command.hpp"

#include <cstddef>
#include <string_view>

#if !TORVELIN_SMALL
#include "symbologies.hpp"
#endif

namespace torvelin {
namespace {

constexpr unsigned char BLANK = ' ';
constexpr unsigned char CARRIAGE_RETURN = '\r';
constexpr unsigned char NUL = '\0';

#if !TORVELIN_SMALL
constexpr char upper_case(char byte)
{
    return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - ('a' - 'A')) : byte;
}

// Whether the text so far, upper-cased as the tail is read, can still be the start of `option`.
bool may_be(std::string_view option, std::size_t index, unsigned char byte)
{
    return index < option.size() && byte == static_cast<unsigned char>(upper_case(option[index]));
}
#endif

}  // namespace

#if !TORVELIN_SMALL
bool near_miss_of_option(const Record& record, Reason& reason)
{
    const postnet::ArgumentText& text = record.postnet.argument;
    const std::string_view kept = text.kept();
    for (std::size_t row = 1; row < SYMBOLOGIES.size(); ++row) {
        const std::string_view option = SYMBOLOGIES[row].option;
        const auto starts_as = [kept](std::string_view word) {
            if (kept.size() < word.size()) {
                return false;
            }
            for (std::size_t index = 0; index < word.size(); ++index) {
                if (!may_be(word, index, static_cast<unsigned char>(kept[index]))) {
                    return false;
                }
            }
            return true;
        };
        if (starts_as(option) && text.length() > option.size() && kept[option.size()] != ' ') {
            reason = near_miss_reason(option, NearMiss::no_blank_after);
            return true;
        }
        // One hyphen less (of a word that starts with two), then the end, a blank, an equals
        // sign or a tab.
        const std::string_view one_hyphen(option.data() + 1, option.size() - 1);
        const auto ends_after = [kept](std::size_t size) {
            return kept.size() == size || kept[size] == ' ' || kept[size] == '=' ||
                   kept[size] == '\t';
        };
        if (option.size() > 2 && option[0] == '-' && option[1] == '-' && starts_as(one_hyphen) &&
            ends_after(one_hyphen.size())) {
            reason = near_miss_reason(option, NearMiss::one_hyphen);
            return true;
        }
    }
    return false;
}
#endif

bool TailReader::next(platform::TailCharacter& next)
{
    if (ended_) {
        return false;
    }
    bool more = platform::next_tail_character(next);
    // Only the blank is skipped: a tab is part of the text.
    while (!started_ && more && next.byte == BLANK) {
        more = platform::next_tail_character(next);
    }
    started_ = true;
    if (!more || (next.byte == CARRIAGE_RETURN && carriage_return_ends_) || next.byte == NUL) {
        ended_ = true;
        return false;
    }
    if (next.byte >= 'a' && next.byte <= 'z') {
        next.byte = static_cast<unsigned char>(next.byte - ('a' - 'A'));
    }
    return true;
}

Record read_command()
{
    Record record;
    read_command(record);
    return record;
}

void read_command(Record& record)
{
    TailReader reader;
#if !TORVELIN_SMALL
    // The characters read while they may still be an option word: a ZIP code's text keeps them.
    postnet::ArgumentText& read = record.postnet.argument;
    // The rows of the table whose option word the characters so far still match, a bit each;
    // row 0, the ZIP code, has none.
    unsigned candidates = 0;
    for (std::size_t row = 1; row < SYMBOLOGIES.size(); ++row) {
        candidates |= 1U << row;
    }
    std::size_t named = 0;
    platform::TailCharacter next;
    bool more = true;
    while (named == 0 && candidates != 0 && (more = reader.next(next))) {
        const std::size_t index = read.length();
        for (std::size_t row = 1; row < SYMBOLOGIES.size(); ++row) {
            if ((candidates & (1U << row)) == 0) {
                continue;
            }
            const std::string_view option = SYMBOLOGIES[row].option;
            if (index == option.size() && next.byte == BLANK) {
                named = row;
            } else if (!may_be(option, index, next.byte)) {
                candidates &= ~(1U << row);
            }
        }
        if (named == 0) {
            read.push_back(next);
        }
    }
    // Where the tail ended, an option word alone names its bar code.
    for (std::size_t row = 1; named == 0 && !more && row < SYMBOLOGIES.size(); ++row) {
        if ((candidates & (1U << row)) != 0 && read.length() == SYMBOLOGIES[row].option.size()) {
            named = row;
        }
    }
    if (named != 0) {
        read = {};
    }
    record.symbology = SYMBOLOGIES[named].symbology;
    SYMBOLOGIES[named].read(reader, record);
#else
    postnet::read_zip_code(reader, record);
#endif
}

}  // namespace torvelin
