// The Intelligent Mail barcode as a unit: the data read and checked, encoded, the record filled.
#include "imb/imb.hpp"

#include "command.hpp"
#include "imb/reason.hpp"
#include "imb/screen.hpp"
#include "postnet/zip_code.hpp"

namespace torvelin::imb {

// Expects digits that already passed a check: `tracking()` takes the leading digits without
// testing the length, and `form_fields` reads the mailer ID's first digit.
void accept_input(Record& record, const Input& input)
{
    Found& found = record.imb;
    found.input = input;
    found.letters = encode(input.tracking(), input.routing());
    record.accepted = true;
    record.font_string.append(found.letters.view());
    record.bars.append(found.letters.view());
    record.readable.append(human_readable(input).view());
    found.fields = form_fields(input);
}

void read_data(TailReader& reader, Record& record)
{
    DataReader data;
    reader.keep_carriage_returns();
    platform::TailCharacter next;
    // The tail is read to its end even after a fault, because `finish` ranks faults by rule, not
    // by place: "-12A" is refused for the A at 4, not the hyphen at 1.
    while (reader.next(next)) {
        data.push(next);
    }
    Found& found = record.imb;
    found.acceptance = data.finish();
    if (!found.acceptance) {
        record.refuse(found.acceptance.refusal, found.acceptance.position,
                      imb_reason(found.acceptance));
        return;
    }
    accept_input(record, data.input());
}

void examine_fields(const std::array<FieldText, FIELDS>& texts, Record& record)
{
    Found& found = record.imb;
    const std::string_view mailer_id = texts[static_cast<std::size_t>(Field::mailer_id)].view();
    found.serial_width = serial_width(mailer_id);
    // The first digit decides, not the typed length: a mailer ID cut short to "912" still makes
    // the serial number 6 digits wide.
    const std::size_t mailer_id_length = mailer_id_digits_of(mailer_id);
    Input::Digits digits;
    bool accepted = true;
    // The loop goes on past a refused field so that each field gets its own reason.
    for (std::size_t index = 0; index < FIELDS; ++index) {
        const auto field = static_cast<Field>(index);
        const FieldCheck check = check_field(field, texts[index].view(), mailer_id_length);
        if (!check) {
            // An accepted field's reason stays empty.
            found.field_reasons[index] = field_reason(check);
            // Still true only at the first refused field, as the flag is updated below; that field
            // alone refuses the record.
            if (accepted) {
                record.refuse(field_refusal_name(check.refusal), check.position,
                              found.field_reasons[index]);
            }
        }
        accepted = accepted && static_cast<bool>(check);
        if (accepted) {
            // A typed routing code may hold separators, which `Input` must not. An empty one has
            // no `check.zip` to normalise and adds nothing.
            digits.append(field == Field::routing_code && !texts[index].view().empty()
                              ? postnet::normalise_zip(check.zip).view()
                              : texts[index].view());
        }
    }
    if (!accepted) {
        return;
    }
    found.acceptance = {Refusal::none, 0, digits.size()};
    accept_input(record, Input(digits));
}

// Needs a record that went through `accept_input`, which fills both texts shown here.
void show_data(const Record& record)
{
    show_imb_result(record.readable.view(), record.imb.letters);
}

}  // namespace torvelin::imb
