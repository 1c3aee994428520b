# The tests of the platform being built, when what they need is here. Each platform's folder in
# tests/ looks up its own tools: with TORVELIN_TESTS=ON a missing one stops configure, with AUTO
# the tests are left out and one message says why.

# Stops, or leaves the folder's tests out, for want of what its arguments say, joined.
macro(torvelin_tests_need_missing)
    string(JOIN "" what ${ARGV})
    if(TORVELIN_TESTS STREQUAL "ON")
        message(FATAL_ERROR "The tests need ${what}. Install it, or configure with "
            "-DTORVELIN_TESTS=OFF to build the program alone.")
    endif()
    message(STATUS "Tests left out: they need ${what} (-DTORVELIN_TESTS=ON requires them)")
    return()
endmacro()

enable_testing()
if(TORVELIN_PLATFORM STREQUAL "linux" AND CMAKE_CROSSCOMPILING)
    add_subdirectory(tests/qemu)
elseif(TORVELIN_PLATFORM STREQUAL "linux")
    add_subdirectory(tests)
else()
    add_subdirectory(tests/${TORVELIN_PLATFORM})
endif()
