// Why a text was refused, in plain words: for standard error and for the page alike. Each
// reason is one UTF-8 text with no line end, starting in lower case.
#pragma once

#include "argument.hpp"
#include "imb_input.hpp"
#include "text.hpp"

namespace torvelin {

// Long enough for the longest reason with the largest counts a size_t can hold.
using Reason = Text<192>;

[[nodiscard]] Reason zip_reason(const ArgumentText& text, const Acceptance& acceptance);
[[nodiscard]] Reason imb_reason(const imb::Acceptance& acceptance);
[[nodiscard]] Reason field_reason(const imb::FieldCheck& check);

}  // namespace torvelin
