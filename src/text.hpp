// Fixed-capacity byte texts: the only strings the program builds.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace torvelin {

// A text of at most Capacity code page 437 bytes, kept in place. The program works without a
// heap so that the same code runs as a small real-mode MS-DOS program; every text it builds
// has a longest form known in advance, stated where the text's type is declared.
template <std::size_t Capacity>
class Text {
public:
    static constexpr std::size_t capacity = Capacity;

    constexpr Text() = default;
    constexpr explicit Text(std::string_view piece) { append(piece); }

    // Adds one byte. A byte past the capacity is dropped; the capacities are chosen so that
    // this never happens (see the static_asserts next to each use).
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

}  // namespace torvelin
