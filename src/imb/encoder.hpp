// The Intelligent Mail barcode encoder (USPS-B-3200 §2.2): digits to the 65 bars, step by step.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text.hpp"

namespace torvelin::imb {

// The tracking code's 20 digits and the routing code's 0, 5, 9 or 11.
inline constexpr std::size_t TRACKING_DIGITS = 20;
inline constexpr std::size_t MOST_ROUTING_DIGITS = 11;
inline constexpr std::size_t MOST_DIGITS = TRACKING_DIGITS + MOST_ROUTING_DIGITS;

inline constexpr std::size_t CODEWORDS = 10;  // A to J
inline constexpr std::size_t BARS = 65;

// The binary value of step 1: at most 102 bits, kept in four 32-bit words, least significant
// first. Only the arithmetic the steps need: multiply and add a small number, divide by one.
class Value102 {
public:
    static constexpr std::size_t BYTES = 13;  // the value as B-3200 writes it, big-endian

    // value = value x factor + addend, for factor and addend below 2^32.
    constexpr void multiply_add(std::uint32_t factor, std::uint32_t addend)
    {
        std::uint64_t carry = addend;
        for (std::uint32_t& word : words_) {
            const std::uint64_t product = std::uint64_t{word} * factor + carry;
            word = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
    }

    // value = value div Divisor; returns value mod Divisor. The divisor is a constant, which the
    // compiler turns into a multiplication: a division by a variable is many times slower.
    template <std::uint32_t Divisor>
    constexpr std::uint32_t divide()
    {
        // Words above the highest one in use stay 0: they need no division.
        std::size_t used = words_.size();
        while (used > 1 && words_[used - 1] == 0) {
            --used;
        }
        std::uint64_t remainder = 0;
        for (std::size_t index = used; index-- > 0;) {
            const std::uint64_t part = (remainder << 32) | words_[index];
            words_[index] = static_cast<std::uint32_t>(part / Divisor);
            remainder = part % Divisor;
        }
        return static_cast<std::uint32_t>(remainder);
    }

    // Byte `index` of the 13-byte big-endian form, 0 the most significant.
    [[nodiscard]] constexpr std::uint8_t byte(std::size_t index) const
    {
        const std::size_t from_least = BYTES - 1 - index;
        return static_cast<std::uint8_t>(words_[from_least / 4] >> (8 * (from_least % 4)));
    }

    // Whether the value is below 2^64, and then its value.
    [[nodiscard]] constexpr bool fits_in_64_bits() const
    {
        return words_[2] == 0 && words_[3] == 0;
    }
    [[nodiscard]] constexpr std::uint64_t low_64_bits() const
    {
        return (std::uint64_t{words_[1]} << 32) | words_[0];
    }

    [[nodiscard]] constexpr bool operator==(const Value102&) const = default;

private:
    std::array<std::uint32_t, 4> words_{};
};

using Codewords = std::array<std::uint16_t, CODEWORDS>;   // A to J
using Characters = std::array<std::uint16_t, CODEWORDS>;  // 13-bit characters, A to J

// The 65 letters for the font, bar 1 first: T tracker only, A ascender, D descender, F full.
using Letters = Text<BARS>;

// Step 1 (§2.2.1): the tracking code's 20 digits and the routing code's 0, 5, 9 or 11 digits
// (decimal digits only; the tracking code's second digit is 0 to 4) as one binary value.
[[nodiscard]] Value102 binary_value(std::string_view tracking, std::string_view routing);

// Step 2 (§2.2.2): the 11-bit frame check sequence over the value's 102 bits.
[[nodiscard]] std::uint16_t frame_check_sequence(const Value102& value);

// Step 3 (§2.2.3): the value as ten codewords, A (0 to 658) to J (0 to 635).
[[nodiscard]] Codewords codewords_of(Value102 value);

// Step 4 (§2.2.4): J doubled (the orientation), and A raised by 659 where the frame check
// sequence's bit 10 is set.
[[nodiscard]] Codewords with_extra_information(Codewords codewords, std::uint16_t fcs);

// Step 5 (§2.2.5): each codeword as a 13-bit character from the two tables, then inverted
// where its frame check sequence bit (A bit 0 to J bit 9) is set.
[[nodiscard]] Characters characters_of(const Codewords& codewords);
[[nodiscard]] Characters with_frame_check(Characters characters, std::uint16_t fcs);

// Step 6 (§2.2.6): the characters' 130 bits as the 65 bars.
[[nodiscard]] Letters letters_of(const Characters& characters);

// All six steps.
[[nodiscard]] Letters encode(std::string_view tracking, std::string_view routing);

}  // namespace torvelin::imb
