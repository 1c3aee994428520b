// The bar preview's glyph, which every bar code's screen draws its bars with.
#pragma once

namespace torvelin {

// The full-bar glyph of the preview: code page 437's left half block.
inline constexpr char FULL_BAR = '\xDD';

}  // namespace torvelin
