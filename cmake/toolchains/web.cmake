# The web page's WebAssembly module, built by Debian's clang for wasm32 and linked by lld's
# wasm-ld. Freestanding: the C++ headers come from Debian's wasi-libc and libc++ for wasm32,
# but no C library is linked. Any installed clang will do: its LLVM tools, of the same version,
# are looked for beside it, and a missing one is named with the package that brings it.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)

set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)

find_program(torvelin_clang clang++)
if(NOT torvelin_clang)
    message(FATAL_ERROR "The web build needs clang++ (Debian: clang)")
endif()
execute_process(COMMAND ${torvelin_clang} --version OUTPUT_VARIABLE torvelin_clang_version)
if(NOT torvelin_clang_version MATCHES "clang version ([0-9]+)")
    message(FATAL_ERROR "Cannot tell the version of ${torvelin_clang}")
endif()
set(torvelin_llvm ${CMAKE_MATCH_1})
set(torvelin_llvm_bin /usr/lib/llvm-${torvelin_llvm}/bin)

# Finds tool `name` of this LLVM version, or stops naming the package.
function(torvelin_llvm_tool variable name package)
    find_program(${variable} NAMES ${name}-${torvelin_llvm} ${name}
        HINTS ${torvelin_llvm_bin} NO_CACHE)
    if(NOT ${variable})
        message(FATAL_ERROR "The web build needs ${name} of LLVM ${torvelin_llvm}, which is "
            "missing (Debian: ${package})")
    endif()
    set(${variable} ${${variable}} PARENT_SCOPE)
endfunction()

# The core is a static library: binutils' ar cannot index WebAssembly objects, LLVM's can.
torvelin_llvm_tool(torvelin_llvm_ar llvm-ar "llvm")
torvelin_llvm_tool(torvelin_llvm_ranlib llvm-ranlib "llvm")
torvelin_llvm_tool(torvelin_wasm_ld wasm-ld "lld")
set(CMAKE_AR ${torvelin_llvm_ar} CACHE FILEPATH "The archiver" FORCE)
set(CMAKE_RANLIB ${torvelin_llvm_ranlib} CACHE FILEPATH "The archive indexer" FORCE)

# The headers: wasi-libc's C headers, and libc++'s for wasm32, which clang finds by itself.
if(NOT EXISTS /usr/include/wasm32-wasi/stdlib.h)
    message(FATAL_ERROR "The web build needs wasi-libc's headers in /usr/include/wasm32-wasi "
        "(Debian: wasi-libc)")
endif()
file(GLOB torvelin_libcxx /usr/lib/llvm-${torvelin_llvm}/include/wasm32-wasi*/c++/v1/__config)
if(NOT torvelin_libcxx)
    message(FATAL_ERROR "The web build needs libc++'s headers for wasm32 of LLVM "
        "${torvelin_llvm} (Debian: libc++-dev-wasm32)")
endif()

# Nothing links without the project's own exports.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(CMAKE_CXX_FLAGS_INIT "-ffreestanding -fvisibility=hidden -mbulk-memory")
# --stack-first puts the stack below the data, at the bottom of memory, so that a stack that
# grows too far runs off the bottom of memory and traps instead of overwriting the data.
# clang runs the wasm-ld found above from its own folder.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-nostdlib -fuse-ld=lld -Wl,--no-entry \
-Wl,--gc-sections -Wl,--stack-first -Wl,--strip-all")
