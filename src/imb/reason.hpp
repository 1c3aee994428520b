// Refused Intelligent Mail barcode data's and fields' reasons, in words.
#pragma once

#include "imb/input.hpp"
#include "wording.hpp"

namespace torvelin::imb {

[[nodiscard]] Reason imb_reason(const Acceptance& acceptance);
[[nodiscard]] Reason field_reason(const FieldCheck& check);

}  // namespace torvelin::imb
