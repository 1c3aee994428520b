// A platform for in-process runs: the tail comes from a string, output goes to a string, and
// ending the program jumps back to the caller of run_program.
#include <csetjmp>

#include "capture.hpp"
#include "platform.hpp"
#include "program.hpp"

namespace {

std::string_view tail;
std::size_t tail_position = 0;
std::size_t width = 80;
torvelin::testing::Capture capture;
std::jmp_buf program_end;

}  // namespace

namespace torvelin::platform {

void start_tail()
{
    tail_position = 0;
}

bool next_tail_byte(unsigned char& byte)
{
    if (tail_position >= tail.size()) {
        return false;
    }
    byte = static_cast<unsigned char>(tail[tail_position++]);
    return true;
}

std::size_t console_width()
{
    return width;
}

void write_bytes(std::string_view bytes)
{
    capture.output.append(bytes);
    ++capture.writes;
}

// The program's objects are all trivially destructible, so leaving its frames by longjmp
// skips nothing.
void end_program()
{
    std::longjmp(program_end, 1);
}

}  // namespace torvelin::platform

namespace torvelin::testing {

void set_command_tail(std::string_view command_tail)
{
    tail = command_tail;
}

Capture run_program(std::string_view command_tail, std::size_t console_width)
{
    tail = command_tail;
    width = console_width;
    capture = Capture{};
    if (setjmp(program_end) == 0) {
        torvelin::run();
    }
    return capture;
}

}  // namespace torvelin::testing
