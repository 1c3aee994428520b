// A unit's refusals as data: each rule broken, by its value and its name in the code, in one
// list that the record, the page and the tests read.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace torvelin {

template <typename Refusal>
struct RefusalName {
    Refusal refusal;
    std::string_view name;
};

// Whether a list holds the refusals in the order of their enum, from its first value (`none`)
// on, each with a name of its own: then a refusal's name is the row at its value.
template <typename Refusal, std::size_t Count>
[[nodiscard]] constexpr bool names_follow_enum(const std::array<RefusalName<Refusal>, Count>& names)
{
    for (std::size_t row = 0; row < Count; ++row) {
        if (static_cast<std::size_t>(names[row].refusal) != row || names[row].name.empty()) {
            return false;
        }
        for (std::size_t other = 0; other < row; ++other) {
            if (names[other].name == names[row].name) {
                return false;
            }
        }
    }
    return Count > 0 && names[0].name == "none";
}

// The refusal's name in the code; "unknown" for a value that the list does not hold.
template <typename Refusal, std::size_t Count>
[[nodiscard]] constexpr std::string_view name_in(
    const std::array<RefusalName<Refusal>, Count>& names, Refusal refusal)
{
    const auto row = static_cast<std::size_t>(refusal);
    return row < Count ? names[row].name : "unknown";
}

}  // namespace torvelin
