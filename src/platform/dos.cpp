// MS-DOS: the command tail from the program segment prefix, output through DOS file handles.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform.hpp"
#include "platform/write_error.hpp"
#include "program.hpp"

namespace {

// A .COM program's segment starts with its program segment prefix. DOS places the command
// tail at offset 0x81 and ends it with a carriage return; the count byte in front of it is
// not needed. The prefix ends at 0x100, so the tail can never be read past that.
constexpr std::uintptr_t TAIL_START = 0x81;
constexpr std::uintptr_t PREFIX_END = 0x100;

constexpr std::uint16_t STANDARD_OUTPUT = 1;
constexpr std::uint16_t STANDARD_ERROR = 2;

// The next byte's offset in the prefix: a plain number, so that it starts in the program's data
// with no start-up code to set it.
std::uintptr_t tail_offset = TAIL_START;

struct HandleWrite {
    bool failed;          // DOS reported an error (carry set)
    std::uint16_t count;  // the bytes written, or the DOS error code
};

// INT 21h function 40h: write to a file or device handle. Standard output goes through it so
// that the command interpreter's redirection applies.
HandleWrite write_handle(std::uint16_t handle, const char* bytes, std::uint16_t size)
{
    std::uint16_t result = 0x4000;
    bool carry = false;
    asm volatile("int $0x21"
                 : "+a"(result), "=@ccc"(carry)
                 : "b"(handle), "c"(size), "d"(bytes)
                 : "memory");
    return {carry, result};
}

// INT 21h function 4Ch: end the program with an exit status (ERRORLEVEL).
[[noreturn]] void exit_with(std::uint8_t status)
{
    asm volatile("int $0x21" : : "a"(static_cast<std::uint16_t>(0x4C00 | status)));
    __builtin_unreachable();
}

// Nothing more goes to standard output: its bytes could no longer be trusted.
[[noreturn]] void fail_write()
{
    // DOS has no text for its error codes: the message is the bare prefix. Written in two
    // pieces, so that no buffer for it takes room in the program file.
    using torvelin::platform::WRITE_ERROR;
    write_handle(STANDARD_ERROR, WRITE_ERROR.data(),
                 static_cast<std::uint16_t>(WRITE_ERROR.size()));
    write_handle(STANDARD_ERROR, "\r\n", 2);
    exit_with(1);
}

}  // namespace

namespace torvelin::platform {

bool next_tail_character(TailCharacter& next)
{
    if (tail_offset >= PREFIX_END) {
        return false;
    }
    // The program names no character on MS-DOS: the byte stands for itself.
    const unsigned char byte = *reinterpret_cast<const volatile unsigned char*>(tail_offset++);
    next = {byte, byte};
    return true;
}

std::size_t console_width()
{
    // INT 10h function 0Fh: the current video mode, with its number of columns in AH. The
    // screens are laid out for 80 columns or for 40, the two widths of the PC's text modes; any
    // other answer (a driver's own mode) is taken as the 80 that redirected output has.
    std::uint16_t mode = 0x0F00;
    asm volatile("int $0x10" : "+a"(mode) : : "bx");
    return (mode >> 8) == 40 ? 40 : DEFAULT_CONSOLE_WIDTH;
}

void write_bytes(std::string_view bytes)
{
    while (!bytes.empty()) {
        const auto size = static_cast<std::uint16_t>(bytes.size() < 0x8000 ? bytes.size() : 0x8000);
        const HandleWrite written = write_handle(STANDARD_OUTPUT, bytes.data(), size);
        // A full disk shows as fewer bytes written than asked, without an error.
        if (written.failed || written.count != size) {
            fail_write();
        }
        bytes.remove_prefix(size);
    }
}

}  // namespace torvelin::platform

// Called by the start-up code once .bss is clear.
extern "C" [[noreturn]] void start_program()
{
    exit_with(static_cast<std::uint8_t>(torvelin::run()));
}
