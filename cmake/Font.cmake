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

# Each family's file name, and each style's ending before .ttf (none for Regular).
foreach(family IN ITEMS postnet imb)
    if(family STREQUAL "postnet")
        set(file_stem TorvelinPOSTNET)
    else()
        set(file_stem TorvelinIMb)
    endif()
    foreach(style IN ITEMS regular bold italic bold-italic)
        set(ending "")
        if(style STREQUAL "bold")
            set(ending -Bold)
        elseif(style STREQUAL "italic")
            set(ending -Italic)
        elseif(style STREQUAL "bold-italic")
            set(ending -BoldItalic)
        endif()
        set(file ${PROJECT_BINARY_DIR}/${file_stem}${ending}.ttf)
        add_custom_command(OUTPUT ${file}
            COMMAND ${TORVELIN_FONT_PYTHON} ${PROJECT_SOURCE_DIR}/font/build_font.py
                --family ${family} --style ${style}
                --version ${PROJECT_VERSION} --changelog ${PROJECT_SOURCE_DIR}/debian/changelog
                --output ${file}
            DEPENDS ${PROJECT_SOURCE_DIR}/font/build_font.py ${PROJECT_SOURCE_DIR}/debian/changelog
            COMMENT "Building the font ${file_stem}${ending}.ttf")
        list(APPEND TORVELIN_FONT_FILES ${file})
    endforeach()
endforeach()
set(TORVELIN_FONT_FILE ${PROJECT_BINARY_DIR}/TorvelinPOSTNET.ttf)
set(TORVELIN_IMB_FONT_FILE ${PROJECT_BINARY_DIR}/TorvelinIMb.ttf)
add_custom_target(torvelin_font ALL DEPENDS ${TORVELIN_FONT_FILES})
