# Makes an executable target a .COM program: DOS's 8.3 name, the start-up code that clears
# .bss and calls start_program(), and the linker script that lays out the flat image.
add_library(torvelin_dos_start OBJECT ${PROJECT_SOURCE_DIR}/src/platform/dos_start.S)

set(TORVELIN_DOS_LINKER_SCRIPT ${PROJECT_SOURCE_DIR}/src/platform/dos.ld)

function(torvelin_dos_program target name)
    target_link_libraries(${target} PRIVATE torvelin_dos_start)
    target_link_options(${target} PRIVATE -T ${TORVELIN_DOS_LINKER_SCRIPT})
    set_target_properties(${target} PROPERTIES
        OUTPUT_NAME ${name}
        SUFFIX .COM
        LINK_DEPENDS ${TORVELIN_DOS_LINKER_SCRIPT})
endfunction()
