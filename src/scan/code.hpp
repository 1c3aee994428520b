// What a row of bars read as and measured, in pixels: the scanner's finding for one bar code.
#pragma once

#include <array>
#include <cstddef>

#include "imb/input.hpp"
#include "scan/finder.hpp"
#include "text.hpp"
#include "wording.hpp"

namespace torvelin::scan {

// The smallest and largest of what was measured; `count` 0 where nothing was. `cut` where a bar
// ran to the image's edge: its length is what the image holds, and the bar may be longer.
struct Range {
    double smallest = 0;
    double largest = 0;
    std::size_t count = 0;
    bool cut = false;

    void add(double value, bool cut_off = false)
    {
        smallest = count == 0 || value < smallest ? value : smallest;
        largest = count == 0 || value > largest ? value : largest;
        cut = cut || cut_off;
        ++count;
    }
};

// The paper clear of ink beside the code, up to `limit` pixels: `open` where none was found as
// far as that, `at_edge` where the image ended first.
struct ClearSpace {
    double distance = 0;
    bool open = false;
    bool at_edge = false;
};

enum class Side { above, below, left, right };
inline constexpr std::size_t SIDES = 4;

struct ScannedCode {
    // Every member starts at 0, so that a table of codes takes no room in the program's file.
    enum class Kind { unknown, imb, postnet };
    Kind kind = Kind::unknown;
    bool read = false;
    Reason why;  // why a code could not be read
    // The human-readable form: the Intelligent Mail barcode's fields, or the ZIP code as typed.
    Text<imb::Readable::capacity> readable;
    double x = 0;  // the top-left corner of its first bar, in pixels
    double y = 0;
    // The pixels all its bars cover: left and top the first, right and bottom one past the last.
    std::uint32_t left = 0;
    std::uint32_t top = 0;
    std::uint32_t right = 0;
    std::uint32_t bottom = 0;
    std::size_t bars = 0;
    Range width;
    // The Intelligent Mail barcode's full bars, ascender and descender bars and trackers; a
    // POSTNET code's tall bars, and its short ones as `lowest`.
    Range tallest;
    Range middle;
    Range lowest;
    double pitch = 0;  // from one bar's middle to the next's, in pixels
    std::array<ClearSpace, SIDES> clear{};
    bool upside_down = false;
    std::size_t mended = 0;  // bars read other than they look, and mended
};

// Reads and measures one row of bars that the search found; `limit` is how far, in pixels, the
// clear space is looked for.
void read_row(const GrayImage& image, const Search& search, const BarRow& row, double limit,
              ScannedCode& code);

}  // namespace torvelin::scan
