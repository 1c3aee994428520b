// Runs the built program as a separate process, the way a shell would.
#pragma once

#include <string>
#include <vector>

namespace torvelin::test {

// Where the program's standard output goes.
enum class Output {
    file,         // a regular file
    pipe,         // a pipe
    dev_full,     // /dev/full: every write fails with "No space left on device"
    closed,       // no standard output at all
    broken_pipe,  // a pipe whose reader has closed its end before the program starts
    // A non-blocking pipe, as a parent that set O_NONBLOCK on the open file it shares leaves
    // it: full when the program starts, then drained slowly, a little at a time.
    slow_nonblocking_pipe,
};

struct Outcome {
    int exit_status = -1;  // the exit status, or -1 when the program did not exit normally
    int signal = 0;        // the signal that ended the program, or 0
    std::string output;    // standard output (for a file or a pipe)
    std::string errors;    // standard error
};

// Runs the program with `arguments` as its words after the program name.
Outcome run_binary(const std::vector<std::string>& arguments, Output output);

struct Terminal {
    unsigned short columns = 80;
    std::string locale;  // the value of LC_ALL
};

// Runs the program on a pseudo-terminal and returns the bytes it wrote there. The terminal
// passes them on untouched (no CR added to LF), so the bytes are the program's own.
Outcome run_on_terminal(const std::vector<std::string>& arguments, const Terminal& terminal);

// Runs the program with standard output to a file and standard error on a pseudo-terminal, as
// `torvelin ... > file` typed at a terminal does. `errors` gets what the terminal showed.
Outcome run_with_errors_on_terminal(const std::vector<std::string>& arguments);

}  // namespace torvelin::test
