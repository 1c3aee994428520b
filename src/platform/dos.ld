/* A .COM program: one flat image, loaded at offset 0x100 of its segment. */
OUTPUT_FORMAT(binary)
ENTRY(_start)

SECTIONS
{
    . = 0x100;
    .text : {
        KEEP(*(.startup))
        *(.text .text.*)
    }
    .rodata : { *(.rodata .rodata.*) }
    .data : { *(.data .data.*) }
    /* Constructors would need code that runs them; the program has none. */
    .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
    ASSERT(SIZEOF(.init_array) == 0, "static constructors are not run in a .COM program")
    .bss (NOLOAD) : {
        __bss_start = .;
        *(.bss .bss.* COMMON)
        __bss_end = .;
    }
    /* The stack grows down from the top of the 64 KiB segment. */
    ASSERT(__bss_end < 0xF000, "the program leaves too little room for its stack")
    /DISCARD/ : { *(.eh_frame .eh_frame_hdr .comment .note .note.*) }
}
