// The Intelligent Mail barcode decoder: the encoder's steps 6 to 1 in reverse.
#include "imb/decoder.hpp"

#include <bit>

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

// The letters that the search for codes near a text has changed: the bars (from 0, in the
// text being tried) and each one's change, the bits flipped (the ascender's worth 2, the
// descender's 1).
struct Path {
    std::array<std::uint8_t, MOST_CORRECTIONS + MEND_MARGIN> bar{};
    std::array<std::uint8_t, MOST_CORRECTIONS + MEND_MARGIN> change{};
    std::size_t length = 0;
};

// A code found near the text: its digits, which way up, and the changes that make its letters.
struct Near {
    Input input;
    bool turned = false;
    Path path;
};

// The bits set in a value of up to 16 bits (a character's 13, the wrong characters' 10), counted
// a nibble at a time from a table: std::popcount without the popcnt instruction, which the
// x86-64 baseline lacks, is a call into libgcc_s, which every start would then load, and GCC
// turns a loop that clears the lowest bit into that same call.
constexpr unsigned ones_in(unsigned bits)
{
    constexpr std::array<unsigned char, 16> NIBBLE_ONES{0, 1, 1, 2, 1, 2, 2, 3,
                                                        1, 2, 2, 3, 2, 3, 3, 4};
    return static_cast<unsigned>(NIBBLE_ONES[bits & 0xFU] + NIBBLE_ONES[bits >> 4 & 0xFU] +
                                 NIBBLE_ONES[bits >> 8 & 0xFU] + NIBBLE_ONES[bits >> 12 & 0xFU]);
}
static_assert(ones_in(0) == 0 && ones_in(0x1FFF) == 13 && ones_in(0x1001) == 2 &&
              ones_in(0xFFFF) == 16);

// Whether a character is in one of the two tables or inverted: every 13-bit value with 2, 5, 8
// or 11 bits set is.
constexpr bool is_character(std::uint16_t bits)
{
    constexpr unsigned CHARACTER_ONES = 1U << 2 | 1U << 5 | 1U << 8 | 1U << 11;
    return (CHARACTER_ONES >> ones_in(bits) & 1U) != 0;
}

// The bar of each character's each bit, and whether it is the bar's ascender (2) or its
// descender (1): the bars that can mend a character.
struct BitBar {
    std::uint8_t bar;
    std::uint8_t change;
};
using CharacterBars = std::array<std::array<BitBar, CHARACTER_BITS>, CODEWORDS>;

constexpr CharacterBars CHARACTER_BARS = [] {
    CharacterBars bars{};
    for (std::size_t index = 0; index < BARS; ++index) {
        const BarBits& bar = BAR_MAP[index];
        bars[bar.ascender.character][bar.ascender.bit] = {static_cast<std::uint8_t>(index), 2};
        bars[bar.descender.character][bar.descender.bit] = {static_cast<std::uint8_t>(index), 1};
    }
    return bars;
}();

// One changed letter changes one bit of a character or one of each of two: it always leaves a
// character with a count of bits that neither table has, so no two codes are one letter apart.
static_assert(
    [] {
        for (const BarBits& bar : BAR_MAP) {
            if (bar.ascender.character == bar.descender.character) {
                return false;
            }
        }
        return true;
    }(),
    "every bar's ascender and descender stand for bits of two different characters");

// The codes within some changed letters of one text, as far as the second. A depth-first search:
// each step changes a bar of the first character that is in neither table (one of its 13 bars,
// its one bit or both), or, where every character is in a table, any bar. Every text within the
// letters is reached so: a character in neither table has a bit that the text still needs
// changed, and a text of characters only that is not the one sought, a bar.
class CodeSearch {
public:
    CodeSearch(const Letters& tried, bool turned, std::array<Near, 2>& found, std::size_t& count)
        : characters_(characters_of_letters(tried)), turned_(turned), found_(found), count_(count)
    {
        for (std::size_t index = 0; index < CODEWORDS; ++index) {
            if (!is_character(characters_[index])) {
                wrong_ |= 1U << index;
            }
        }
    }

    // Searches the texts up to `most` letters from the text given; stops at the second code.
    void search(std::size_t most)
    {
        most_ = most;
        step();
    }

private:
    void step()
    {
        if (count_ == 2) {
            return;
        }
        const std::size_t left = most_ - path_.length;
        if (wrong_ == 0) {
            if (path_.length > 0) {
                take();
            }
            // One changed letter makes a character of a text wrong: a second must mend it.
            if (left < 2) {
                return;
            }
            for (std::size_t bar = 0; bar < BARS; ++bar) {
                for (unsigned change = 1; change <= 3; ++change) {
                    change_bar(bar, change);
                }
            }
            return;
        }
        // Each letter changes two characters at most.
        if (static_cast<std::size_t>(ones_in(wrong_)) > 2 * left) {
            return;
        }
        const auto first = static_cast<std::size_t>(std::countr_zero(wrong_));
        for (const BitBar& bit : CHARACTER_BARS[first]) {
            change_bar(bit.bar, bit.change);
            change_bar(bit.bar, 3);
        }
    }

    // Changes a bar not changed yet, searches on, and changes it back.
    void change_bar(std::size_t bar, unsigned change)
    {
        if (count_ == 2 || changed_[bar]) {
            return;
        }
        flip_bar(bar, change);
        changed_[bar] = true;
        path_.bar[path_.length] = static_cast<std::uint8_t>(bar);
        path_.change[path_.length] = static_cast<std::uint8_t>(change);
        ++path_.length;
        step();
        --path_.length;
        changed_[bar] = false;
        flip_bar(bar, change);
    }

    void flip_bar(std::size_t bar, unsigned change)
    {
        const BarBits& bits = BAR_MAP[bar];
        if ((change & 2U) != 0) {
            flip_bit(bits.ascender);
        }
        if ((change & 1U) != 0) {
            flip_bit(bits.descender);
        }
    }

    void flip_bit(Extender extender)
    {
        std::uint16_t& character = characters_[extender.character];
        character ^= static_cast<std::uint16_t>(1U << extender.bit);
        wrong_ = is_character(character) ? wrong_ & ~(1U << extender.character)
                                         : wrong_ | 1U << extender.character;
    }

    // A text of characters only: kept where it passes every check and is a code not found yet
    // (the search may reach a text by more than one order of its changes, and a code either way
    // up, where the nearer stands).
    void take()
    {
        Input input;
        if (decode_characters(characters_, input) != DecodeFault::none) {
            return;
        }
        for (std::size_t index = 0; index < count_; ++index) {
            if (found_[index].input.digits() == input.digits()) {
                if (path_.length < found_[index].path.length) {
                    found_[index] = {input, turned_, path_};
                }
                return;
            }
        }
        found_[count_++] = {input, turned_, path_};
    }

    Characters characters_;
    bool turned_;
    std::array<Near, 2>& found_;
    std::size_t& count_;
    std::size_t most_ = 0;
    unsigned wrong_ = 0;  // bit n: character n is in neither table
    std::array<bool, BARS> changed_{};
    Path path_;
};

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

    // The nearest codes, either way up, one changed letter from the text, then two; then, where
    // there is one, every code as far as MEND_MARGIN letters further, to the second.
    std::array<Near, 2> found{};
    std::size_t count = 0;
    const auto search = [&](std::size_t most) {
        count = 0;
        for (std::size_t way = 0; way < ways.size(); ++way) {
            CodeSearch(ways[way], way == 1, found, count).search(most);
        }
    };
    std::size_t nearest = 1;
    for (; nearest <= MOST_CORRECTIONS; ++nearest) {
        search(nearest);
        if (count > 0) {
            break;
        }
    }
    if (count == 0) {
        return reading;
    }
    if (count == 1) {
        search(nearest + MEND_MARGIN);
    }
    if (count != 1) {
        reading.outcome = Reading::Outcome::ambiguous;
        return reading;
    }
    const Near& near = found[0];
    reading.outcome = Reading::Outcome::read;
    reading.input = near.input;
    reading.upside_down = near.turned;
    reading.corrections = near.path.length;
    const Letters& tried = ways[near.turned ? 1 : 0];
    // The only code this near is at most MOST_CORRECTIONS letters away: the nearest search found
    // it.
    for (std::size_t index = 0; index < near.path.length && index < MOST_CORRECTIONS; ++index) {
        reading.corrected[index] =
            correction_of(tried, near.path.bar[index], near.path.change[index], near.turned);
    }
    // Named in the order of the letters as given.
    static_assert(MOST_CORRECTIONS == 2, "two corrections are put in order by one exchange");
    if (reading.corrections == 2 && reading.corrected[0].position > reading.corrected[1].position) {
        const Correction first = reading.corrected[0];
        reading.corrected[0] = reading.corrected[1];
        reading.corrected[1] = first;
    }
    return reading;
}

}  // namespace torvelin::imb
