// RUNTAIL.COM: starts TORVELIN.COM with an exact command tail, which a command interpreter
// would not always pass on as typed (it may drop blanks before a redirection, for example).
//
//   RUNTAIL NAME      the tail is the bytes of NAME.TAI (a carriage return is added);
//                     standard output and standard error are those of RUNTAIL
//   RUNTAIL /C NAME   the same, with standard output closed and standard error sent to
//                     NAME.ERR, so that every write to standard output fails
//   RUNTAIL /F NAME   the same, with standard error sent to NAME.ERR and every write to
//                     standard output answered as on a full disk: no error, no byte written
//
// The program's exit status is written to NAME.STA as decimal digits and a CR LF.
#include <cstdint>

#include "dos_calls.hpp"

namespace {

struct [[gnu::packed]] CommandTail {
    std::uint8_t count;
    char text[127];
};

struct [[gnu::packed]] FarPointer {
    std::uint16_t offset;
    std::uint16_t segment;
};

struct [[gnu::packed]] ExecBlock {
    std::uint16_t environment;  // 0: a copy of this program's environment
    FarPointer tail;
    FarPointer first_fcb;
    FarPointer second_fcb;
};

CommandTail tail;
ExecBlock exec_block;
char name[16];

std::uint16_t own_segment()
{
    std::uint16_t segment = 0;
    asm volatile("movw %%ds, %0" : "=r"(segment));
    return segment;
}

// Gives the unused memory above this program's 64 KiB segment back to DOS, so that it can
// load the child there (INT 21h function 4Ah, ES = the program segment prefix).
void shrink_memory()
{
    std::uint16_t ax = 0x4A00;
    std::uint16_t paragraphs = 0x1000;
    asm volatile("int $0x21" : "+a"(ax), "+b"(paragraphs) : : "memory", "cc");
}

// INT 21h function 4B00h: load and run a program, then return here. The registers other than
// CS:IP and SS:SP are not kept across it, so the others are saved and restored by hand.
bool execute(const char* program)
{
    std::uint16_t ax = 0x4B00;
    std::uintptr_t block = reinterpret_cast<std::uintptr_t>(&exec_block);
    bool carry = false;
    asm volatile(
        "pushl %%ebp\n\t"
        "pushl %%esi\n\t"
        "pushl %%edi\n\t"
        "pushw %%ds\n\t"
        "int $0x21\n\t"
        "popw %%ds\n\t"
        "popl %%edi\n\t"
        "popl %%esi\n\t"
        "popl %%ebp\n\t"
        "pushw %%ds\n\t"
        "popw %%es\n\t"
        "cld"
        : "+a"(ax), "=@ccc"(carry), "+b"(block)
        : "d"(program)
        : "ecx", "memory");
    return !carry;
}

// A handler for INT 21h that answers writes to handle 1 as DOS does on a full disk: carry
// clear, no byte written. Every other call goes on to the previous handler. It runs in this
// program's code while the child runs, so it is plain 16-bit code of its own.
extern "C" std::uint32_t previous_int21;  // offset in the low word, segment in the high one
std::uint32_t previous_int21 = 0;
extern "C" void full_disk_int21();
asm(R"(
    .pushsection .text
    .code16
full_disk_int21:
    cmpb $0x40, %ah
    jne 1f
    cmpw $1, %bx
    jne 1f
    xorw %ax, %ax
    pushw %bp
    movw %sp, %bp
    andw $0xFFFE, 6(%bp)
    popw %bp
    iretw
1:
    ljmpw *%cs:previous_int21
    .code16gcc
    .popsection
)");

void hook_int21()
{
    // INT 21h function 35h: the current vector, in ES:BX. ES is set back to this program's
    // segment afterwards: the compiler's string instructions write through it.
    std::uint16_t offset = 0;
    std::uint16_t segment = 0;
    asm volatile("int $0x21\n\tmovw %%es, %1\n\tpushw %%ds\n\tpopw %%es"
                 : "=b"(offset), "=r"(segment)
                 : "a"(std::uint16_t{0x3521})
                 : "memory");
    previous_int21 = static_cast<std::uint32_t>(segment) << 16 | offset;
    // INT 21h function 25h: the new vector, from DS:DX.
    asm volatile("int $0x21"
                 :
                 : "a"(std::uint16_t{0x2521}),
                   "d"(reinterpret_cast<std::uintptr_t>(&full_disk_int21))
                 : "memory");
}

void unhook_int21()
{
    const auto offset = static_cast<std::uint16_t>(previous_int21 & 0xFFFF);
    const auto segment = static_cast<std::uint16_t>(previous_int21 >> 16);
    asm volatile(
        "pushw %%ds\n\t"
        "movw %w1, %%ds\n\t"
        "int $0x21\n\t"
        "popw %%ds"
        :
        : "a"(std::uint16_t{0x2521}), "r"(segment), "d"(offset)
        : "memory");
}

// INT 21h function 4Dh: the exit status of the program that just ended.
std::uint8_t child_status()
{
    return static_cast<std::uint8_t>(dos::call(0x4D00).value & 0xFF);
}

// NAME followed by `extension` (".TAI", for example), as an ASCIIZ file name.
const char* file_name(const char* base, const char* extension)
{
    std::size_t size = 0;
    for (; base[size] != '\0' && size < 8; ++size) {
        name[size] = base[size];
    }
    for (std::size_t index = 0; extension[index] != '\0'; ++index) {
        name[size++] = extension[index];
    }
    name[size] = '\0';
    return name;
}

[[noreturn]] void fail(const char* message)
{
    dos::write_text(dos::STANDARD_ERROR, "RUNTAIL: ");
    dos::write_text(dos::STANDARD_ERROR, message);
    dos::write_text(dos::STANDARD_ERROR, "\r\n");
    dos::exit_with(255);
}

}  // namespace

extern "C" [[noreturn]] void start_program()
{
    char option[4];
    char base[16];
    dos::tail_word(0, option, sizeof option);
    const bool close_output = option[0] == '/' && (option[1] == 'C' || option[1] == 'c');
    const bool full_disk = option[0] == '/' && (option[1] == 'F' || option[1] == 'f');
    dos::tail_word(close_output || full_disk ? 1 : 0, base, sizeof base);

    const dos::Result tail_file = dos::open_for_reading(file_name(base, ".TAI"));
    if (tail_file.failed) {
        fail("cannot open the tail file");
    }
    const dos::Result count = dos::read(tail_file.value, tail.text, 126);
    if (count.failed) {
        fail("cannot read the tail file");
    }
    dos::close(tail_file.value);
    tail.count = static_cast<std::uint8_t>(count.value);
    tail.text[count.value] = '\r';

    const std::uint16_t segment = own_segment();
    exec_block.environment = 0;
    exec_block.tail = {static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(&tail)),
                       segment};
    exec_block.first_fcb = {0x5C, segment};
    exec_block.second_fcb = {0x6C, segment};

    if (close_output || full_disk) {
        const dos::Result errors = dos::create(file_name(base, ".ERR"));
        if (errors.failed) {
            fail("cannot create the error file");
        }
        dos::force_duplicate(errors.value, dos::STANDARD_ERROR);
        dos::close(errors.value);
    }
    if (close_output) {
        dos::close(dos::STANDARD_OUTPUT);
    }

    shrink_memory();
    if (full_disk) {
        hook_int21();
    }
    const bool started = execute("TORVELIN.COM");
    if (full_disk) {
        unhook_int21();
    }
    if (!started) {
        fail("cannot start TORVELIN.COM");
    }
    const std::uint8_t status = child_status();

    char digits[5];
    std::size_t size = 0;
    if (status >= 100) {
        digits[size++] = static_cast<char>('0' + status / 100);
    }
    if (status >= 10) {
        digits[size++] = static_cast<char>('0' + status / 10 % 10);
    }
    digits[size++] = static_cast<char>('0' + status % 10);
    digits[size++] = '\r';
    digits[size++] = '\n';
    const dos::Result status_file = dos::create(file_name(base, ".STA"));
    if (status_file.failed) {
        fail("cannot create the status file");
    }
    dos::write(status_file.value, digits, size);
    dos::close(status_file.value);
    dos::exit_with(status);
}
