// The result screen: the font string, the bar preview and the hidden note.
#pragma once

#include "argument.hpp"
#include "postnet.hpp"

namespace torvelin {

// Writes the result screen for an accepted argument, its digits and their encoding.
void show_result(const ArgumentText& argument, const DigitString& digits, const Encoding& encoding);

}  // namespace torvelin
