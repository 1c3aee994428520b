// The POSTNET bar code as a unit: the text read and tested, the digits encoded, the record
// filled.
#include "postnet/postnet.hpp"

#include "command.hpp"
#include "postnet/screen.hpp"
#if !TORVELIN_SMALL
#include "postnet/bar_patterns.hpp"
#include "postnet/reason.hpp"
#endif

namespace torvelin::postnet {

void read_zip_code(TailReader& reader, Record& record)
{
    Found& found = record.postnet;
    platform::TailCharacter next;
    while (reader.next(next)) {
        found.argument.push_back(next);
    }
    // The test waits until the reader has run out, since its first rule weighs the length of the
    // whole text.
    examine_zip_code(record);
}

void examine_zip_code(Record& record)
{
    Found& found = record.postnet;
    found.acceptance = argument_is_acceptable(found.argument);
    record.accepted = static_cast<bool>(found.acceptance);
    if (!record.accepted) {
#if !TORVELIN_SMALL
        record.refuse(found.acceptance.refusal, found.acceptance.position,
                      zip_reason(found.argument, found.acceptance));
#endif
        // Only a text that passed may go on: encode_digits looks up each digit's bars without a
        // test of its own.
        return;
    }
    found.digits = normalise_zip(found.argument);
    found.encoding = encode_digits(found.digits);
#if !TORVELIN_SMALL
    // These fields are appended to, not assigned, so an accepted record is examined once. 12345
    // has digit sum 15 and check digit 5: font string s123455s, then 32 bars, F for tall and D for
    // short.
    record.font_string.append(font_string_of(found.digits, found.encoding).view());
    record.readable.append(found.argument.kept());
    for (const char bar : found.encoding.preview.top_row.view()) {
        record.bars.push_back(bar == FULL_BAR ? 'F' : 'D');
    }
#endif
}

void show_zip_code(const Record& record)
{
    show_result(record.postnet.argument, record.postnet.digits, record.postnet.encoding);
}

}  // namespace torvelin::postnet
