// Image files for the scanner, on the platforms that have files and a heap (Linux, Windows):
// the file read whole, its PNG or JPEG pixels decoded to gray by stb_image, and the search's
// memory. Only opening the file is the platform's own (platform/open_file.hpp).
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform.hpp"
#include "platform/open_file.hpp"

#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace torvelin::platform {

namespace {

ImageFileOutcome give_back(ImageFile& file, ImageFileOutcome outcome)
{
    release_image_file(file);
    return outcome;
}

}  // namespace

void release_image_file(ImageFile& file)
{
    std::free(const_cast<char*>(file.bytes.data()));
    stbi_image_free(const_cast<std::uint8_t*>(file.image.pixels));
    std::free(file.work.bytes);
    file = {};
}

ImageFileOutcome load_image_file(std::string_view path, ImageFile& file, Reason& why)
{
    file = {};
    std::FILE* stream = open_for_reading(path);
    if (stream == nullptr) {
        why.append(std::strerror(errno));
        return ImageFileOutcome::cannot_open;
    }
    // The whole file, in blocks that double.
    std::size_t size = 0;
    std::size_t room = 1 << 16;
    auto* bytes = static_cast<char*>(std::malloc(room));
    while (bytes != nullptr) {
        size += std::fread(bytes + size, 1, room - size, stream);
        if (size < room) {
            break;
        }
        room *= 2;
        char* larger = static_cast<char*>(std::realloc(bytes, room));
        if (larger == nullptr) {
            std::free(bytes);
        }
        bytes = larger;
    }
    const bool failed = std::ferror(stream) != 0;
    const int error = errno;
    std::fclose(stream);
    if (bytes == nullptr) {
        return ImageFileOutcome::no_memory;
    }
    file.bytes = {bytes, size};
    if (failed) {
        why.append(std::strerror(error));
        return give_back(file, ImageFileOutcome::cannot_read);
    }
    if (scan::kind_of_file(file.bytes) == scan::FileKind::other) {
        return give_back(file, ImageFileOutcome::not_png_or_jpeg);
    }
    // The decoder counts the file's bytes in an int.
    if (size > static_cast<std::size_t>(INT_MAX)) {
        why.append("the file is larger than 2 GiB");
        return give_back(file, ImageFileOutcome::cannot_decode);
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes),
                                            static_cast<int>(size), &width, &height, &channels, 1);
    if (pixels == nullptr) {
        why.append(stbi_failure_reason());
        return give_back(file, ImageFileOutcome::cannot_decode);
    }
    file.image = {pixels, static_cast<std::size_t>(width), static_cast<std::size_t>(height)};
    file.work.size = scan::work_bytes(file.image.width, file.image.height);
    file.work.bytes = static_cast<std::uint8_t*>(std::malloc(file.work.size));
    return file.work.bytes == nullptr ? give_back(file, ImageFileOutcome::no_memory)
                                      : ImageFileOutcome::loaded;
}

}  // namespace torvelin::platform
