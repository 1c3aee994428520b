// write_text and write_line: the fit rule, the line end and the current column.
#include "console/console.hpp"

#include <array>

#include "platform.hpp"

namespace torvelin::console {
namespace {

constexpr std::string_view LINE_END = "\r\n";

std::size_t console_width = platform::DEFAULT_CONSOLE_WIDTH;
std::size_t current_column = 0;

// Collects one operation's bytes so that each reaches the output in one write: nothing is
// held back between operations, and a screen line is never torn into several writes.
class OutputBuffer {
public:
    void add(std::string_view bytes)
    {
        for (const char byte : bytes) {
            if (size_ == buffer_.size()) {
                flush();
            }
            buffer_[size_++] = byte;
        }
    }

    void flush()
    {
        if (size_ > 0) {
            platform::write_bytes({buffer_.data(), size_});
            size_ = 0;
        }
    }

private:
    // A screen line is at most 71 bytes; a longer text is sent in several writes.
    std::array<char, 256> buffer_{};
    std::size_t size_ = 0;
};

void write(std::string_view text, bool end_line)
{
    OutputBuffer buffer;
    // A text that does not fit on the rest of the line starts a new one instead of being
    // split, so that a ZIP code or the font string never breaks across two rows.
    if (needs_line_end_before(current_column, text.size(), console_width)) {
        buffer.add(LINE_END);
        current_column = 0;
    }
    buffer.add(text);
    current_column += text.size();
    if (end_line) {
        buffer.add(LINE_END);
        current_column = 0;
    }
    buffer.flush();
}

}  // namespace

void start(std::size_t width)
{
    console_width = width;
    current_column = 0;
}

void write_text(std::string_view text)
{
    write(text, false);
}

void write_line(std::string_view text)
{
    write(text, true);
}

}  // namespace torvelin::console
