// Finding bar codes in an image: the ink told from the paper, the marks that are bars, and the
// rows of them, evenly spaced and side by side, that may be a bar code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scan/image.hpp"

namespace torvelin::scan {

// The memory the search works in, which the caller provides: the search takes no other. About
// 64 bytes a mark on the page and 24 a pixel across are enough (`work_bytes`).
struct Work {
    std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
};

[[nodiscard]] std::size_t work_bytes(std::size_t width, std::size_t height);

// One mark that may be a bar, measured from its pixels: where its middle is, and how long and
// wide it is along and across its long axis, which stands within 12 degrees of upright.
struct Bar {
    double x = 0;  // the middle, in pixels from the image's top-left corner
    double y = 0;
    double length = 0;
    double width = 0;
    // The direction of its long axis, a unit vector that points down.
    double axis_x = 0;
    double axis_y = 1;
    // The pixels it covers: left and top the first, right and bottom one past the last.
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    std::uint32_t top = 0;
    std::uint32_t bottom = 0;
};

// Bars that stand side by side at an even pitch, of one width: `count` of them from `first`,
// left to right.
struct BarRow {
    std::size_t first = 0;
    std::size_t count = 0;
};

// The fewest bars in a row that is taken for a bar code: fewer than the shortest POSTNET code's
// 32, so that a damaged code is still reported, and more than marks of text line up by chance.
inline constexpr std::size_t FEWEST_BARS = 20;

struct Search {
    enum class Outcome { searched, too_many_marks };
    Outcome outcome = Outcome::searched;
    std::uint8_t threshold = 0;  // a pixel this dark or darker is ink
    double ink = 0;              // the mean gray of the ink, and of the paper
    double paper = 255;
    const Bar* bars = nullptr;  // every row's bars, row after row
    const BarRow* rows = nullptr;
    std::size_t row_count = 0;

    [[nodiscard]] bool is_ink(std::uint8_t pixel) const { return pixel <= threshold; }
};

// Searches the image for rows of bars, in the work memory (which the result points into). A
// pixel stands `pixel_aspect` times as tall as it is wide: the resolution across over the
// resolution down, where they differ.
[[nodiscard]] Search find_bar_rows(const GrayImage& image, Work work, double pixel_aspect = 1);

}  // namespace torvelin::scan
