// Why a --scan command was refused, in words.
#pragma once

#include "scan/scan.hpp"
#include "wording.hpp"

namespace torvelin::scan {

[[nodiscard]] Reason scan_reason(const Found& found);

}  // namespace torvelin::scan
