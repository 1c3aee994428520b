# Wraps the WebAssembly module of a target, with the page's markup, style, modules and the fonts
# (built by cmake/Font.cmake, which comes first), into one self-contained HTML file. The page's
# script and its batch's worker are bundled by esbuild from their entries, web/page.js and
# web/worker.js, which import what they use.
set(TORVELIN_WEB_SOURCES ${PROJECT_SOURCE_DIR}/web)
file(GLOB TORVELIN_WEB_MODULES CONFIGURE_DEPENDS ${TORVELIN_WEB_SOURCES}/*.js)
find_program(TORVELIN_ESBUILD esbuild)
if(NOT TORVELIN_ESBUILD)
    message(FATAL_ERROR "The web page is bundled from its modules by esbuild: install Debian's "
        "esbuild (tools/install-deps test does)")
endif()
# d3-dsv, the parser of the page's address files, as Debian's node-d3-dsv ships it, with its
# licence.
set(TORVELIN_D3_DSV /usr/share/nodejs/d3-dsv)
set(TORVELIN_D3_DSV_LICENCE /usr/share/doc/node-d3-dsv/copyright)
if(NOT EXISTS ${TORVELIN_D3_DSV}/package.json OR NOT EXISTS ${TORVELIN_D3_DSV_LICENCE})
    message(FATAL_ERROR "The web page embeds d3-dsv, the parser of its address files: install "
        "Debian's node-d3-dsv (tools/install-deps test does)")
endif()

# Writes the page of `target` to `output`. The builder's arguments are kept in a file beside it,
# `output` with .args added, one a line, so that a test can build the page again from them.
function(torvelin_web_page target output)
    set(arguments --sources ${TORVELIN_WEB_SOURCES} --page ${TORVELIN_WEB_SOURCES}/page.html
        --style ${TORVELIN_WEB_SOURCES}/page.css --module $<TARGET_FILE:${target}>
        --esbuild ${TORVELIN_ESBUILD}
        --package d3-dsv=${TORVELIN_D3_DSV}=${TORVELIN_D3_DSV_LICENCE})
    foreach(font IN LISTS TORVELIN_FONT_FILES)
        list(APPEND arguments --font ${font})
    endforeach()
    list(JOIN arguments "\n" lines)
    file(GENERATE OUTPUT ${output}.args CONTENT "${lines}\n")
    add_custom_command(OUTPUT ${output}
        COMMAND ${TORVELIN_FONT_PYTHON} ${PROJECT_SOURCE_DIR}/cmake/web_page.py @${output}.args
            --output ${output}
        DEPENDS ${target} ${TORVELIN_FONT_FILES} ${PROJECT_SOURCE_DIR}/cmake/web_page.py
            ${TORVELIN_WEB_SOURCES}/page.html ${TORVELIN_WEB_SOURCES}/page.css
            ${TORVELIN_WEB_MODULES} ${TORVELIN_WEB_SOURCES}/package.json ${output}.args
        COMMENT "Writing the web page ${output}")
    set_target_properties(${target} PROPERTIES SUFFIX .wasm)
    add_custom_target(${target}_page ALL DEPENDS ${output})
endfunction()
