// The C library calls that compiled code makes, for targets that link no C library (MS-DOS and
// the web page): comparing, measuring, filling and copying bytes. This file is built with
// -fno-builtin and -fno-tree-loop-distribute-patterns, so that the compiler cannot recognise
// these loops and turn them back into calls of the very functions they define.
#include <cstddef>

extern "C" {

int memcmp(const void* first, const void* second, std::size_t size)
{
    const auto* a = static_cast<const unsigned char*>(first);
    const auto* b = static_cast<const unsigned char*>(second);
    for (; size > 0; --size, ++a, ++b) {
        if (*a != *b) {
            return *a < *b ? -1 : 1;
        }
    }
    return 0;
}

std::size_t strlen(const char* text)
{
    std::size_t size = 0;
    while (text[size] != '\0') {
        ++size;
    }
    return size;
}

void* memset(void* destination, int value, std::size_t size)
{
    auto* bytes = static_cast<unsigned char*>(destination);
    for (std::size_t index = 0; index < size; ++index) {
        bytes[index] = static_cast<unsigned char>(value);
    }
    return destination;
}

void* memcpy(void* destination, const void* source, std::size_t size)
{
    auto* to = static_cast<unsigned char*>(destination);
    const auto* from = static_cast<const unsigned char*>(source);
    for (std::size_t index = 0; index < size; ++index) {
        to[index] = from[index];
    }
    return destination;
}

}  // extern "C"
