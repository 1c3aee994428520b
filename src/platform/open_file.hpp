// Opening a file to read, by its UTF-8 name: each platform that has files opens it its own way.
#pragma once

#include <cstdio>
#include <string_view>

namespace torvelin::platform {

// The open file, or nullptr with errno set.
std::FILE* open_for_reading(std::string_view path);

}  // namespace torvelin::platform
