/* The floor: the least a program can do to show a screen. It writes the screen's bytes, built
 * into it from SCREEN_FILE, with one write and exits. */
#include <unistd.h>

#define STRINGIFY(x) #x
#define TO_STRING(x) STRINGIFY(x)

__asm__(".section .rodata\n"
        "screen_start:\n"
        ".incbin \"" TO_STRING(SCREEN_FILE) "\"\n"
        "screen_end:\n"
        ".previous\n");
extern const char screen_start[], screen_end[];

int main(void)
{
    const long size = screen_end - screen_start;
    return write(STDOUT_FILENO, screen_start, (size_t)size) == size ? 0 : 1;
}
