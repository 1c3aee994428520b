# Wraps the WebAssembly module of a target, with the page's markup, style, script and the fonts
# (built by cmake/Font.cmake, which comes first), into one self-contained HTML file.
set(TORVELIN_WEB_SOURCES ${PROJECT_SOURCE_DIR}/src/platform/web)
# The script's parts, by job, joined in this order into the page's one script: words (pure,
# tested in Node), the module's glue, the screen, the single result with Copy and Print, the
# Intelligent Mail barcode's fields, the batch, and the mode and the address.
set(TORVELIN_WEB_SCRIPTS words program screen result imb batch address)
list(TRANSFORM TORVELIN_WEB_SCRIPTS PREPEND ${TORVELIN_WEB_SOURCES}/)
list(TRANSFORM TORVELIN_WEB_SCRIPTS APPEND .js)

function(torvelin_web_page target output)
    set(script_options "")
    foreach(script IN LISTS TORVELIN_WEB_SCRIPTS)
        list(APPEND script_options --script ${script})
    endforeach()
    set(font_options "")
    foreach(font IN LISTS TORVELIN_FONT_FILES)
        list(APPEND font_options --font ${font})
    endforeach()
    add_custom_command(OUTPUT ${output}
        COMMAND ${TORVELIN_FONT_PYTHON} ${PROJECT_SOURCE_DIR}/cmake/web_page.py
            --page ${TORVELIN_WEB_SOURCES}/page.html --style ${TORVELIN_WEB_SOURCES}/page.css
            --module $<TARGET_FILE:${target}> --output ${output} ${script_options} ${font_options}
        DEPENDS ${target} ${TORVELIN_FONT_FILES} ${PROJECT_SOURCE_DIR}/cmake/web_page.py
            ${TORVELIN_WEB_SOURCES}/page.html ${TORVELIN_WEB_SOURCES}/page.css
            ${TORVELIN_WEB_SCRIPTS}
        COMMENT "Writing the web page ${output}")
    set_target_properties(${target} PROPERTIES SUFFIX .wasm)
    add_custom_target(${target}_page ALL DEPENDS ${output})
endfunction()
