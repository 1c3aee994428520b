// The Intelligent Mail barcode's tables: the two character tables (B-3200 Tables 19 and 20),
// made from their published rule, and the bar map (Table 22).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace torvelin::imb {

inline constexpr std::size_t CHARACTER_BITS = 13;
inline constexpr std::uint16_t ALL_CHARACTER_BITS = (1U << CHARACTER_BITS) - 1;  // 0x1FFF

// Whether bit `bit` (0 the least significant) of `value` is 1.
[[nodiscard]] constexpr bool is_bit_set(std::uint32_t value, std::size_t bit)
{
    return ((value >> bit) & 1U) != 0;
}

namespace detail {

[[nodiscard]] constexpr std::size_t ones_in(std::uint16_t value)
{
    std::size_t ones = 0;
    for (; value != 0; value = static_cast<std::uint16_t>(value & (value - 1))) {
        ++ones;
    }
    return ones;
}

[[nodiscard]] constexpr std::uint16_t reversed(std::uint16_t value)
{
    std::uint16_t result = 0;
    for (std::size_t bit = 0; bit < CHARACTER_BITS; ++bit) {
        if (is_bit_set(value, bit)) {
            result = static_cast<std::uint16_t>(result | (1U << (CHARACTER_BITS - 1 - bit)));
        }
    }
    return result;
}

// The rule of B-3200's Table 18 routine: every 13-bit value with `Ones` bits set, in rising
// order; a value and its bit reversal go together into the next two free places from the
// front (the value first), a palindrome into the last free place from the back. Each pair is
// placed once, at its smaller member.
template <std::size_t Ones, std::size_t Size>
[[nodiscard]] constexpr std::array<std::uint16_t, Size> n_of_13_table()
{
    std::array<std::uint16_t, Size> table{};
    std::size_t front = 0;
    std::size_t back = Size;
    for (std::uint32_t candidate = 0; candidate <= ALL_CHARACTER_BITS; ++candidate) {
        const auto value = static_cast<std::uint16_t>(candidate);
        if (ones_in(value) != Ones) {
            continue;
        }
        const std::uint16_t mirror = reversed(value);
        if (mirror < value) {
            continue;
        }
        if (mirror == value) {
            table[--back] = value;
        } else {
            table[front++] = value;
            table[front++] = mirror;
        }
    }
    // The two ends meet exactly: the size is right.
    if (front != back) {
        table = {};
    }
    return table;
}

}  // namespace detail

// Codewords 0 to 1286 index the 5-of-13 table, 1287 to 1364 the 2-of-13 table.
inline constexpr auto FIVE_OF_13 = detail::n_of_13_table<5, 1287>();
inline constexpr auto TWO_OF_13 = detail::n_of_13_table<2, 78>();

namespace detail {

// Each value with `Ones` bits set, once: pairs of a value and its reversal, then `Palindromes`
// values that are their own reversal.
template <std::size_t Ones, std::size_t Palindromes, std::size_t Size>
[[nodiscard]] constexpr bool is_pairs_then_palindromes(const std::array<std::uint16_t, Size>& table)
{
    std::array<bool, ALL_CHARACTER_BITS + 1> seen{};
    for (std::size_t index = 0; index < Size; ++index) {
        const std::uint16_t value = table[index];
        if (value > ALL_CHARACTER_BITS || ones_in(value) != Ones || seen[value]) {
            return false;
        }
        seen[value] = true;
        const bool palindrome = index >= Size - Palindromes;
        if (palindrome != (reversed(value) == value) ||
            (!palindrome && index % 2 == 1 && reversed(table[index - 1]) != value)) {
            return false;
        }
    }
    return true;
}

}  // namespace detail

static_assert(FIVE_OF_13.size() == 1287 && detail::is_pairs_then_palindromes<5, 15>(FIVE_OF_13),
              "the 5-of-13 table: 1,287 values, 636 pairs, then 15 palindromes");
static_assert(TWO_OF_13.size() == 78 && detail::is_pairs_then_palindromes<2, 6>(TWO_OF_13),
              "the 2-of-13 table: 78 values, 36 pairs, then 6 palindromes");

static_assert(FIVE_OF_13[0] == 31 && FIVE_OF_13[1] == 7936 && FIVE_OF_13[2] == 47 &&
                  FIVE_OF_13[3] == 7808 && FIVE_OF_13[4] == 55 && FIVE_OF_13[5] == 7552,
              "the 5-of-13 table starts 31, 7936, 47, 7808, 55, 7552 (B-3200 Table 19)");
static_assert(FIVE_OF_13[1284] == 856 && FIVE_OF_13[1285] == 744 && FIVE_OF_13[1286] == 496,
              "the 5-of-13 table ends 856, 744, 496 (B-3200 Table 19)");
static_assert(TWO_OF_13[0] == 3 && TWO_OF_13[1] == 6144 && TWO_OF_13[2] == 5 &&
                  TWO_OF_13[3] == 5120,
              "the 2-of-13 table starts 3, 6144, 5, 5120 (B-3200 Table 20)");
static_assert(TWO_OF_13[72] == 4097 && TWO_OF_13[73] == 2050 && TWO_OF_13[74] == 1028 &&
                  TWO_OF_13[75] == 520 && TWO_OF_13[76] == 272 && TWO_OF_13[77] == 160,
              "the 2-of-13 table ends 4097, 2050, 1028, 520, 272, 160 (B-3200 Table 20)");

// One extender of a bar: the character (0 for A to 9 for J) and the bit of it that says
// whether the extender is there.
struct Extender {
    std::uint8_t character;
    std::uint8_t bit;
};

struct BarBits {
    Extender descender;
    Extender ascender;
};

namespace detail {

constexpr Extender bit_of(char character, std::uint8_t bit)
{
    return {static_cast<std::uint8_t>(character - 'A'), bit};
}

}  // namespace detail

// Bars 1 to 65, left to right. Legend: {descender character, bit}, {ascender character, bit}.
inline constexpr std::array<BarBits, 65> BAR_MAP = [] {
    using detail::bit_of;
    return std::array<BarBits, 65>{{
        {bit_of('H', 2), bit_of('E', 3)},  {bit_of('B', 10), bit_of('A', 0)},   // 1, 2
        {bit_of('J', 12), bit_of('C', 8)}, {bit_of('F', 5), bit_of('G', 11)},   // 3, 4
        {bit_of('I', 9), bit_of('D', 1)},  {bit_of('A', 1), bit_of('F', 12)},   // 5, 6
        {bit_of('C', 5), bit_of('B', 8)},  {bit_of('E', 4), bit_of('J', 11)},   // 7, 8
        {bit_of('G', 3), bit_of('I', 10)}, {bit_of('D', 9), bit_of('H', 6)},    // 9, 10
        {bit_of('F', 11), bit_of('B', 4)}, {bit_of('I', 5), bit_of('C', 12)},   // 11, 12
        {bit_of('J', 10), bit_of('A', 2)}, {bit_of('H', 1), bit_of('G', 7)},    // 13, 14
        {bit_of('D', 6), bit_of('E', 9)},  {bit_of('A', 3), bit_of('I', 6)},    // 15, 16
        {bit_of('G', 4), bit_of('C', 7)},  {bit_of('B', 1), bit_of('J', 9)},    // 17, 18
        {bit_of('H', 10), bit_of('F', 2)}, {bit_of('E', 0), bit_of('D', 8)},    // 19, 20
        {bit_of('G', 2), bit_of('A', 4)},  {bit_of('I', 11), bit_of('B', 0)},   // 21, 22
        {bit_of('J', 8), bit_of('D', 12)}, {bit_of('C', 6), bit_of('H', 7)},    // 23, 24
        {bit_of('F', 1), bit_of('E', 10)}, {bit_of('B', 12), bit_of('G', 9)},   // 25, 26
        {bit_of('H', 3), bit_of('I', 0)},  {bit_of('F', 8), bit_of('J', 7)},    // 27, 28
        {bit_of('E', 6), bit_of('C', 10)}, {bit_of('D', 4), bit_of('A', 5)},    // 29, 30
        {bit_of('I', 4), bit_of('F', 7)},  {bit_of('H', 11), bit_of('B', 9)},   // 31, 32
        {bit_of('G', 0), bit_of('J', 6)},  {bit_of('A', 6), bit_of('E', 8)},    // 33, 34
        {bit_of('C', 1), bit_of('D', 2)},  {bit_of('F', 9), bit_of('I', 12)},   // 35, 36
        {bit_of('E', 11), bit_of('G', 1)}, {bit_of('J', 5), bit_of('H', 4)},    // 37, 38
        {bit_of('D', 3), bit_of('B', 2)},  {bit_of('A', 7), bit_of('C', 0)},    // 39, 40
        {bit_of('B', 3), bit_of('E', 1)},  {bit_of('G', 10), bit_of('D', 5)},   // 41, 42
        {bit_of('I', 7), bit_of('J', 4)},  {bit_of('C', 11), bit_of('F', 6)},   // 43, 44
        {bit_of('A', 8), bit_of('H', 12)}, {bit_of('E', 2), bit_of('I', 1)},    // 45, 46
        {bit_of('F', 10), bit_of('D', 0)}, {bit_of('J', 3), bit_of('A', 9)},    // 47, 48
        {bit_of('G', 5), bit_of('C', 4)},  {bit_of('H', 8), bit_of('B', 7)},    // 49, 50
        {bit_of('F', 0), bit_of('E', 5)},  {bit_of('C', 3), bit_of('A', 10)},   // 51, 52
        {bit_of('G', 12), bit_of('J', 2)}, {bit_of('D', 11), bit_of('B', 6)},   // 53, 54
        {bit_of('I', 8), bit_of('H', 9)},  {bit_of('F', 4), bit_of('A', 11)},   // 55, 56
        {bit_of('B', 5), bit_of('C', 2)},  {bit_of('J', 1), bit_of('E', 12)},   // 57, 58
        {bit_of('I', 3), bit_of('G', 6)},  {bit_of('H', 0), bit_of('D', 7)},    // 59, 60
        {bit_of('E', 7), bit_of('H', 5)},  {bit_of('A', 12), bit_of('B', 11)},  // 61, 62
        {bit_of('C', 9), bit_of('J', 0)},  {bit_of('G', 8), bit_of('F', 3)},    // 63, 64
        {bit_of('D', 10), bit_of('I', 2)},                                      // 65
    }};
}();

namespace detail {

// Each of the 130 character bits drives exactly one extender.
[[nodiscard]] constexpr bool bar_map_uses_every_bit_once()
{
    std::array<std::uint16_t, 10> used{};
    for (const BarBits& bar : BAR_MAP) {
        for (const Extender extender : {bar.descender, bar.ascender}) {
            if (extender.character >= used.size() || extender.bit >= CHARACTER_BITS) {
                return false;
            }
            const auto mask = static_cast<std::uint16_t>(1U << extender.bit);
            if ((used[extender.character] & mask) != 0) {
                return false;
            }
            used[extender.character] = static_cast<std::uint16_t>(used[extender.character] | mask);
        }
    }
    for (const std::uint16_t bits : used) {
        if (bits != ALL_CHARACTER_BITS) {
            return false;
        }
    }
    return true;
}

}  // namespace detail

static_assert(detail::bar_map_uses_every_bit_once(),
              "the bar map uses each of the 130 character bits exactly once");

}  // namespace torvelin::imb
