// The two output operations through which every text reaches the console.
#pragma once

#include <cstddef>
#include <string_view>

namespace torvelin::console {

// Starts a run's output: the current column is 0 and the console width is `width`.
void start(std::size_t width);

// Writes `text` and leaves the line open.
void write_text(std::string_view text);

// Writes `text`, then a line end.
void write_line(std::string_view text);

// The fit rule: whether a text of `length` bytes, written at `column` on a console of `width`
// columns, is preceded by a line end. A text that would run past the right edge starts a new
// line instead, and so does any text of 256 bytes or more, however wide the console. No text
// the program writes is that long (the argument is shown only once accepted, at most 13
// characters, and the longest line has 71), so that clause changes no screen: it keeps the
// rule as it has always been stated for any caller.
[[nodiscard]] constexpr bool needs_line_end_before(std::size_t column, std::size_t length,
                                                   std::size_t width)
{
    return column > 0 && (column + length > width || length >= 256);
}

}  // namespace torvelin::console
