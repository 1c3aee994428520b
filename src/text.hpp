// Fixed-capacity byte texts: the only strings the program builds.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace torvelin {

// A text of at most Capacity code page 437 bytes, kept in place. The program works without a
// heap so that the same code runs as a small real-mode MS-DOS program. Each use states its
// capacity where its type is declared, and says which of two kinds it is:
// - a text built to a longest form known in advance (the digit string, the preview rows, the
//   check digit), whose capacity is that form's length, so nothing is ever dropped;
// - a text that keeps only a head on purpose (ArgumentText keeps the first 13 characters of
//   an argument of any length, and counts the rest), which relies on the dropping below.
template <std::size_t Capacity>
class Text {
public:
    static constexpr std::size_t capacity = Capacity;

    constexpr Text() = default;
    constexpr explicit Text(std::string_view piece) { append(piece); }

    // Adds one byte. A byte past the capacity is dropped.
    constexpr void push_back(char byte)
    {
        if (size_ < Capacity) {
            bytes_[size_++] = byte;
        }
    }

    constexpr void append(std::string_view piece)
    {
        for (const char byte : piece) {
            push_back(byte);
        }
    }

    [[nodiscard]] constexpr std::size_t size() const { return size_; }
    [[nodiscard]] constexpr std::string_view view() const { return {bytes_.data(), size_}; }

private:
    std::array<char, Capacity> bytes_{};
    std::size_t size_ = 0;
};

// Appends `number` to `text` in decimal digits.
template <std::size_t Capacity>
constexpr void append_decimal(Text<Capacity>& text, std::size_t number)
{
    char digits[20]{};
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    while (count > 0) {
        text.push_back(digits[--count]);
    }
}

}  // namespace torvelin
