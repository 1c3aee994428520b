// An image to search for bar codes: gray pixels as the platform decoded them, and the resolution
// that the file states.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace torvelin::scan {

// Row after row from the top-left corner, one byte a pixel: 0 black, 255 white.
struct GrayImage {
    const std::uint8_t* pixels = nullptr;
    std::size_t width = 0;
    std::size_t height = 0;

    [[nodiscard]] std::uint8_t at(std::size_t x, std::size_t y) const
    {
        return pixels[y * width + x];
    }
};

// Dots per inch across and down; 0 where it is not known.
struct Resolution {
    std::uint32_t x = 0;
    std::uint32_t y = 0;

    [[nodiscard]] bool known() const { return x != 0 && y != 0; }
};

// The kinds of file that are read.
enum class FileKind { png, jpeg, other };

// What the file's first bytes say it is.
[[nodiscard]] FileKind kind_of_file(std::string_view bytes);

// The resolution that a PNG file's pHYs chunk, or a JPEG file's JFIF or Exif header, states;
// {0, 0} where it states none. `bytes` is the file, or at least its headers.
[[nodiscard]] Resolution resolution_of_file(std::string_view bytes);

// The orientation that a JPEG file's Exif header states, 1 to 8 as Exif numbers them (1 as
// stored; 6 to be turned a quarter clockwise, 8 anticlockwise, 3 a half turn; 2, 4, 5 and 7
// their mirror images); 1 where it states none.
[[nodiscard]] std::uint32_t orientation_of_file(std::string_view bytes);

// The resolution across and down of the image as it is shown, turned by its orientation: a
// quarter turn (orientations 5 to 8) swaps the file's two with the pixels.
[[nodiscard]] Resolution shown_resolution_of_file(std::string_view bytes);

}  // namespace torvelin::scan
