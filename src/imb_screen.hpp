// The Intelligent Mail barcode's result screen: the input, the 65 letters and the preview.
#pragma once

#include "imb_input.hpp"

namespace torvelin {

// Writes the result screen for accepted data.
void show_imb_result(const imb::Input& input);

}  // namespace torvelin
