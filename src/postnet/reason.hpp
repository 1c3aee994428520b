// A refused ZIP code's reason, in words.
#pragma once

#include "postnet/decoder.hpp"
#include "postnet/zip_code.hpp"
#include "wording.hpp"

namespace torvelin::postnet {

[[nodiscard]] Reason zip_reason(const ArgumentText& text, const Acceptance& acceptance);

// A code whose check digit is wrong: "the check digit is 4; for 12345-6789 it should be 5".
void append_check_digit_reason(Reason& reason, const ZipReading& reading);

}  // namespace torvelin::postnet
