// The words of every rule of a --scan command, which the command line and the page both take.
#include "scan/reason.hpp"

namespace torvelin::scan {
namespace {

void append_file(Reason& reason, const Found& found)
{
    reason.append(found.file.view());
}

}  // namespace

ShownName shown_name(std::string_view name)
{
    constexpr std::size_t SHOWN = 60;
    // Cut before a UTF-8 character's continuation bytes, not inside the character.
    std::size_t cut = name.size();
    if (cut > SHOWN) {
        cut = SHOWN;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
            --cut;
        }
    }
    ShownName shown;
    for (std::size_t index = 0; index < cut; ++index) {
        const auto code = static_cast<unsigned char>(name[index]);
        shown.push_back(code < 0x20 || code == 0x7F ? '?' : name[index]);
    }
    if (cut < name.size()) {
        shown.append("...");
    }
    return shown;
}

Reason scan_reason(const Found& found)
{
    Reason reason;
    switch (found.refusal) {
    case Refusal::none:
        break;
    case Refusal::no_file:
        reason.append("no file: give a PNG or JPEG file: torvelin --scan FILE");
        break;
    case Refusal::no_dpi:
        reason.append(
            "--dpi takes the resolution, a whole number, after a blank: torvelin --scan ");
        reason.append("--dpi 600 FILE");
        break;
    case Refusal::dpi_out_of_range:
        reason.append("--dpi takes a resolution from 50 to 9600 dots per inch");
        break;
    case Refusal::cannot_open:
        reason.append("cannot open ");
        append_file(reason, found);
        reason.append(": ");
        reason.append(found.detail.view());
        if (found.dpi_after_file.size() > 0) {
            reason.append("; --dpi goes before the file: torvelin --scan --dpi ");
            reason.append(found.dpi_after_file.view());
            reason.append(" FILE");
        }
        break;
    case Refusal::cannot_read:
        reason.append("cannot read ");
        append_file(reason, found);
        reason.append(": ");
        reason.append(found.detail.view());
        break;
    case Refusal::not_png_or_jpeg:
        append_file(reason, found);
        reason.append(" is not a PNG or JPEG file");
        break;
    case Refusal::cannot_decode:
        append_file(reason, found);
        reason.append(" cannot be decoded: ");
        reason.append(found.detail.view());
        break;
    case Refusal::no_memory:
        reason.append("not enough memory for ");
        append_file(reason, found);
        break;
    case Refusal::too_many_marks:
        append_file(reason, found);
        reason.append(" has too many marks to search: scan it again on white, in gray, without ");
        reason.append("\"auto enhance\"");
        break;
    }
    return reason;
}

}  // namespace torvelin::scan
