// The Intelligent Mail barcode as a unit: what a run finds in its data, read from the command
// tail or handed over as the page's five fields, and its result screen.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "imb/encoder.hpp"
#include "imb/input.hpp"
#include "text.hpp"
#include "wording.hpp"

namespace torvelin {
struct Record;
class TailReader;
}  // namespace torvelin

namespace torvelin::imb {

// A field's text as the page hands it over: at most 64 characters are looked at.
using FieldText = Text<64>;

struct Found {
    Acceptance acceptance;  // what the data's check found
    Input input;            // the digits of accepted data
    Letters letters;        // their 65 bars
    FormFields fields{};    // accepted data's fields as a form shows them
    // Where the page handed over fields: each one's reason (empty where it is accepted), and
    // the serial number's width that the mailer ID gives (0 for an empty one).
    std::array<Reason, FIELDS> field_reasons{};
    std::size_t serial_width = 0;
};

// Reads the data from the tail (after the option word), checks it and fills the record.
void read_data(TailReader& reader, Record& record);

// Checks the five fields, each on its own, and fills the record: accepted where every field
// is, as the data of the tracking code's four fields and the routing code.
void examine_fields(const std::array<FieldText, FIELDS>& texts, Record& record);

// Fills the record from accepted digits, as accepted data fills it.
void accept_input(Record& record, const Input& input);

// Writes the result screen of an accepted record.
void show_data(const Record& record);

}  // namespace torvelin::imb
