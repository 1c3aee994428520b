# The Torvelin POSTNET font: font/build_font.py writes TorvelinPOSTNET.ttf at the top of the
# build folder with fontTools. Sets TORVELIN_FONT_FILE when the font is built, and
# TORVELIN_FONT_PYTHON to the Python that builds it.
set(TORVELIN_FONT_FILE "")
if(TORVELIN_FONT STREQUAL "OFF")
    return()
endif()

include(${PROJECT_SOURCE_DIR}/cmake/Python.cmake)
torvelin_python_with(TORVELIN_FONT_PYTHON fontTools.fontBuilder)
if(NOT TORVELIN_FONT_PYTHON)
    if(TORVELIN_FONT STREQUAL "ON" OR TORVELIN_PLATFORM STREQUAL "web")
        message(FATAL_ERROR "The font needs Python's fontTools (Debian: python3-fonttools). "
            "Install it, or configure with -DTORVELIN_FONT=OFF.")
    endif()
    message(STATUS "Font left out: it needs Python's fontTools (Debian: python3-fonttools)")
    return()
endif()

set(TORVELIN_FONT_FILE ${PROJECT_BINARY_DIR}/TorvelinPOSTNET.ttf)
add_custom_command(OUTPUT ${TORVELIN_FONT_FILE}
    COMMAND ${TORVELIN_FONT_PYTHON} ${PROJECT_SOURCE_DIR}/font/build_font.py
        --version ${PROJECT_VERSION} --changelog ${PROJECT_SOURCE_DIR}/debian/changelog
        --output ${TORVELIN_FONT_FILE}
    DEPENDS ${PROJECT_SOURCE_DIR}/font/build_font.py ${PROJECT_SOURCE_DIR}/debian/changelog
    COMMENT "Building the font TorvelinPOSTNET.ttf")
add_custom_target(torvelin_font ALL DEPENDS ${TORVELIN_FONT_FILE})
