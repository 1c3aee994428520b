# Finds a Python that can import a module: Debian's own first, then the first python3 on the
# PATH, since a python3 earlier on the PATH may not see Debian's modules.
#   torvelin_python_with(VARIABLE MODULE)   sets VARIABLE to it, or to "" when none can
function(torvelin_python_with variable module)
    find_program(torvelin_debian_python python3 PATHS /usr/bin NO_DEFAULT_PATH)
    find_program(torvelin_path_python python3)
    set(found "")
    foreach(python IN ITEMS ${torvelin_debian_python} ${torvelin_path_python})
        execute_process(COMMAND ${python} -c "import ${module}"
            RESULT_VARIABLE missing OUTPUT_QUIET ERROR_QUIET)
        if(missing EQUAL 0 AND NOT found)
            set(found ${python})
        endif()
    endforeach()
    set(${variable} "${found}" PARENT_SCOPE)
endfunction()
