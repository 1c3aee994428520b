// SETMODE.COM: sets a BIOS video mode, given as one decimal number: SETMODE 1 for 40 by 25
// text, SETMODE 3 for 80 by 25. Setting a mode clears the screen and homes the cursor.
#include <cstdint>

#include "dos_calls.hpp"

extern "C" [[noreturn]] void start_program()
{
    char words[8];
    const char* argument = dos::tail_word(0, words, sizeof words);
    std::uint16_t mode = 0;
    for (; *argument >= '0' && *argument <= '9'; ++argument) {
        mode = static_cast<std::uint16_t>(mode * 10 + (*argument - '0'));
    }
    // INT 10h function 00h: AL is the mode.
    asm volatile("int $0x10" : "+a"(mode) : : "cc");
    dos::exit_with(0);
}
