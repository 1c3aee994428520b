// Decoding a PNG or JPEG file's bytes to gray, each platform with the decoders that it keeps up
// to date: libpng and libjpeg-turbo on Linux (decode_linux.cpp), the Windows Imaging Component
// on Windows (decode_windows.cpp). What they share, the limits and the way colour and
// transparency become gray, is here and in image_file.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "wording.hpp"

namespace torvelin::platform {

// The largest image that a decoder takes, told from its header before it takes memory for the
// pixels. A side of 65,500 pixels is libjpeg-turbo's own limit (JPEG_MAX_DIMENSION, just under
// the 65,535 that the format's fields hold); PNG is held to the same, so that a page takes the
// same limits in either format: 27 in at 2,400 dpi. 300,000,000 pixels take a Tabloid page
// (11 x 17 in) at 1,200 dpi, 269,280,000 pixels, or a 200-megapixel photo; the gray image and the
// search's memory then need about 2 bytes a pixel.
inline constexpr std::uint32_t MOST_WIDTH = 65'500;
inline constexpr std::uint32_t MOST_HEIGHT = 65'500;
inline constexpr std::uint64_t MOST_PIXELS = 300'000'000;

// Gray pixels, row after row, in memory from std::malloc, which the caller frees.
struct DecodedImage {
    std::uint8_t* pixels = nullptr;
    std::size_t width = 0;
    std::size_t height = 0;
};

enum class DecodeOutcome { decoded, cannot_decode, no_memory };

// Each platform's decoders: the pixels, or the reason in `why`.
DecodeOutcome decode_png(std::string_view bytes, DecodedImage& image, Reason& why);
DecodeOutcome decode_jpeg(std::string_view bytes, DecodedImage& image, Reason& why);

// Whether an image of `width` by `height` is within the limits; where it is not, the reason.
bool within_limits(std::uint64_t width, std::uint64_t height, Reason& why);

// The samples of one row, of `channels` each a pixel (1 gray, 2 gray and alpha, 3 red, green
// and blue, 4 with alpha), as the gray pixels that a browser shows: a transparent pixel
// composited on white, then red, green and blue weighed 77, 150 and 29 (of 256), as the page
// weighs the browser's pixels.
void gray_row(const std::uint8_t* samples, std::size_t channels, std::size_t width,
              std::uint8_t* gray);

}  // namespace torvelin::platform
