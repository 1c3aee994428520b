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
# The module and the worker are deflated by Zopfli, which writes zlib's format smaller than zlib.
find_program(TORVELIN_ZOPFLI zopfli)
if(NOT TORVELIN_ZOPFLI)
    message(FATAL_ERROR "The web page holds its module and worker deflated by Zopfli: install "
        "Debian's zopfli (tools/install-deps test does)")
endif()
# The page's style holds the two Regular faces as WOFF2, which fontTools compresses with brotli
# (Debian's python3-brotli).
execute_process(COMMAND ${TORVELIN_FONT_PYTHON} -c "import brotli"
    RESULT_VARIABLE torvelin_no_brotli OUTPUT_QUIET ERROR_QUIET)
if(NOT torvelin_no_brotli EQUAL 0)
    message(FATAL_ERROR "The web page holds its fonts as WOFF2, which needs brotli for "
        "${TORVELIN_FONT_PYTHON}: install Debian's python3-brotli (tools/install-deps test does)")
endif()
# The packages that the page embeds, as Debian ships them, each with its licence: d3-dsv, the
# parser of the page's address files (node-d3-dsv), and JSZip, which zips the workbook
# (node-jszip), with pako's deflate (node-pako, under the name pako-lib: the name pako is the
# shim's below) and setimmediate.
set(TORVELIN_WEB_PACKAGES d3-dsv=d3-dsv jszip=jszip pako-lib=pako setimmediate=setimmediate)
set(TORVELIN_WEB_PACKAGE_ARGUMENTS)
foreach(entry IN LISTS TORVELIN_WEB_PACKAGES)
    string(REPLACE "=" ";" entry ${entry})
    list(GET entry 0 name)
    list(GET entry 1 package)
    set(folder /usr/share/nodejs/${package})
    set(licence /usr/share/doc/node-${package}/copyright)
    if(NOT EXISTS ${folder}/package.json OR NOT EXISTS ${licence})
        message(FATAL_ERROR "The web page embeds ${package}: install Debian's node-${package} "
            "(tools/install-deps test does)")
    endif()
    list(APPEND TORVELIN_WEB_PACKAGE_ARGUMENTS --package ${name}=${folder}=${licence})
endforeach()
# What JSZip asks for that the page has its own of, or needs none of: Node's streams (JSZip then
# uses its own), promises (the browser's), and of pako its deflate alone.
foreach(shim stream lie pako)
    list(APPEND TORVELIN_WEB_PACKAGE_ARGUMENTS
        --shim ${shim}=${PROJECT_SOURCE_DIR}/web/shims/${shim})
    list(APPEND TORVELIN_WEB_SHIM_FILES ${PROJECT_SOURCE_DIR}/web/shims/${shim}/index.js)
endforeach()

# Writes the page of `target` to `output`. The builder's arguments are kept in a file beside it,
# `output` with .args added, one a line, so that a test can build the page again from them.
function(torvelin_web_page target output)
    set(arguments --sources ${TORVELIN_WEB_SOURCES} --page ${TORVELIN_WEB_SOURCES}/page.html
        --style ${TORVELIN_WEB_SOURCES}/page.css --module $<TARGET_FILE:${target}>
        --esbuild ${TORVELIN_ESBUILD} --zopfli ${TORVELIN_ZOPFLI} ${TORVELIN_WEB_PACKAGE_ARGUMENTS})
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
            ${TORVELIN_WEB_MODULES} ${TORVELIN_WEB_SOURCES}/package.json
            ${TORVELIN_WEB_SHIM_FILES} ${output}.args
        COMMENT "Writing the web page ${output}")
    set_target_properties(${target} PROPERTIES SUFFIX .wasm)
    add_custom_target(${target}_page ALL DEPENDS ${output})
endfunction()
