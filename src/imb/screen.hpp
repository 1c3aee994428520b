// The Intelligent Mail barcode's result screen: the input, the 65 letters and the preview.
#pragma once

#include <string_view>

#include "imb/encoder.hpp"

namespace torvelin::imb {

// Writes the result screen for accepted data: its human-readable form and its letters.
void show_imb_result(std::string_view readable, const Letters& letters);

}  // namespace torvelin::imb
