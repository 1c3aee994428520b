// The Intelligent Mail barcode encoder: the six steps of B-3200 §2.2.
#include "imb/encoder.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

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

// `count` steps of the register, each taking in the top bit of `data` (lined up with bit 10)
// and shifting it on.
constexpr std::uint32_t fcs_steps(std::uint32_t fcs, std::uint32_t data, std::size_t count)
{
    for (std::size_t bit = 0; bit < count; ++bit) {
        const bool feedback = is_bit_set(fcs ^ data, FCS_TOP_BIT);
        fcs = (fcs << 1) & FCS_MASK;
        data <<= 1;
        if (feedback) {
            fcs ^= FCS_POLYNOMIAL;
        }
    }
    return fcs;
}

// What eight steps of the register, from a register of 0, add for each value of its top eight
// bits xor the byte taken in: the frame check sequence a byte at a time.
constexpr std::array<std::uint16_t, 256> FCS_BYTE_STEPS = [] {
    std::array<std::uint16_t, 256> steps{};
    for (std::uint32_t top = 0; top < steps.size(); ++top) {
        steps[top] = static_cast<std::uint16_t>(fcs_steps(top << (FCS_TOP_BIT - 7), 0, 8));
    }
    return steps;
}();

constexpr std::uint32_t J_RANGE = 636;
constexpr std::uint32_t OTHER_RANGE = 1365;
constexpr std::uint16_t A_WITH_FCS_BIT = 659;

}  // namespace

Value102 binary_value(std::string_view tracking, std::string_view routing)
{
    // The routing code and its offset fit in 64 bits (below 10^11 + 10^9 + 10^5 + 1): worked
    // out there, then taken into the value in two parts of at most 21 and 16 bits.
    std::uint64_t routing_value = 0;
    for (const char digit : routing) {
        routing_value = routing_value * 10 + digit_of(digit);
    }
    routing_value += routing_offset(routing.size());
    Value102 value;
    value.multiply_add(1, static_cast<std::uint32_t>(routing_value >> 16));
    value.multiply_add(1U << 16, static_cast<std::uint32_t>(routing_value & 0xFFFF));
    // The second digit is 0 to 4: it counts in fives.
    value.multiply_add(10, digit_of(tracking[0]));
    value.multiply_add(5, digit_of(tracking[1]));
    // The other 18 digits nine at a time: value x 10^9 + the nine digits, as nine steps of
    // value x 10 + digit give.
    for (std::size_t index = 2; index < tracking.size(); index += 9) {
        std::uint32_t digits = 0;
        std::uint32_t factor = 1;
        for (std::size_t digit = index; digit < index + 9 && digit < tracking.size(); ++digit) {
            digits = digits * 10 + digit_of(tracking[digit]);
            factor *= 10;
        }
        value.multiply_add(factor, digits);
    }
    return value;
}

std::uint16_t frame_check_sequence(const Value102& value)
{
    // The first byte's top two bits lie outside the 102 that are covered: its six bits go in
    // one at a time, each data bit lined up with the register's top bit, bit 10, as it comes in.
    std::uint32_t fcs =
        fcs_steps(FCS_START, std::uint32_t{value.byte(0)} << (FCS_TOP_BIT - 7 + 2), 6);
    // The other twelve a byte at a time: the register's top eight bits and the byte select what
    // eight steps add, and its three low bits move up past them.
    for (std::size_t index = 1; index < Value102::BYTES; ++index) {
        const std::uint32_t top = ((fcs >> (FCS_TOP_BIT - 7)) ^ value.byte(index)) & 0xFF;
        fcs = ((fcs << 8) & FCS_MASK) ^ FCS_BYTE_STEPS[top];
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
    // A bar's letter from its two bits, the ascender's worth 2 and the descender's 1.
    constexpr char LETTERS[4] = {'T', 'D', 'A', 'F'};
    const auto bit_of = [&](Extender extender) {
        return (std::uint32_t{characters[extender.character]} >> extender.bit) & 1U;
    };
    std::array<char, BARS> bars{};
    for (std::size_t index = 0; index < BARS; ++index) {
        const BarBits& bar = BAR_MAP[index];
        bars[index] = LETTERS[bit_of(bar.ascender) * 2 + bit_of(bar.descender)];
    }
    return Letters({bars.data(), bars.size()});
}

Letters encode(std::string_view tracking, std::string_view routing)
{
    const Value102 value = binary_value(tracking, routing);
    const std::uint16_t fcs = frame_check_sequence(value);
    const Codewords codewords = with_extra_information(codewords_of(value), fcs);
    return letters_of(with_frame_check(characters_of(codewords), fcs));
}

}  // namespace torvelin::imb
