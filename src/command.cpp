// Reading the command tail once and deciding which bar code it names.
#include "command.hpp"

#include <array>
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

// Whether the kept text holds `word`, in any case, from `start` on.
bool holds_at(std::string_view kept, std::size_t start, std::string_view word)
{
    if (kept.size() < start + word.size()) {
        return false;
    }
    for (std::size_t index = 0; index < word.size(); ++index) {
        if (!may_be(word, index, static_cast<unsigned char>(kept[start + index]))) {
            return false;
        }
    }
    return true;
}

// Whether the kept text ends at `size`, or goes on there with a blank, an equals sign or a tab:
// where an option word would end.
bool ends_at(std::string_view kept, std::size_t size)
{
    return kept.size() == size || kept[size] == ' ' || kept[size] == '=' || kept[size] == '\t';
}

constexpr char32_t EN_DASH = U'\u2013';
constexpr char32_t EM_DASH = U'\u2014';

// The en or em dash that a word processor makes of two hyphens, where one stands at `start`: as
// the platform hands it over, its three UTF-8 bytes (Linux) or one character (Windows). Gives
// the bytes it takes, 0 for none.
std::size_t dash_at(const postnet::ArgumentText& text, std::size_t start, char32_t& dash)
{
    const std::string_view kept = text.kept();
    for (const char32_t candidate : {EN_DASH, EM_DASH}) {
        Reason utf8;
        append_utf8(utf8, candidate);
        if (holds_at(kept, start, utf8.view())) {
            dash = candidate;
            return utf8.size();
        }
        if (start < kept.size() && static_cast<unsigned char>(kept[start]) == platform::NOT_ASCII &&
            text.character_at(start + 1) == candidate) {
            dash = candidate;
            return 1;
        }
    }
    return 0;
}

// The option words are read before the text they name, and read again where they name none.
constexpr bool options_fit_reread()
{
    for (const SymbologyRow& row : SYMBOLOGIES) {
        if (row.option.size() + 1 > TailReader::MOST_REREAD) {
            return false;
        }
    }
    return true;
}
static_assert(options_fit_reread(), "each option word and the character after it can be reread");
#endif

}  // namespace

#if !TORVELIN_SMALL
bool near_miss_of_option(const postnet::ArgumentText& text, Reason& reason)
{
    const std::string_view kept = text.kept();
    // "--" alone, as other tools take it for the end of their options: every option by name.
    if (text.equals("--")) {
        std::array<std::string_view, SYMBOLOGIES.size() + 1> options{};
        std::size_t count = 0;
        for (std::size_t row = 1; row < SYMBOLOGIES.size(); ++row) {
            options[count++] = SYMBOLOGIES[row].option;
        }
        options[count++] = "--help";
#ifdef TORVELIN_VERSION
        options[count++] = "--version";
#endif
        reason = lone_hyphens_reason({options.data(), count});
        return true;
    }
    // One or two dashes where the two hyphens belong.
    char32_t dash = 0;
    std::size_t dashes = dash_at(text, 0, dash);
    char32_t second = 0;
    const std::size_t more = dashes > 0 ? dash_at(text, dashes, second) : 0;
    dashes += second == dash ? more : 0;
    // One hyphen less, or dashes for both, then the end, a blank, an equals sign or a tab.
    const auto hyphens_missed = [&](std::string_view option, std::string_view operand) {
        const std::string_view word(option.data() + 2, option.size() - 2);
        if (holds_at(kept, 1, word) && kept[0] == '-' && ends_at(kept, 1 + word.size())) {
            reason = near_miss_reason(option, operand, NearMiss::one_hyphen);
            return true;
        }
        if (dashes > 0 && holds_at(kept, dashes, word) && ends_at(kept, dashes + word.size())) {
            reason = near_miss_reason(option, operand, NearMiss::dash, dash);
            return true;
        }
        return false;
    };
    for (std::size_t row = 1; row < SYMBOLOGIES.size(); ++row) {
        const std::string_view option = SYMBOLOGIES[row].option;
        const std::string_view operand = SYMBOLOGIES[row].operand;
        if (holds_at(kept, 0, option) && text.length() > option.size() &&
            kept[option.size()] != ' ') {
            reason = near_miss_reason(option, operand, NearMiss::no_blank_after);
            return true;
        }
        if (option.size() > 2 && option[0] == '-' && option[1] == '-' &&
            hyphens_missed(option, operand)) {
            return true;
        }
    }
    // The options that take nothing after them.
    if (hyphens_missed("--help", {})) {
        return true;
    }
#ifdef TORVELIN_VERSION
    if (hyphens_missed("--version", {})) {
        return true;
    }
#endif
    // --scan's own option without --scan.
    constexpr std::string_view DPI = "--dpi";
    if (holds_at(kept, 0, DPI) && ends_at(kept, DPI.size())) {
        const SymbologyRow& scan = symbology_of(Symbology::scan);
        reason = near_miss_reason(scan.option, scan.operand, NearMiss::dpi_without_scan);
        return true;
    }
    return false;
}
#endif

bool TailReader::next(platform::TailCharacter& next)
{
#if !TORVELIN_SMALL
    if (rereading_ && reread_count_ < read_count_) {
        next = read_[reread_count_++];
        return true;
    }
#endif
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
#if !TORVELIN_SMALL
    if (!rereading_ && read_count_ < read_.size()) {
        read_[read_count_++] = next;
    }
#endif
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
    // The rows of the table whose option word the characters so far still match, a bit each;
    // row 0, the ZIP code, has none.
    unsigned candidates = 0;
    for (std::size_t row = 1; row < SYMBOLOGIES.size(); ++row) {
        candidates |= 1U << row;
    }
    std::size_t named = 0;
    std::size_t index = 0;  // characters read
    platform::TailCharacter next;
    bool more = true;
    while (named == 0 && candidates != 0 && (more = reader.next(next))) {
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
        ++index;
    }
    // Where the tail ended, an option word alone names its bar code.
    for (std::size_t row = 1; named == 0 && !more && row < SYMBOLOGIES.size(); ++row) {
        if ((candidates & (1U << row)) != 0 && index == SYMBOLOGIES[row].option.size()) {
            named = row;
        }
    }
    // The text of a ZIP code starts at the tail's start, with the characters read so far.
    if (named == 0) {
        reader.reread();
    }
    record.symbology = SYMBOLOGIES[named].symbology;
    SYMBOLOGIES[named].read(reader, record);
#else
    postnet::read_zip_code(reader, record);
#endif
}

}  // namespace torvelin
