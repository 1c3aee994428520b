// DOS and BIOS services for the test helpers, as small inline wrappers. Each helper is a .COM
// program of its own, built like the program itself and started by the same start-up code.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dos {

inline constexpr std::uint16_t STANDARD_OUTPUT = 1;
inline constexpr std::uint16_t STANDARD_ERROR = 2;

// The result of a DOS call: carry set means failure, and `value` holds the error code.
struct Result {
    bool failed;
    std::uint16_t value;
};

// INT 21h with AX, BX, CX and DX set; returns AX and the carry flag.
inline Result call(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0,
                   std::uintptr_t dx = 0)
{
    bool carry = false;
    asm volatile("int $0x21" : "+a"(ax), "=@ccc"(carry), "+b"(bx), "+c"(cx), "+d"(dx) : : "memory");
    return {carry, ax};
}

inline Result write(std::uint16_t handle, const void* bytes, std::size_t size)
{
    return call(0x4000, handle, static_cast<std::uint16_t>(size),
                reinterpret_cast<std::uintptr_t>(bytes));
}

inline Result read(std::uint16_t handle, void* bytes, std::size_t size)
{
    return call(0x3F00, handle, static_cast<std::uint16_t>(size),
                reinterpret_cast<std::uintptr_t>(bytes));
}

// Opens an existing file for reading (name: ASCIIZ); the result is the handle.
inline Result open_for_reading(const char* name)
{
    return call(0x3D00, 0, 0, reinterpret_cast<std::uintptr_t>(name));
}

// Creates or truncates a file; the result is the handle.
inline Result create(const char* name)
{
    return call(0x3C00, 0, 0, reinterpret_cast<std::uintptr_t>(name));
}

inline void close(std::uint16_t handle)
{
    call(0x3E00, handle);
}

// Makes `target` a second handle for the file of `source` (DOS's dup2).
inline void force_duplicate(std::uint16_t source, std::uint16_t target)
{
    call(0x4600, source, target);
}

[[noreturn]] inline void exit_with(std::uint8_t status)
{
    asm volatile("int $0x21" : : "a"(static_cast<std::uint16_t>(0x4C00 | status)));
    __builtin_unreachable();
}

inline void write_text(std::uint16_t handle, const char* text)
{
    std::size_t size = 0;
    while (text[size] != '\0') {
        ++size;
    }
    write(handle, text, size);
}

// Word `index` (from 0) of the helper's command tail, which starts at offset 0x81 of its
// program segment prefix and ends at the carriage return; words are separated by blanks.
// The empty text when there are fewer words.
inline const char* tail_word(std::size_t index, char* copy, std::size_t capacity)
{
    const auto* tail = reinterpret_cast<const volatile char*>(0x81);
    for (;;) {
        while (*tail == ' ') {
            ++tail;
        }
        if (index == 0 || *tail == '\r') {
            break;
        }
        while (*tail != ' ' && *tail != '\r') {
            ++tail;
        }
        --index;
    }
    std::size_t size = 0;
    while (size + 1 < capacity && tail[size] != '\r' && tail[size] != ' ') {
        copy[size] = tail[size];
        ++size;
    }
    copy[size] = '\0';
    return copy;
}

}  // namespace dos
