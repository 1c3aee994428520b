# The tests of the platform being built, when what they need is here. Each platform's folder in
# tests/ looks up its own tools: with TORVELIN_TESTS=ON a missing one stops configure, with AUTO
# the tests are left out and one message says why.

# Every test has a time limit, a few times its usual run on 2 cores, so that a program that hangs
# fails by name in seconds instead of holding the run: `seconds` for each test of the calling
# folder that has no limit of its own. (The in-process and process tests, found at test time,
# get theirs from gtest_discover_tests.)
function(torvelin_limit_tests seconds)
    get_property(tests DIRECTORY PROPERTY TESTS)
    foreach(test IN LISTS tests)
        get_test_property(${test} TIMEOUT limit)
        if(NOT limit)
            set_tests_properties(${test} PROPERTIES TIMEOUT ${seconds})
        endif()
    endforeach()
endfunction()

# Stops, or leaves the folder's tests out, for want of what its arguments say, joined.
macro(torvelin_tests_need_missing)
    string(JOIN "" what ${ARGV})
    if(TORVELIN_TESTS STREQUAL "ON")
        message(FATAL_ERROR "The tests need ${what}. Install it, or configure with "
            "-DTORVELIN_TESTS=OFF to build the program alone.")
    endif()
    message(STATUS "Tests left out: they need ${what} (-DTORVELIN_TESTS=ON requires them)")
    # The tests added before this point keep a limit.
    torvelin_limit_tests(240)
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
