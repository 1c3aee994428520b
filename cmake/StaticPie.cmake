# The standalone Linux program: linked statically, so that it runs on any Linux system, yet
# position-independent and hardened as a distribution hardens its programs. Included before
# the targets are made, so that the core is compiled the same way.
add_compile_options(-fPIE -fstack-protector-strong -fstack-clash-protection
    $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    add_compile_options(-fcf-protection)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    add_compile_options(-mbranch-protection=standard)
endif()

# Only the program links this way; the tests link GoogleTest as a shared library.
function(torvelin_static_pie target)
    target_link_options(${target} PRIVATE
        -static-pie -Wl,-z,relro -Wl,-z,now -Wl,-z,noexecstack)
endfunction()
