# The Linux program, built beside a cross build with the machine's own compiler, so that the
# cross build's tests can compare its output with the Linux program's byte for byte.
include(ExternalProject)

set(TORVELIN_LINUX_REFERENCE ${CMAKE_BINARY_DIR}/linux-reference/torvelin)
ExternalProject_Add(linux_reference
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/linux-reference
    CMAKE_ARGS
        -DCMAKE_BUILD_TYPE=Release
        -DTORVELIN_PLATFORM=linux
        -DTORVELIN_TESTS=OFF
        -DTORVELIN_WARNINGS_AS_ERRORS=${TORVELIN_WARNINGS_AS_ERRORS}
    BUILD_BYPRODUCTS ${TORVELIN_LINUX_REFERENCE}
    BUILD_ALWAYS ON
    INSTALL_COMMAND "")
