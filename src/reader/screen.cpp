// The screen of a text that was read back: what it reads, in the form a person types it, and
// how it was read where that was not as it stood.
#include "reader/screen.hpp"

#include "console/console.hpp"
#include "record.hpp"

namespace torvelin::reader {

void show_read_result(const Record& record)
{
    const Found& found = record.read;
    console::write_line(found.code == Code::imb ? "   The Intelligent Mail barcode reads"
                                                : "   The POSTNET bar code reads");
    Text<3 + Text<imb::Readable::capacity>::capacity> readable("   ");
    readable.append(record.readable.view());
    console::write_line(readable.view());
    if (found.code == Code::imb && found.imb.upside_down) {
        console::write_line("   Read upside down: from the last letter, A and D swapped.");
    }
    if (found.code == Code::imb && found.imb.corrections > 0) {
        // "   Corrected: letter 7 (F, not D) and letter 40 (T, not A)."
        Text<80> line("   Corrected: ");
        for (std::size_t index = 0; index < found.imb.corrections; ++index) {
            const imb::Correction& correction = found.imb.corrected[index];
            if (index > 0) {
                line.append(" and ");
            }
            line.append("letter ");
            append_decimal(line, correction.position);
            line.append(" (");
            line.push_back(correction.now);
            line.append(", not ");
            line.push_back(correction.was);
            line.push_back(')');
        }
        line.push_back('.');
        console::write_line(line.view());
    }
    console::write_line("");
}

}  // namespace torvelin::reader
