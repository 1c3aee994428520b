// The Intelligent Mail barcode decoder: the encoder's steps 6 to 1 in reverse.
#include "imb/decoder.hpp"

#include "imb/tables.hpp"

namespace torvelin::imb {
namespace {

constexpr std::uint32_t J_RANGE = 636;
constexpr std::uint32_t OTHER_RANGE = 1365;
constexpr std::uint16_t A_WITH_FCS_BIT = 659;
constexpr std::uint16_t MOST_A = 658;
constexpr std::size_t FCS_TOP_BIT = 10;

// The largest routing value with its offset: eleven nines and 1,000,100,001.
constexpr std::uint64_t MOST_ROUTING_VALUE = 99'999'999'999ULL + 1'000'100'001ULL;

// A bar's two bits, as the encoder's letters stand for them: the ascender's worth 2, the
// descender's 1.
constexpr char LETTERS[4] = {'T', 'D', 'A', 'F'};

constexpr unsigned bits_of(char letter)
{
    switch (letter) {
    case 'D':
        return 1;
    case 'A':
        return 2;
    case 'F':
        return 3;
    default:
        return 0;
    }
}

// Each 13-bit value's codeword plus one, 0 for a value that is in neither table: made on first
// use, so that its 16 KiB are not part of the program's file.
std::array<std::uint16_t, ALL_CHARACTER_BITS + 1> codeword_plus_one{};
bool codewords_filled = false;

const std::array<std::uint16_t, ALL_CHARACTER_BITS + 1>& codeword_table()
{
    if (!codewords_filled) {
        for (std::size_t index = 0; index < FIVE_OF_13.size(); ++index) {
            codeword_plus_one[FIVE_OF_13[index]] = static_cast<std::uint16_t>(index + 1);
        }
        for (std::size_t index = 0; index < TWO_OF_13.size(); ++index) {
            codeword_plus_one[TWO_OF_13[index]] =
                static_cast<std::uint16_t>(FIVE_OF_13.size() + index + 1);
        }
        codewords_filled = true;
    }
    return codeword_plus_one;
}

// Step 6 undone: the 130 bits of the bars as the ten characters.
Characters characters_of_letters(const Letters& letters)
{
    Characters characters{};
    const std::string_view bars = letters.view();
    for (std::size_t index = 0; index < BARS && index < bars.size(); ++index) {
        const unsigned bits = bits_of(bars[index]);
        const BarBits& bar = BAR_MAP[index];
        if ((bits & 2U) != 0) {
            characters[bar.ascender.character] = static_cast<std::uint16_t>(
                characters[bar.ascender.character] | 1U << bar.ascender.bit);
        }
        if ((bits & 1U) != 0) {
            characters[bar.descender.character] = static_cast<std::uint16_t>(
                characters[bar.descender.character] | 1U << bar.descender.bit);
        }
    }
    return characters;
}

// Changes bar `index` by `change`, its bits to flip (the ascender's worth 2, the descender's 1).
void flip(Characters& characters, std::size_t index, unsigned change)
{
    const BarBits& bar = BAR_MAP[index];
    if ((change & 2U) != 0) {
        characters[bar.ascender.character] ^= static_cast<std::uint16_t>(1U << bar.ascender.bit);
    }
    if ((change & 1U) != 0) {
        characters[bar.descender.character] ^= static_cast<std::uint16_t>(1U << bar.descender.bit);
    }
}

// The routing code's digits from its value with the offset of its length (Table 4).
bool routing_of(std::uint64_t value, Input::Digits& digits)
{
    struct Length {
        std::size_t digits;
        std::uint64_t offset;
    };
    constexpr Length LENGTHS[] = {{11, 1'000'100'001}, {9, 100'001}, {5, 1}};
    if (value == 0 || value > MOST_ROUTING_VALUE) {
        return value == 0;
    }
    for (const Length& length : LENGTHS) {
        if (value >= length.offset) {
            std::uint64_t rest = value - length.offset;
            char routing[MOST_ROUTING_DIGITS]{};
            for (std::size_t index = length.digits; index-- > 0;) {
                routing[index] = static_cast<char>('0' + rest % 10);
                rest /= 10;
            }
            digits.append({routing, length.digits});
            return true;
        }
    }
    return false;
}

// Steps 5 to 1 undone, every check kept.
DecodeFault decode_characters(const Characters& characters, Input& input)
{
    const auto& table = codeword_table();
    Codewords codewords{};
    std::uint16_t fcs = 0;
    for (std::size_t index = 0; index < CODEWORDS; ++index) {
        std::uint16_t entry = table[characters[index]];
        if (entry == 0) {
            entry = table[characters[index] ^ ALL_CHARACTER_BITS];
            if (entry == 0) {
                return DecodeFault::not_a_character;
            }
            fcs = static_cast<std::uint16_t>(fcs | 1U << index);
        }
        codewords[index] = static_cast<std::uint16_t>(entry - 1);
    }
    std::uint16_t& j = codewords[CODEWORDS - 1];
    if (j % 2 != 0) {
        return DecodeFault::orientation;
    }
    j = static_cast<std::uint16_t>(j / 2);
    std::uint16_t& a = codewords[0];
    if (a >= A_WITH_FCS_BIT) {
        a = static_cast<std::uint16_t>(a - A_WITH_FCS_BIT);
        fcs = static_cast<std::uint16_t>(fcs | 1U << FCS_TOP_BIT);
    }
    if (a > MOST_A || j >= J_RANGE) {
        return DecodeFault::out_of_range;
    }

    Value102 value;
    value.multiply_add(1, a);
    for (std::size_t index = 1; index < CODEWORDS - 1; ++index) {
        value.multiply_add(OTHER_RANGE, codewords[index]);
    }
    value.multiply_add(J_RANGE, j);
    // The frame check sequence covers 102 bits: a value with more is none the encoder makes.
    if (value.byte(0) >= 0x40) {
        return DecodeFault::out_of_range;
    }
    if (frame_check_sequence(value) != fcs) {
        return DecodeFault::frame_check;
    }

    // Step 1 undone: the tracking code's last 18 digits, its second (which counts in fives), its
    // first, and what is left is the routing code's value.
    char tracking[TRACKING_DIGITS]{};
    for (std::size_t index = TRACKING_DIGITS; index-- > 2;) {
        tracking[index] = static_cast<char>('0' + value.divide<10>());
    }
    tracking[1] = static_cast<char>('0' + value.divide<5>());
    tracking[0] = static_cast<char>('0' + value.divide<10>());
    Input::Digits digits({tracking, TRACKING_DIGITS});
    if (!value.fits_in_64_bits() || !routing_of(value.low_64_bits(), digits)) {
        return DecodeFault::out_of_range;
    }
    input = Input(digits);
    return DecodeFault::none;
}

// What the search found so far: how many texts passed, and the first of them.
struct Search {
    std::size_t passed = 0;
    Reading reading;
};

// Tries the letters as given (`upside_down` false) or upside down, with the changes so far.
void try_characters(const Characters& characters, bool turned,
                    const std::array<Correction, MOST_CORRECTIONS>& changes, std::size_t count,
                    Search& search)
{
    Input input;
    if (decode_characters(characters, input) != DecodeFault::none) {
        return;
    }
    if (++search.passed == 1) {
        search.reading.input = input;
        search.reading.upside_down = turned;
        search.reading.corrections = count;
        search.reading.corrected = changes;
    }
}

// The change of a letter of the text being tried as the letters given name it: its position
// and both letters, turned back where the text is upside down.
Correction correction_of(const Letters& tried, std::size_t index, unsigned change, bool turned)
{
    const char was = tried.view()[index];
    const char now = LETTERS[bits_of(was) ^ change];
    const auto as_given = [turned](char letter) {
        return !turned ? letter : letter == 'A' ? 'D' : letter == 'D' ? 'A' : letter;
    };
    return {turned ? BARS - index : index + 1, as_given(was), as_given(now)};
}

}  // namespace

DecodeFault decode(const Letters& letters, Input& input)
{
    return decode_characters(characters_of_letters(letters), input);
}

Letters upside_down(const Letters& letters)
{
    Letters turned;
    const std::string_view bars = letters.view();
    for (std::size_t index = bars.size(); index-- > 0;) {
        const char letter = bars[index];
        turned.push_back(letter == 'A' ? 'D' : letter == 'D' ? 'A' : letter);
    }
    return turned;
}

Reading read_letters(const Letters& letters)
{
    const std::array<Letters, 2> ways = {letters, upside_down(letters)};
    Reading reading;
    for (std::size_t way = 0; way < ways.size(); ++way) {
        if (decode(ways[way], reading.input) == DecodeFault::none) {
            reading.outcome = Reading::Outcome::read;
            reading.upside_down = way == 1;
            return reading;
        }
    }

    // Every text one or two letters away, either way up: each letter may stand for any of the
    // other three, a change of its ascender, its descender or both.
    Search search;
    std::array<Correction, MOST_CORRECTIONS> changes{};
    for (std::size_t way = 0; way < ways.size() && search.passed < 2; ++way) {
        const bool turned = way == 1;
        const Letters& tried = ways[way];
        Characters characters = characters_of_letters(tried);
        for (std::size_t first = 0; first < BARS && search.passed < 2; ++first) {
            for (unsigned first_change = 1; first_change <= 3; ++first_change) {
                flip(characters, first, first_change);
                changes[0] = correction_of(tried, first, first_change, turned);
                changes[1] = {};
                try_characters(characters, turned, changes, 1, search);
                for (std::size_t second = first + 1; second < BARS; ++second) {
                    for (unsigned second_change = 1; second_change <= 3; ++second_change) {
                        flip(characters, second, second_change);
                        changes[1] = correction_of(tried, second, second_change, turned);
                        try_characters(characters, turned, changes, 2, search);
                        flip(characters, second, second_change);
                    }
                }
                flip(characters, first, first_change);
            }
        }
    }
    if (search.passed != 1) {
        reading.outcome =
            search.passed == 0 ? Reading::Outcome::damaged : Reading::Outcome::ambiguous;
        return reading;
    }
    reading = search.reading;
    reading.outcome = Reading::Outcome::read;
    // Named in the order of the letters as given.
    if (reading.corrections == 2 && reading.corrected[0].position > reading.corrected[1].position) {
        const Correction first = reading.corrected[0];
        reading.corrected[0] = reading.corrected[1];
        reading.corrected[1] = first;
    }
    return reading;
}

}  // namespace torvelin::imb
