# The tests of the platform being built, when what they need is here. With TORVELIN_TESTS=ON a
# missing tool stops configure; with AUTO the tests are left out and one message says why.

# Stops, or leaves the tests out, for want of `what`.
macro(torvelin_tests_need_missing what)
    if(TORVELIN_TESTS STREQUAL "ON")
        message(FATAL_ERROR "The tests need ${what}. Install it, or configure with "
            "-DTORVELIN_TESTS=OFF to build the program alone.")
    endif()
    message(STATUS "Tests left out: they need ${what} (-DTORVELIN_TESTS=ON requires them)")
    return()
endmacro()

if(TORVELIN_PLATFORM STREQUAL "linux")
    find_package(GTest QUIET)
    if(NOT GTest_FOUND)
        torvelin_tests_need_missing("GoogleTest (Debian: libgtest-dev)")
    endif()
elseif(TORVELIN_PLATFORM STREQUAL "dos")
    find_program(TORVELIN_DOSBOX dosbox)
    if(NOT TORVELIN_DOSBOX)
        torvelin_tests_need_missing("DOSBox (Debian: dosbox)")
    endif()
elseif(TORVELIN_PLATFORM STREQUAL "windows")
    find_program(TORVELIN_TMUX tmux)
    if(NOT TORVELIN_WINE OR NOT TORVELIN_TMUX)
        torvelin_tests_need_missing("wine and tmux (Debian: wine wine64 tmux)")
    endif()
elseif(TORVELIN_PLATFORM STREQUAL "web")
    find_program(TORVELIN_CHROMIUM NAMES chromium chromium-browser)
    find_program(TORVELIN_CHROMEDRIVER chromedriver)
    find_package(Python3 COMPONENTS Interpreter)
    if(Python3_FOUND)
        execute_process(COMMAND ${Python3_EXECUTABLE} -c "import selenium"
            RESULT_VARIABLE torvelin_no_selenium OUTPUT_QUIET ERROR_QUIET)
    endif()
    if(NOT TORVELIN_CHROMIUM OR NOT TORVELIN_CHROMEDRIVER OR NOT Python3_FOUND
            OR torvelin_no_selenium)
        torvelin_tests_need_missing(
            "Chromium, its driver and Selenium (Debian: chromium chromium-driver python3-selenium)")
    endif()
endif()

enable_testing()
if(TORVELIN_PLATFORM STREQUAL "linux")
    add_subdirectory(tests)
else()
    add_subdirectory(tests/${TORVELIN_PLATFORM})
endif()
