# The web page's WebAssembly module, built by Debian's clang for wasm32 and linked by lld's
# wasm-ld. Freestanding: the C++ headers come from Debian's wasi-libc and libc++ for wasm32,
# but no C library is linked.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)

set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# The core is a static library: binutils' ar cannot index WebAssembly objects, LLVM's can.
find_program(TORVELIN_LLVM_AR NAMES llvm-ar-14 llvm-ar REQUIRED)
find_program(TORVELIN_LLVM_RANLIB NAMES llvm-ranlib-14 llvm-ranlib REQUIRED)
set(CMAKE_AR ${TORVELIN_LLVM_AR} CACHE FILEPATH "The archiver" FORCE)
set(CMAKE_RANLIB ${TORVELIN_LLVM_RANLIB} CACHE FILEPATH "The archive indexer" FORCE)
# Nothing links without the project's own exports.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(CMAKE_CXX_FLAGS_INIT "-ffreestanding -fno-exceptions -fno-rtti -fvisibility=hidden")
# --stack-first puts the stack below the data, at the bottom of memory, so that a stack that
# grows too far runs off the bottom of memory and traps instead of overwriting the data.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-nostdlib -fuse-ld=lld -Wl,--no-entry -Wl,--gc-sections -Wl,--stack-first \
-Wl,--strip-all")
