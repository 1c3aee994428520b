# MS-DOS .COM programs, built by the machine's own GCC: 16-bit real-mode code for the 386
# (DOSBox's processor has no CMOV), freestanding, linked into a flat image at offset 0x100.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)

set(CMAKE_CXX_COMPILER g++)
set(CMAKE_ASM_COMPILER gcc)
# Nothing links without the project's own start-up code and linker script.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(CMAKE_CXX_FLAGS_INIT "-m16 -march=i386 -ffreestanding -fno-pic \
-fno-asynchronous-unwind-tables -fno-stack-protector -fno-threadsafe-statics \
-fomit-frame-pointer -mpreferred-stack-boundary=2 -ffunction-sections -fdata-sections")
set(CMAKE_ASM_FLAGS_INIT "-m16")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-nostdlib -static -Wl,--gc-sections -Wl,--no-warn-rwx-segments")
