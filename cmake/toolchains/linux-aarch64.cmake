# The Linux program for 64-bit ARM, cross-built with Debian's g++-aarch64-linux-gnu; CTest runs
# its tests under qemu's user-mode emulation.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

find_program(TORVELIN_QEMU NAMES qemu-aarch64 qemu-aarch64-static)
if(TORVELIN_QEMU)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${TORVELIN_QEMU})
endif()

# Debian's libraries built for arm64 (through multiarch: libpng-dev:arm64, libjpeg62-turbo-dev:arm64)
# sit beside the machine's own: their archives in /usr/lib/aarch64-linux-gnu, which the look-ups
# search too, and their headers in /usr/include and /usr/include/aarch64-linux-gnu, which come
# after the cross compiler's own, so that its C library's headers stay first.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
list(APPEND CMAKE_FIND_ROOT_PATH /)
set(CMAKE_C_FLAGS_INIT "-idirafter /usr/include/aarch64-linux-gnu -idirafter /usr/include")
set(CMAKE_CXX_FLAGS_INIT "-idirafter /usr/include/aarch64-linux-gnu -idirafter /usr/include")
