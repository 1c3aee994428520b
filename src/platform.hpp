// The seams between the program and the system it runs on. Each platform implements these
// in one file of its own (src/platform/), and its entry ends the program with the status that
// run() returns; the tests supply a capturing platform.
#pragma once

#include <cstddef>
#include <string_view>

namespace torvelin::platform {

// The raw command tail: the text that follows the program name on the command line, read once,
// front to back. Each call yields the next byte and returns false once the tail has no more. A
// carriage return or NUL inside the tail is handed on like any other byte: the program decides
// where its argument ends.
bool next_tail_byte(unsigned char& byte);

// The console's number of text columns, asked once at start.
std::size_t console_width();

// The width of redirected output, and of a console whose own width cannot be found.
inline constexpr std::size_t DEFAULT_CONSOLE_WIDTH = 80;

// Sends bytes of code page 437 text, with CR LF line ends, to standard output, all of them
// at once. It returns only when every byte was written; on a failed write the platform
// reports the error and ends the program at once with status 1.
void write_bytes(std::string_view bytes);

}  // namespace torvelin::platform
