# Wraps the WebAssembly module of a target, with the page's markup, style, script and the font
# (built by cmake/Font.cmake, which comes first), into one self-contained HTML file.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(TORVELIN_WEB_SOURCES ${PROJECT_SOURCE_DIR}/src/platform/web)

function(torvelin_web_page target output)
    add_custom_command(OUTPUT ${output}
        COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/web_page.py
            ${TORVELIN_WEB_SOURCES}/page.html ${TORVELIN_WEB_SOURCES}/page.css
            ${TORVELIN_WEB_SOURCES}/page.js $<TARGET_FILE:${target}> ${TORVELIN_FONT_FILE}
            ${output}
        DEPENDS ${target} ${TORVELIN_FONT_FILE} ${PROJECT_SOURCE_DIR}/cmake/web_page.py
            ${TORVELIN_WEB_SOURCES}/page.html ${TORVELIN_WEB_SOURCES}/page.css
            ${TORVELIN_WEB_SOURCES}/page.js
        COMMENT "Writing the web page ${output}")
    set_target_properties(${target} PROPERTIES SUFFIX .wasm)
    add_custom_target(${target}_page ALL DEPENDS ${output})
endfunction()
