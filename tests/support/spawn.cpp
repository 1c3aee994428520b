// Runs the built program as a separate process, the way a shell would.
#include "spawn.hpp"

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace torvelin::test {
namespace {

std::vector<char*> argv_of(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(TORVELIN_BINARY));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    return argv;
}

// Reads to the end; `slowly` reads a little at a time, with a pause before each read.
std::string read_all(int fd, bool slowly = false)
{
    std::string bytes;
    char buffer[4096];
    for (;;) {
        if (slowly) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const ssize_t got = ::read(fd, buffer, slowly ? 512 : sizeof buffer);
        if (got > 0) {
            bytes.append(buffer, static_cast<std::size_t>(got));
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            // 0 at the end of a file or pipe; EIO once a terminal's other side has closed.
            return bytes;
        }
    }
}

// Waits for the child and records how it ended: its exit status or the signal that ended it.
void wait_for(pid_t child, Outcome& run)
{
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            throw std::runtime_error("waitpid failed");
        }
    }
    run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

// An unlinked temporary file, for output to be read back.
int temporary_file()
{
    char name[] = "/tmp/torvelin-test-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) {
        throw std::runtime_error("mkstemp failed");
    }
    ::unlink(name);
    return fd;
}

// Fills a non-blocking pipe until it takes no more; returns how many bytes that took.
std::size_t fill(int fd)
{
    const std::string block(4096, 'x');
    std::size_t filled = 0;
    for (;;) {
        const ssize_t put = ::write(fd, block.data(), block.size());
        if (put > 0) {
            filled += static_cast<std::size_t>(put);
        } else if (put < 0 && errno == EINTR) {
            continue;
        } else {
            return filled;
        }
    }
}

std::string rewind_and_read(int fd)
{
    ::lseek(fd, 0, SEEK_SET);
    std::string bytes = read_all(fd);
    ::close(fd);
    return bytes;
}

}  // namespace

Outcome run_binary(const std::vector<std::string>& arguments, Output output)
{
    std::vector<char*> argv = argv_of(arguments);
    const int errors = temporary_file();
    int out = -1;
    int pipe_ends[2] = {-1, -1};
    std::size_t prefilled = 0;
    switch (output) {
    case Output::file:
        out = temporary_file();
        break;
    case Output::pipe:
    case Output::broken_pipe:
    case Output::slow_nonblocking_pipe:
        if (::pipe(pipe_ends) != 0) {
            throw std::runtime_error("pipe failed");
        }
        if (output == Output::broken_pipe) {
            ::close(pipe_ends[0]);
            out = pipe_ends[1];
        }
        if (output == Output::slow_nonblocking_pipe) {
            ::fcntl(pipe_ends[1], F_SETFL, ::fcntl(pipe_ends[1], F_GETFL) | O_NONBLOCK);
            prefilled = fill(pipe_ends[1]);
        }
        break;
    case Output::dev_full:
        out = ::open("/dev/full", O_WRONLY);
        break;
    case Output::closed:
        break;
    }

    const pid_t child = ::fork();
    if (child < 0) {
        throw std::runtime_error("fork failed");
    }
    if (child == 0) {
        // The default action for SIGPIPE, whatever the test runner chose for itself.
        ::signal(SIGPIPE, SIG_DFL);
        const int target =
            output == Output::pipe || output == Output::slow_nonblocking_pipe ? pipe_ends[1] : out;
        if (target >= 0) {
            ::dup2(target, STDOUT_FILENO);
        } else {
            ::close(STDOUT_FILENO);
        }
        ::dup2(errors, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }

    Outcome run;
    if (output == Output::pipe) {
        ::close(pipe_ends[1]);
        run.output = read_all(pipe_ends[0]);
        ::close(pipe_ends[0]);
    }
    if (output == Output::slow_nonblocking_pipe) {
        ::close(pipe_ends[1]);
        // Let the program meet the full pipe before the first byte is taken out.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        run.output = read_all(pipe_ends[0], true).substr(prefilled);
        ::close(pipe_ends[0]);
    }
    wait_for(child, run);
    if (output == Output::file) {
        run.output = rewind_and_read(out);
    } else if (out >= 0) {
        ::close(out);
    }
    run.errors = rewind_and_read(errors);
    return run;
}

Outcome run_on_terminal(const std::vector<std::string>& arguments, const Terminal& terminal)
{
    std::vector<char*> argv = argv_of(arguments);
    const std::string locale = "LC_ALL=" + terminal.locale;
    // Nothing else of the test's environment, but where a coverage build's profiles go.
    const char* profile = std::getenv("LLVM_PROFILE_FILE");
    const std::string profile_file = "LLVM_PROFILE_FILE=" + std::string(profile ? profile : "");
    char* envp[] = {const_cast<char*>(locale.c_str()),
                    profile ? const_cast<char*>(profile_file.c_str()) : nullptr, nullptr};

    termios modes{};
    ::cfmakeraw(&modes);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = terminal.columns;

    int master = -1;
    const pid_t child = ::forkpty(&master, nullptr, &modes, &size);
    if (child < 0) {
        throw std::runtime_error("forkpty failed");
    }
    if (child == 0) {
        ::execve(argv[0], argv.data(), envp);
        ::_exit(127);
    }
    Outcome run;
    run.output = read_all(master);
    ::close(master);
    wait_for(child, run);
    return run;
}

Outcome run_with_errors_on_terminal(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv = argv_of(arguments);
    termios modes{};
    ::cfmakeraw(&modes);
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, &modes, nullptr) != 0) {
        throw std::runtime_error("openpty failed");
    }
    const int out = temporary_file();
    const pid_t child = ::fork();
    if (child < 0) {
        throw std::runtime_error("fork failed");
    }
    if (child == 0) {
        ::dup2(out, STDOUT_FILENO);
        ::dup2(slave, STDERR_FILENO);
        ::close(master);
        ::close(slave);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(slave);
    Outcome run;
    wait_for(child, run);
    // The program has ended: what it wrote waits in the terminal, and reading ends where the
    // closed other side gives EIO.
    run.errors = read_all(master);
    ::close(master);
    run.output = rewind_and_read(out);
    return run;
}

}  // namespace torvelin::test
