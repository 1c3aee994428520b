# The bar-code fonts, Torvelin POSTNET and Torvelin IMb, four faces each: font/build_font.py
# writes them at the top of the build folder with fontTools. Sets TORVELIN_FONT_FILES to all
# eight when they are built, TORVELIN_FONT_FILE and TORVELIN_IMB_FONT_FILE to the two Regular
# faces, and TORVELIN_FONT_PYTHON to the Python that builds them.
set(TORVELIN_FONT_FILE "")
set(TORVELIN_IMB_FONT_FILE "")
set(TORVELIN_FONT_FILES "")
if(TORVELIN_FONT STREQUAL "OFF")
    return()
endif()

include(${PROJECT_SOURCE_DIR}/cmake/Python.cmake)
torvelin_python_with(TORVELIN_FONT_PYTHON fontTools.fontBuilder)
if(NOT TORVELIN_FONT_PYTHON)
    if(TORVELIN_FONT STREQUAL "ON" OR TORVELIN_PLATFORM STREQUAL "web")
        message(FATAL_ERROR "The fonts need Python's fontTools (Debian: python3-fonttools). "
            "Install it, or configure with -DTORVELIN_FONT=OFF.")
    endif()
    message(STATUS "Fonts left out: they need Python's fontTools (Debian: python3-fonttools)")
    return()
endif()

# The faces that the font build makes, as it lists them: a line a face, its family, style and
# file name.
set(torvelin_font_source ${PROJECT_SOURCE_DIR}/font/build_font.py)
set(torvelin_bar_patterns ${PROJECT_SOURCE_DIR}/src/postnet/bar_patterns.hpp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${torvelin_font_source}
    ${torvelin_bar_patterns})
execute_process(COMMAND ${TORVELIN_FONT_PYTHON} ${torvelin_font_source} --list
    OUTPUT_VARIABLE torvelin_faces RESULT_VARIABLE torvelin_listed)
if(NOT torvelin_listed EQUAL 0)
    message(FATAL_ERROR "font/build_font.py --list failed")
endif()
string(REPLACE "\n" ";" torvelin_faces "${torvelin_faces}")
foreach(face IN LISTS torvelin_faces)
    if(face STREQUAL "")
        continue()
    endif()
    separate_arguments(face UNIX_COMMAND "${face}")
    list(GET face 0 family)
    list(GET face 1 style)
    list(GET face 2 name)
    set(file ${PROJECT_BINARY_DIR}/${name})
    add_custom_command(OUTPUT ${file}
        COMMAND ${TORVELIN_FONT_PYTHON} ${torvelin_font_source}
            --family ${family} --style ${style}
            --version ${PROJECT_VERSION} --changelog ${PROJECT_SOURCE_DIR}/debian/changelog
            --output ${file}
        DEPENDS ${torvelin_font_source} ${torvelin_bar_patterns}
            ${PROJECT_SOURCE_DIR}/debian/changelog
        COMMENT "Building the font ${name}")
    list(APPEND TORVELIN_FONT_FILES ${file})
endforeach()
set(TORVELIN_FONT_FILE ${PROJECT_BINARY_DIR}/TorvelinPOSTNET.ttf)
set(TORVELIN_IMB_FONT_FILE ${PROJECT_BINARY_DIR}/TorvelinIMb.ttf)
add_custom_target(torvelin_font ALL DEPENDS ${TORVELIN_FONT_FILES})
