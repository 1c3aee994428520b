// Why a text to read back was refused, in words.
#pragma once

#include "reader/reader.hpp"
#include "wording.hpp"

namespace torvelin::reader {

[[nodiscard]] Reason read_reason(const Found& found);

}  // namespace torvelin::reader
