// The POSTNET digit code: which of a digit's five bars are tall.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "preview.hpp"

namespace torvelin::postnet {

// One entry per digit 0 to 9, its five bars in order. Legend: 1 tall, 0 short.
inline constexpr std::array<std::string_view, 10> BAR_PATTERNS{
    "11000", "00011", "00101", "00110", "01001", "01010", "01100", "10001", "10010", "10100",
};

// What the top row of the preview shows for one bar of a pattern: FULL_BAR where the bar is
// tall, a blank where it is short.
[[nodiscard]] constexpr char top_row_glyph(char bar)
{
    return bar == '1' ? FULL_BAR : ' ';
}

namespace detail {

[[nodiscard]] constexpr bool is_postnet_pattern(std::string_view pattern)
{
    std::size_t tall = 0;
    for (const char bar : pattern) {
        if (bar != '0' && bar != '1') {
            return false;
        }
        tall += bar == '1' ? 1 : 0;
    }
    return pattern.size() == 5 && tall == 2;
}

[[nodiscard]] constexpr bool all_postnet_patterns()
{
    for (const std::string_view pattern : BAR_PATTERNS) {
        if (!is_postnet_pattern(pattern)) {
            return false;
        }
    }
    return true;
}

}  // namespace detail

static_assert(detail::all_postnet_patterns(),
              "every POSTNET digit has five bars, exactly two of them tall");

}  // namespace torvelin::postnet
