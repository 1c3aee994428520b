// Runs the whole program in-process on a given command tail and captures what it writes.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace torvelin::test {

struct Capture {
    std::string output;               // every byte the program wrote
    std::size_t writes = 0;           // how many times it wrote
    std::vector<std::string> pieces;  // what it wrote each time
    std::string errors;               // what it wrote to standard error, a line end after each
    int exit_status = -1;             // what run() returned
};

// Sets the raw command tail that the next read_argument reads, for tests of single steps.
void set_command_tail(std::string_view tail);

// Runs the program with `tail` as the raw command tail on a console `width` columns wide;
// `tell_refusals` says whether the platform tells a refused ZIP code's reason.
Capture run_program(std::string_view tail, std::size_t width = 80, bool tell_refusals = false);

// Starts the console at `width` columns, runs `writes` and captures what they wrote.
Capture run_console(std::size_t width, const std::function<void()>& writes);

}  // namespace torvelin::test
