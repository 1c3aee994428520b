// Opening a file to read, by its UTF-8 name: each platform that has files opens it its own way.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace torvelin::platform {

// What a name stands for: only a regular file is read. A device such as /dev/zero never ends,
// and a pipe or FIFO without a writer never answers.
enum class FileType { regular, folder, device, pipe, other };

struct OpenFile {
    std::FILE* stream = nullptr;  // open only for a regular file
    FileType type = FileType::regular;
    std::uint64_t size = 0;  // a regular file's size in bytes when it was opened
};

// Opens the file named `path` without waiting for anything (a FIFO's writer, a terminal) and
// tells its type and size. Returns false, with errno set, where it cannot be opened; where it
// can, `file.stream` is open exactly when the type is `regular`.
bool open_for_reading(std::string_view path, OpenFile& file);

}  // namespace torvelin::platform
