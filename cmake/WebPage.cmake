# Wraps the WebAssembly module of a target, with the page's markup, style, script and the fonts
# (built by cmake/Font.cmake, which comes first), into one self-contained HTML file.
set(TORVELIN_WEB_SOURCES ${PROJECT_SOURCE_DIR}/src/platform/web)
# The script's parts, by job, joined in this order into the page's one script. First the parts
# that the batch's worker shares (the page makes the worker from them): words, the module's glue,
# the table (with the d3 project's parser for delimiter-separated values before it), the serial
# numbers' memory (these three pure, tested in Node) and the worker's own loop. Then the page's:
# the module's start, the screen, the single result with Copy and Print, the Intelligent Mail
# barcode's fields, the batch, the envelopes and labels, and the mode and the address.
set(TORVELIN_WEB_SHARED words core table serials worker)
list(TRANSFORM TORVELIN_WEB_SHARED PREPEND ${TORVELIN_WEB_SOURCES}/)
list(TRANSFORM TORVELIN_WEB_SHARED APPEND .js)
set(TORVELIN_WEB_SCRIPTS program screen result imb batch sheets address)
list(TRANSFORM TORVELIN_WEB_SCRIPTS PREPEND ${TORVELIN_WEB_SOURCES}/)
list(TRANSFORM TORVELIN_WEB_SCRIPTS APPEND .js)
# d3-dsv, as Debian's node-d3-dsv ships it, with its licence.
find_file(TORVELIN_D3_DSV d3-dsv.min.js PATHS /usr/share/nodejs/d3-dsv/dist NO_DEFAULT_PATH)
find_file(TORVELIN_D3_DSV_LICENCE copyright PATHS /usr/share/doc/node-d3-dsv NO_DEFAULT_PATH)
if(NOT TORVELIN_D3_DSV OR NOT TORVELIN_D3_DSV_LICENCE)
    message(FATAL_ERROR "The web page embeds d3-dsv, the parser of its address files: install "
        "Debian's node-d3-dsv (tools/install-deps test does)")
endif()

function(torvelin_web_page target output)
    set(script_options "")
    foreach(script IN LISTS TORVELIN_WEB_SCRIPTS)
        list(APPEND script_options --script ${script})
    endforeach()
    set(font_options "")
    foreach(font IN LISTS TORVELIN_FONT_FILES)
        list(APPEND font_options --font ${font})
    endforeach()
    set(worker_options --library ${TORVELIN_D3_DSV} --library-licence ${TORVELIN_D3_DSV_LICENCE})
    foreach(part IN LISTS TORVELIN_WEB_SHARED)
        list(APPEND worker_options --shared ${part})
    endforeach()
    add_custom_command(OUTPUT ${output}
        COMMAND ${TORVELIN_FONT_PYTHON} ${PROJECT_SOURCE_DIR}/cmake/web_page.py
            --page ${TORVELIN_WEB_SOURCES}/page.html --style ${TORVELIN_WEB_SOURCES}/page.css
            --module $<TARGET_FILE:${target}> --output ${output} ${script_options} ${font_options}
            ${worker_options}
        DEPENDS ${target} ${TORVELIN_FONT_FILES} ${PROJECT_SOURCE_DIR}/cmake/web_page.py
            ${TORVELIN_WEB_SOURCES}/page.html ${TORVELIN_WEB_SOURCES}/page.css
            ${TORVELIN_WEB_SCRIPTS} ${TORVELIN_WEB_SHARED} ${TORVELIN_D3_DSV}
        COMMENT "Writing the web page ${output}")
    set_target_properties(${target} PROPERTIES SUFFIX .wasm)
    add_custom_target(${target}_page ALL DEPENDS ${output})
endfunction()
