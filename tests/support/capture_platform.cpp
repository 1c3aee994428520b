// A platform for in-process runs: the tail comes from a string, and output goes to a string.
#include <cstdio>
#include <string>

#include "capture.hpp"
#include "console/console.hpp"
#include "platform.hpp"
#include "platform/open_file.hpp"
#include "platform/posix_open.hpp"
#include "program.hpp"

namespace {

// Stands in for the platform under the program: reads come from a stored tail, and each write is
// added to one shared record. The run functions reset that record, drive the program or console,
// and return a copy. Since the state is global, runs must not overlap.
std::string_view tail;
std::size_t tail_position = 0;
std::size_t width = 80;
torvelin::test::Capture capture;
bool refusals_told = false;

}  // namespace

namespace torvelin::platform {

bool next_tail_character(TailCharacter& next)
{
    if (tail_position >= tail.size()) {
        return false;
    }
    // The cast keeps bytes above 0x7F positive where char is signed: 0xDD gives 221, not -35.
    next = tail_character_of_byte(static_cast<unsigned char>(tail[tail_position++]));
    return true;
}

std::size_t console_width()
{
    return width;
}

void write_bytes(std::string_view bytes)
{
    capture.output.append(bytes);
    capture.pieces.emplace_back(bytes);
    ++capture.writes;
}

bool tells_refusals()
{
    return refusals_told;
}

void write_error(std::string_view message)
{
    capture.errors.append(message);
    capture.errors.push_back('\n');
}

bool open_for_reading(std::string_view path, OpenFile& file)
{
    // A view need not end in a null, so a terminated copy is made for the call.
    return open_posix_file(std::string(path).c_str(), file);
}

}  // namespace torvelin::platform

namespace torvelin::test {

void set_command_tail(std::string_view command_tail)
{
    // Only a view is kept, so the caller's text must outlive the reads.
    tail = command_tail;
    tail_position = 0;
}

Capture run_program(std::string_view command_tail, std::size_t console_width, bool tell_refusals)
{
    set_command_tail(command_tail);
    refusals_told = tell_refusals;
    width = console_width;
    capture = Capture{};
    capture.exit_status = torvelin::run();
    return capture;
}

Capture run_console(std::size_t console_width, const std::function<void()>& writes)
{
    // The exit status stays -1 here, as run() is not called.
    capture = Capture{};
    console::start(console_width);
    writes();
    return capture;
}

}  // namespace torvelin::test
