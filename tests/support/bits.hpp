// Bar rows written as bits, 1 for a full bar and 0 for a blank, so that they can be read
// against the published POSTNET tables.
#pragma once

#include <string>
#include <string_view>

namespace torvelin::test {

inline constexpr char FULL_BAR_BYTE = '\xDD';

// A row's bits: "1" for a full bar, "0" for a blank, "?" for anything else.
inline std::string as_bits(std::string_view row)
{
    std::string bits;
    for (const char bar : row) {
        bits += bar == FULL_BAR_BYTE ? '1' : bar == ' ' ? '0' : '?';
    }
    return bits;
}

// Bits written in groups, "1 00011 ...", without the blanks between the groups.
inline std::string ungrouped(std::string_view grouped)
{
    std::string bits(grouped);
    std::erase(bits, ' ');
    return bits;
}

// The row that grouped bits stand for.
inline std::string bars(std::string_view grouped)
{
    std::string row = ungrouped(grouped);
    for (char& bar : row) {
        bar = bar == '1' ? FULL_BAR_BYTE : ' ';
    }
    return row;
}

}  // namespace torvelin::test
