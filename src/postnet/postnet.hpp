// The POSTNET bar code as a unit: what a run finds in a ZIP code, read from the command tail or
// handed over whole, and its result screen.
#pragma once

#include "postnet/encoder.hpp"
#include "postnet/zip_code.hpp"

namespace torvelin {
struct Record;
class TailReader;
}  // namespace torvelin

namespace torvelin::postnet {

struct Found {
    ArgumentText argument;  // the text as read
    Acceptance acceptance;  // what its test found
    DigitString digits;     // the digits of an accepted text
    Encoding encoding;      // their check digit and preview
};

// Reads the rest of a ZIP code's text from the tail, after the characters that the record's
// argument already holds, then applies the acceptance test and fills the record.
void read_zip_code(TailReader& reader, Record& record);

// Applies the acceptance test to the record's argument text and fills the record.
void examine_zip_code(Record& record);

// Writes the result screen of an accepted record.
void show_zip_code(const Record& record);

// Answers a refused record: the title box, then the usage screen (or the version line, for
// --version), and where the platform tells refusals, why on standard error. Exit status 0.
[[nodiscard]] int show_refused_zip_code(const Record& record);

}  // namespace torvelin::postnet
