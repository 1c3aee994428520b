// Linux: the command tail from the argument words, output to a terminal or a redirected stream.
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "platform.hpp"
#include "platform/glyphs.hpp"
#include "platform/open_file.hpp"
#include "platform/posix_open.hpp"
#include "platform/write_error.hpp"
#include "program.hpp"

namespace {

// How bytes are shown. A redirected stream gets the program's own bytes, code page 437 and
// CR LF, because files and scripts rely on them; a terminal gets the same shapes in its own
// character set.
enum class Charset { cp437, utf8, ascii };

int word_count = 0;
char** words = nullptr;

// The reading position in the command tail: the word, and the byte within it.
int tail_word = 1;
const char* tail_byte = nullptr;

Charset charset = Charset::cp437;
std::size_t width = torvelin::platform::DEFAULT_CONSOLE_WIDTH;

[[noreturn]] void fail_write(int error)
{
    // Nothing more goes to standard output: its bytes could no longer be trusted.
    const auto message = torvelin::platform::write_error_message(std::strerror(error), "\n");
    [[maybe_unused]] const ssize_t ignored =
        ::write(STDERR_FILENO, message.view().data(), message.size());
    // The program uses no stdio, so exit flushes nothing that could write to standard output.
    std::exit(1);
}

// Waits until standard output takes bytes again. Its open file can be non-blocking, set so
// by the parent that shares it: a full pipe then answers EAGAIN at once, which means "later",
// not "failed".
void wait_until_writable()
{
    pollfd output{STDOUT_FILENO, POLLOUT, 0};
    while (::poll(&output, 1, -1) < 0) {
        if (errno != EINTR) {
            fail_write(errno);
        }
    }
}

void write_all(const char* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                wait_until_writable();
                continue;
            }
            fail_write(errno);
        }
        if (written == 0) {
            fail_write(EIO);
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

// Writes the terminal's form of one byte to `out`; returns how many bytes.
std::size_t translate(unsigned char byte, char* out)
{
    if (charset == Charset::ascii) {
        out[0] = torvelin::platform::ascii_of(byte);
        return 1;
    }
    return torvelin::platform::utf8_of(byte, out);
}

void start_platform(int argc, char** argv)
{
    word_count = argc;
    words = argv;
    tail_byte = tail_word < word_count ? words[tail_word] : nullptr;
    if (isatty(STDOUT_FILENO) == 0) {
        return;
    }
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        width = size.ws_col;
    }
    // Asked only for a terminal: a redirected run never loads the locale.
    std::setlocale(LC_CTYPE, "");
    charset = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0 ? Charset::utf8 : Charset::ascii;
}

}  // namespace

namespace torvelin::platform {

// Linux hands over the command line as words; the tail is those after the program name,
// joined by one blank each, so that `torvelin 12345-6789 00` and `torvelin "12345-6789 00"`
// both carry the single blank at position 11.
bool next_tail_character(TailCharacter& next)
{
    if (tail_byte == nullptr) {
        return false;
    }
    if (*tail_byte != '\0') {
        next = tail_character_of_byte(static_cast<unsigned char>(*tail_byte++));
        return true;
    }
    ++tail_word;
    if (tail_word >= word_count) {
        tail_byte = nullptr;
        return false;
    }
    tail_byte = words[tail_word];
    next = tail_character_of_byte(' ');
    return true;
}

std::size_t console_width()
{
    return width;
}

void write_bytes(std::string_view bytes)
{
    if (charset == Charset::cp437) {
        write_all(bytes.data(), bytes.size());
        return;
    }
    send_translated(bytes, translate, write_all);
}

bool tells_refusals()
{
    return isatty(STDERR_FILENO) != 0 && isatty(STDOUT_FILENO) == 0;
}

void write_error(std::string_view message)
{
    Text<256> line;
    line.append(
        {message.data(), message.size() < line.capacity ? message.size() : line.capacity - 1});
    line.push_back('\n');
    std::string_view rest = line.view();
    while (!rest.empty()) {
        const ssize_t written = ::write(STDERR_FILENO, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
}

// A file name is bytes on Linux: the tail's bytes, as they came.
bool open_for_reading(std::string_view path, OpenFile& file)
{
    Text<4097> name;
    if (path.size() >= name.capacity || path.find('\0') != std::string_view::npos) {
        errno = ENAMETOOLONG;
        return false;
    }
    name.append(path);
    name.push_back('\0');
    return open_posix_file(name.view().data(), file);
}

}  // namespace torvelin::platform

int main(int argc, char** argv)
{
    start_platform(argc, argv);
    // Every byte has been written by now: each write waits until it is done or fails.
    return torvelin::run();
}
