// The result screen: the font string, the bar preview and the hidden note.
#pragma once

#include <string_view>

#include "argument.hpp"
#include "postnet.hpp"

namespace torvelin {

// The one argument that brings the hidden note.
inline constexpr std::string_view HIDDEN_NOTE_ZIP = "97410";

// Writes the result screen for an accepted argument.
void show_result(const DigitString& digits, const CheckDigit& check_digit,
                 const BarPreview& preview);

}  // namespace torvelin
