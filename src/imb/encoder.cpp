// The Intelligent Mail barcode encoder: the six steps of B-3200 §2.2.
#include "imb/encoder.hpp"

#include "imb/tables.hpp"

namespace torvelin::imb {
namespace {

constexpr std::uint32_t digit_of(char character)
{
    return static_cast<std::uint32_t>(character - '0');
}

// What a routing code adds before its digits' value, so that the four lengths never share a
// value: none 0, five digits 1, nine 100,001 and eleven 1,000,100,001 (Table 4).
constexpr std::uint32_t routing_offset(std::size_t digits)
{
    switch (digits) {
    case 5:
        return 1;
    case 9:
        return 100'001;
    case 11:
        return 1'000'100'001;
    default:
        return 0;
    }
}

constexpr std::uint16_t FCS_POLYNOMIAL = 0x735;  // 0xF35 without its x^11 term
constexpr std::uint16_t FCS_START = 0x7FF;
constexpr std::uint16_t FCS_MASK = 0x7FF;
constexpr std::size_t FCS_TOP_BIT = 10;

constexpr std::uint32_t J_RANGE = 636;
constexpr std::uint32_t OTHER_RANGE = 1365;
constexpr std::uint16_t A_WITH_FCS_BIT = 659;

}  // namespace

Value102 binary_value(std::string_view tracking, std::string_view routing)
{
    Value102 value;
    for (const char digit : routing) {
        value.multiply_add(10, digit_of(digit));
    }
    value.multiply_add(1, routing_offset(routing.size()));
    // The second digit is 0 to 4: it counts in fives.
    value.multiply_add(10, digit_of(tracking[0]));
    value.multiply_add(5, digit_of(tracking[1]));
    for (std::size_t index = 2; index < tracking.size(); ++index) {
        value.multiply_add(10, digit_of(tracking[index]));
    }
    return value;
}

std::uint16_t frame_check_sequence(const Value102& value)
{
    std::uint32_t fcs = FCS_START;
    for (std::size_t index = 0; index < Value102::BYTES; ++index) {
        // The first byte's top two bits lie outside the 102 that are covered. Each data bit is
        // lined up with the register's top bit, bit 10, as it comes in.
        const std::size_t skipped = index == 0 ? 2 : 0;
        std::uint32_t data = std::uint32_t{value.byte(index)} << (FCS_TOP_BIT - 7 + skipped);
        for (std::size_t bit = skipped; bit < 8; ++bit) {
            const bool feedback = is_bit_set(fcs ^ data, FCS_TOP_BIT);
            fcs = (fcs << 1) & FCS_MASK;
            data <<= 1;
            if (feedback) {
                fcs ^= FCS_POLYNOMIAL;
            }
        }
    }
    return static_cast<std::uint16_t>(fcs);
}

Codewords codewords_of(Value102 value)
{
    Codewords codewords{};
    codewords[CODEWORDS - 1] = static_cast<std::uint16_t>(value.divide<J_RANGE>());
    for (std::size_t index = CODEWORDS - 1; index-- > 1;) {
        codewords[index] = static_cast<std::uint16_t>(value.divide<OTHER_RANGE>());
    }
    // What is left is at most 658: the largest value has 102 bits.
    codewords[0] = static_cast<std::uint16_t>(value.divide<OTHER_RANGE>());
    return codewords;
}

Codewords with_extra_information(Codewords codewords, std::uint16_t fcs)
{
    codewords[CODEWORDS - 1] = static_cast<std::uint16_t>(codewords[CODEWORDS - 1] * 2);
    if (is_bit_set(fcs, FCS_TOP_BIT)) {
        codewords[0] = static_cast<std::uint16_t>(codewords[0] + A_WITH_FCS_BIT);
    }
    return codewords;
}

Characters characters_of(const Codewords& codewords)
{
    Characters characters{};
    for (std::size_t index = 0; index < CODEWORDS; ++index) {
        const std::uint16_t codeword = codewords[index];
        characters[index] = codeword < FIVE_OF_13.size() ? FIVE_OF_13[codeword]
                                                         : TWO_OF_13[codeword - FIVE_OF_13.size()];
    }
    return characters;
}

Characters with_frame_check(Characters characters, std::uint16_t fcs)
{
    for (std::size_t index = 0; index < CODEWORDS; ++index) {
        if (is_bit_set(fcs, index)) {
            characters[index] = static_cast<std::uint16_t>(characters[index] ^ ALL_CHARACTER_BITS);
        }
    }
    return characters;
}

Letters letters_of(const Characters& characters)
{
    const auto is_set = [&](Extender extender) {
        return is_bit_set(characters[extender.character], extender.bit);
    };
    Letters letters;
    for (const BarBits& bar : BAR_MAP) {
        const bool descender = is_set(bar.descender);
        const bool ascender = is_set(bar.ascender);
        letters.push_back(ascender ? (descender ? 'F' : 'A') : (descender ? 'D' : 'T'));
    }
    return letters;
}

Letters encode(std::string_view tracking, std::string_view routing)
{
    const Value102 value = binary_value(tracking, routing);
    const std::uint16_t fcs = frame_check_sequence(value);
    const Codewords codewords = with_extra_information(codewords_of(value), fcs);
    return letters_of(with_frame_check(characters_of(codewords), fcs));
}

}  // namespace torvelin::imb
