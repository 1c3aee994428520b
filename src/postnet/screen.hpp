// The result screen: the font string, the bar preview and the hidden note.
#pragma once

#include "postnet/encoder.hpp"
#include "postnet/zip_code.hpp"

namespace torvelin::postnet {

// Writes the result screen for an accepted argument, its digits and their encoding.
void show_result(const ArgumentText& argument, const DigitString& digits, const Encoding& encoding);

}  // namespace torvelin::postnet
