// A refused ZIP code's reason, in words.
#pragma once

#include "postnet/zip_code.hpp"
#include "wording.hpp"

namespace torvelin::postnet {

[[nodiscard]] Reason zip_reason(const ArgumentText& text, const Acceptance& acceptance);

}  // namespace torvelin::postnet
