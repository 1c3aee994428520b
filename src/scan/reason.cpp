// The words of every rule of a --scan command, which the command line and the page both take.
#include "scan/reason.hpp"

namespace torvelin::scan {
namespace {

// The name printed is `found.file`, which read_scan has already passed through shown_name, so it
// goes in as it stands.
void append_file(Reason& reason, const Found& found)
{
    reason.append(found.file.view());
}

// The bytes of the valid UTF-8 character that starts at `index`, 0 where none does: a lead byte
// and its continuation bytes, neither overlong nor a surrogate nor past U+10FFFF.
std::size_t utf8_character_at(std::string_view name, std::size_t index)
{
    const auto byte = [&](std::size_t at) {
        return at < name.size() ? static_cast<unsigned char>(name[at]) : 0U;
    };
    const unsigned lead = byte(index);
    std::size_t size = 0;
    unsigned least = 0x80;
    unsigned most = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        size = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3;
        least = lead == 0xE0 ? 0xA0 : least;
        most = lead == 0xED ? 0x9F : most;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        size = 4;
        least = lead == 0xF0 ? 0x90 : least;
        most = lead == 0xF4 ? 0x8F : most;
    } else {
        return 0;
    }
    if (byte(index + 1) < least || byte(index + 1) > most) {
        return 0;
    }
    for (std::size_t next = 2; next < size; ++next) {
        if ((byte(index + next) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return size;
}

// Whether a terminal takes the character that starts at `index` for a control character: C0 and
// DEL; U+0080 to U+009F (C2 80 to C2 9F), and a byte 0x80 to 0x9F that is no part of a UTF-8
// character, which a terminal of 8-bit characters takes as C1 (0x9B opens a control sequence).
bool is_control_at(std::string_view name, std::size_t index, std::size_t character)
{
    const auto code = static_cast<unsigned char>(name[index]);
    if (character == 0) {
        return code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F);
    }
    return code == 0xC2 && static_cast<unsigned char>(name[index + 1]) <= 0x9F;
}

}  // namespace

ShownName shown_name(std::string_view name)
{
    constexpr std::size_t SHOWN = 60;
    // The name is walked by characters, each a valid UTF-8 character or one byte, so that the
    // cut falls between characters, not inside one.
    ShownName shown;
    std::size_t index = 0;
    while (index < name.size()) {
        const std::size_t character = utf8_character_at(name, index);
        const std::size_t size = character == 0 ? 1 : character;
        if (index + size > SHOWN) {
            shown.append("...");
            break;
        }
        if (is_control_at(name, index, character)) {
            shown.push_back('?');
        } else {
            shown.append({name.data() + index, size});
        }
        index += size;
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
