// Finding bar codes in an image: the ink told from the paper, the marks that are bars, and the
// rows of them, evenly spaced and side by side, that may be a bar code.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scan/image.hpp"

namespace torvelin::scan {

// The memory the search works in, which the caller provides: the search takes no other. About
// 64 bytes a mark on the page, 27 a pixel across and 134 a tile of TILE x TILE pixels are
// enough (`work_bytes`).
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

// The image is thresholded in square tiles of TILE pixels.
inline constexpr std::size_t TILE = 32;

struct Search {
    enum class Outcome { searched, too_many_marks };
    Outcome outcome = Outcome::searched;
    // Each tile's limit, row after row of tiles: a pixel is ink where the grays of the nine
    // pixels around it (itself among them) sum to less; 0 where the tile has no ink.
    const std::uint16_t* limits = nullptr;
    std::size_t tiles_across = 0;
    const Bar* bars = nullptr;  // every row's bars, row after row
    const BarRow* rows = nullptr;
    std::size_t row_count = 0;

    [[nodiscard]] std::uint16_t limit_at(std::size_t x, std::size_t y) const
    {
        return limits[(y / TILE) * tiles_across + x / TILE];
    }

    [[nodiscard]] bool tile_has_ink(std::size_t x, std::size_t y) const
    {
        return limit_at(x, y) != 0;
    }

    [[nodiscard]] bool is_ink(const GrayImage& image, std::size_t x, std::size_t y) const
    {
        // A limit of 0 takes no sum.
        const std::uint16_t limit = limit_at(x, y);
        const std::size_t left = x > 0 ? x - 1 : x;
        const std::size_t right = x + 1 < image.width ? x + 1 : x;
        unsigned sum = 0;
        for (const std::size_t row : {y > 0 ? y - 1 : y, y, y + 1 < image.height ? y + 1 : y}) {
            sum += unsigned{image.at(left, row)} + image.at(x, row) + image.at(right, row);
        }
        return sum < limit;
    }
};

// Searches the image for rows of bars, in the work memory (which the result points into). A
// pixel stands `pixel_aspect` times as tall as it is wide: the resolution across over the
// resolution down, where they differ.
[[nodiscard]] Search find_bar_rows(const GrayImage& image, Work work, double pixel_aspect = 1);

}  // namespace torvelin::scan
