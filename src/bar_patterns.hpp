// The POSTNET digit code: which of a digit's five bars are tall.
#pragma once

#include <array>
#include <string_view>

namespace torvelin {

// The full-bar glyph of the preview: code page 437's left half block.
inline constexpr char FULL_BAR = '\xDD';
inline constexpr std::string_view FULL_BAR_TEXT = "\xDD";

// One entry per digit 0 to 9, five bars each: FULL_BAR for a tall bar, a blank for a short
// one. Legend, as 1 tall and 0 short: 0 11000, 1 00011, 2 00101, 3 00110, 4 01001,
// 5 01010, 6 01100, 7 10001, 8 10010, 9 10100.
inline constexpr std::array<std::string_view, 10> BAR_PATTERNS{
    "\xDD\xDD   ",  // 0: 11000
    "   \xDD\xDD",  // 1: 00011
    "  \xDD \xDD",  // 2: 00101
    "  \xDD\xDD ",  // 3: 00110
    " \xDD  \xDD",  // 4: 01001
    " \xDD \xDD ",  // 5: 01010
    " \xDD\xDD  ",  // 6: 01100
    "\xDD   \xDD",  // 7: 10001
    "\xDD  \xDD ",  // 8: 10010
    "\xDD \xDD  ",  // 9: 10100
};

}  // namespace torvelin
