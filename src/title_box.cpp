// The framed title box that opens every run.
#include "title_box.hpp"

#include <string_view>

#include "console/console.hpp"
#include "text.hpp"

namespace torvelin {
namespace {

// Every line of the box is 71 characters: a blank, a corner or side, 68 inside, and the
// right-hand corner or side in column 71.
constexpr std::size_t BOX_WIDTH = 71;
constexpr std::size_t INSIDE = 68;

using BoxLine = Text<BOX_WIDTH>;

// A top or bottom line: the two corners with 68 horizontal bars between them.
constexpr BoxLine horizontal_line(char left_corner, char right_corner)
{
    BoxLine line(" ");
    line.push_back(left_corner);
    for (std::size_t bar = 0; bar < INSIDE; ++bar) {
        line.push_back('\xC4');
    }
    line.push_back(right_corner);
    return line;
}

constexpr BoxLine TITLE_TOP = horizontal_line('\xDA', '\xBF');
constexpr BoxLine TITLE_BOTTOM = horizontal_line('\xC0', '\xD9');
constexpr std::string_view TITLE_MIDDLE =
    " \xB3 Torvelin                              Bar-code check digit helper. \xB3";

static_assert(TITLE_TOP.size() == BOX_WIDTH && TITLE_BOTTOM.size() == BOX_WIDTH &&
              TITLE_MIDDLE.size() == BOX_WIDTH);

}  // namespace

void show_title_box()
{
    console::write_line("");
    console::write_line(TITLE_TOP.view());
    console::write_line(TITLE_MIDDLE);
    console::write_line(TITLE_BOTTOM.view());
    console::write_line("");
}

}  // namespace torvelin
