// Start-up code of a .COM program: DOS loads the file at offset 0x100 of a segment that holds
// the program segment prefix below it, sets CS = DS = ES = SS to that segment and starts here.
    .code16
    .section .startup, "ax"
    .globl _start
_start:
    cld
    // The compiler addresses the stack through ESP: its upper half must be zero.
    movzwl %sp, %esp
    // DOS does not clear memory past the end of the file.
    movw $__bss_start, %di
    movw $__bss_end, %cx
    subw %di, %cx
    xorb %al, %al
    rep stosb
    calll start_program
    // start_program never returns; end with status 0 should it ever do so.
    movw $0x4c00, %ax
    int $0x21
