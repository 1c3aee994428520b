// Reading bar codes from an image: the command read, the file loaded by the platform, the image
// searched and every row of bars read and measured.
#include "scan/scan.hpp"

#include "command.hpp"
#include "platform.hpp"
#include "record.hpp"
#include "scan/reason.hpp"
#include "scan/tolerances.hpp"

namespace torvelin::scan {
namespace {

constexpr bool is_blank(char byte)
{
    return byte == ' ' || byte == '\t';
}

// The tail's character as a file name holds it: a byte that the platform handed over as it
// came (Linux), else the character in UTF-8.
void append_to_name(FileName& name, const platform::TailCharacter& next)
{
    // The raw byte is kept because a name that is not valid UTF-8 must reach the platform with the
    // bytes the file really has.
    if (next.character == platform::UNKNOWN_CHARACTER && next.byte >= 0x80) {
        name.push_back(static_cast<char>(next.byte));
        return;
    }
    Reason utf8;
    append_utf8(utf8, next.character);
    name.append(utf8.view());
}

// The N where `name` ends with a blank, --dpi in any case, a blank and N (1 to 5 digits, a
// resolution that --dpi takes): a --dpi typed after the file, which goes before it. Empty where
// it does not, so that no command is offered that would be refused in turn.
std::string_view dpi_after(std::string_view name)
{
    std::size_t digits = 0;
    while (digits < name.size() && name[name.size() - 1 - digits] >= '0' &&
           name[name.size() - 1 - digits] <= '9') {
        ++digits;
    }
    constexpr std::string_view DPI = " --dpi ";
    if (digits == 0 || digits > 5 || name.size() < DPI.size() + digits) {
        return {};
    }
    const std::size_t start = name.size() - digits - DPI.size();
    for (std::size_t index = 0; index < DPI.size(); ++index) {
        const char byte = name[start + index];
        const char lower =
            byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + ('a' - 'A')) : byte;
        if (lower != DPI[index]) {
            return {};
        }
    }
    std::uint32_t dpi = 0;
    for (std::size_t index = name.size() - digits; index < name.size(); ++index) {
        dpi = dpi * 10 + static_cast<std::uint32_t>(name[index] - '0');
    }
    if (dpi < LEAST_DPI || dpi > MOST_DPI) {
        return {};
    }
    return {name.data() + name.size() - digits, digits};
}

// How far, in pixels, the clear space around a row of bars is looked for: half an inch, or where
// the resolution is not known 25 of its widest bar's widths (half an inch at 0.020 in).
double clear_limit(const Resolution& resolution, const Search& search, const BarRow& row)
{
    // At 600 dots per inch this is 300 pixels; without a resolution, a widest bar of 12 pixels
    // gives the same 300.
    if (resolution.known()) {
        return 0.5 * resolution.x;
    }
    double widest = 0;
    for (std::size_t index = 0; index < row.count; ++index) {
        const double width = search.bars[row.first + index].width;
        widest = width > widest ? width : widest;
    }
    return 25 * widest;
}

// The codes of the last image searched.
std::array<ScannedCode, MOST_CODES> scanned{};

// Sorts `scanned` in place, which `found.codes` points to. The count is capped because
// `found.count` tells of every row found, while only the first MOST_CODES were read.
void sort_codes(Found& found)
{
    const std::size_t count = found.count < MOST_CODES ? found.count : MOST_CODES;
    // Top to bottom, and left to right where two stand in one line: within a full bar's
    // height of each other.
    const auto before = [](const ScannedCode& one, const ScannedCode& other) {
        const double line = one.tallest.largest > other.tallest.largest ? one.tallest.largest
                                                                        : other.tallest.largest;
        const double apart = one.y - other.y;
        if (apart > line || -apart > line) {
            return one.y < other.y;
        }
        return one.x < other.x;
    };
    // An insertion sort: each code moves up past its neighbour for as long as it belongs before
    // it. Two codes of which neither comes before the other keep the order the search found them
    // in.
    for (std::size_t index = 1; index < count; ++index) {
        for (std::size_t at = index; at > 0 && before(scanned[at], scanned[at - 1]); --at) {
            const ScannedCode kept = scanned[at];
            scanned[at] = scanned[at - 1];
            scanned[at - 1] = kept;
        }
    }
}

// The refusal is stored first because scan_reason picks its words by it. Whatever those words
// quote, the file's name or the detail, must be in `record.scan` before this is called.
void refuse(Record& record, Refusal refusal)
{
    record.scan.refusal = refusal;
    record.accepted = false;
    record.refusal = refusal_name(refusal);
    record.reason = scan_reason(record.scan);
}

}  // namespace

std::string_view refusal_name(Refusal refusal)
{
    switch (refusal) {
    case Refusal::none:
        return "none";
    case Refusal::no_file:
        return "no_file";
    case Refusal::no_dpi:
        return "no_dpi";
    case Refusal::dpi_out_of_range:
        return "dpi_out_of_range";
    case Refusal::cannot_open:
        return "cannot_open";
    case Refusal::cannot_read:
        return "cannot_read";
    case Refusal::not_png_or_jpeg:
        return "not_png_or_jpeg";
    case Refusal::cannot_decode:
        return "cannot_decode";
    case Refusal::no_memory:
        return "no_memory";
    case Refusal::too_many_marks:
        return "too_many_marks";
    }
    return "unknown";
}

bool scan_image(const GrayImage& image, Work work, Found& found)
{
    found.width = image.width;
    found.height = image.height;
    // A file may state a resolution across that differs from the one down (600 by 300 dpi): a
    // bar's shape is judged on paper.
    const Resolution& resolution = found.resolution;
    const double aspect = resolution.known() ? static_cast<double>(resolution.x) / resolution.y : 1;
    const Search search = find_bar_rows(image, work, aspect);
    if (search.outcome != Search::Outcome::searched) {
        return false;
    }
    found.count = search.row_count;
    found.codes = scanned.data();
    for (std::size_t row = 0; row < search.row_count && row < MOST_CODES; ++row) {
        ScannedCode& code = scanned[row];
        code = {};
        read_row(image, search, search.rows[row],
                 clear_limit(found.resolution, search, search.rows[row]), code);
    }
    sort_codes(found);
    return true;
}

void read_scan(TailReader& reader, Record& record)
{
    Found& found = record.scan;
    reader.keep_carriage_returns();
    FileName text;
    bool too_long = false;
    platform::TailCharacter next;
    while (reader.next(next)) {
        if (text.size() == 0 && next.byte == ' ') {
            continue;
        }
        const std::size_t before = text.size();
        append_to_name(text, next);
        too_long = too_long || text.size() == before;
    }
    std::string_view rest = text.view();
    // --dpi N, in any case, before the file name.
    const auto lower = [](char byte) {
        return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + ('a' - 'A')) : byte;
    };
    constexpr std::string_view DPI = "--dpi";
    bool names_dpi = rest.size() >= DPI.size();
    for (std::size_t index = 0; names_dpi && index < DPI.size(); ++index) {
        names_dpi = lower(rest[index]) == DPI[index];
    }
    if (names_dpi) {
        rest.remove_prefix(DPI.size());
        if (!rest.empty() && !is_blank(rest.front())) {
            refuse(record, Refusal::no_dpi);
            return;
        }
        while (!rest.empty() && is_blank(rest.front())) {
            rest.remove_prefix(1);
        }
        std::uint64_t dpi = 0;
        std::size_t digits = 0;
        while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') {
            dpi = dpi < 100'000 ? dpi * 10 + static_cast<std::uint64_t>(rest[digits] - '0') : dpi;
            ++digits;
        }
        if (digits == 0 || (digits < rest.size() && !is_blank(rest[digits]))) {
            refuse(record, Refusal::no_dpi);
            return;
        }
        if (dpi < LEAST_DPI || dpi > MOST_DPI) {
            refuse(record, Refusal::dpi_out_of_range);
            return;
        }
        found.dpi_given = true;
        found.resolution = {static_cast<std::uint32_t>(dpi), static_cast<std::uint32_t>(dpi)};
        rest.remove_prefix(digits);
        while (!rest.empty() && is_blank(rest.front())) {
            rest.remove_prefix(1);
        }
    }
    // A name in double quotes, as a Windows command line keeps them: no file name holds them
    // at both ends there.
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') {
        rest = {rest.data() + 1, rest.size() - 2};
    }
    found.file = shown_name(rest);
    if (rest.empty()) {
        refuse(record, Refusal::no_file);
        return;
    }
    if (too_long) {
        found.detail.append("the file name is longer than 4,096 bytes");
        refuse(record, Refusal::cannot_open);
        return;
    }

    platform::ImageFile file;
    switch (platform::load_image_file(rest, file, found.detail)) {
    case platform::ImageFileOutcome::loaded:
        break;
    case platform::ImageFileOutcome::cannot_open:
        found.dpi_after_file.append(dpi_after(rest));
        refuse(record, Refusal::cannot_open);
        return;
    case platform::ImageFileOutcome::cannot_read:
        refuse(record, Refusal::cannot_read);
        return;
    case platform::ImageFileOutcome::not_png_or_jpeg:
        refuse(record, Refusal::not_png_or_jpeg);
        return;
    case platform::ImageFileOutcome::cannot_decode:
        refuse(record, Refusal::cannot_decode);
        return;
    case platform::ImageFileOutcome::no_memory:
        refuse(record, Refusal::no_memory);
        return;
    }
    if (!found.dpi_given) {
        found.resolution = file.resolution;
    }
    const bool searched = scan_image(file.image, file.work, found);
    platform::release_image_file(file);
    if (!searched) {
        refuse(record, Refusal::too_many_marks);
        return;
    }
    record.accepted = true;
    record.status = status_of(found);
}

// Gives 0 only if there is at least one code, none beyond MOST_CODES, and each was read with
// nothing noted in its verdict. Without a known resolution nothing is measured, so reading without
// a mended bar is enough.
int status_of(const Found& found)
{
    if (found.count == 0) {
        return NOT_ALL_GOOD;
    }
    for (std::size_t index = 0; index < found.count && index < MOST_CODES; ++index) {
        const ScannedCode& code = found.codes[index];
        if (!code.read || verdict_of(code, found.resolution).count > 0) {
            return NOT_ALL_GOOD;
        }
    }
    return found.count > MOST_CODES ? NOT_ALL_GOOD : 0;
}

Verdict verdict_of(const ScannedCode& code, const Resolution& resolution)
{
    Verdict verdict;
    const auto note = [&verdict](bool within_it, std::string_view name) {
        if (!within_it && verdict.count < verdict.out.size()) {
            verdict.out[verdict.count++] = name;
        }
    };
    if (code.mended > 0) {
        note(false, code.mended == 1 ? "1 bar that reads wrong" : "2 bars that read wrong");
    }
    if (!resolution.known() || !code.read) {
        return verdict;
    }
    verdict.measured = true;
    const Tolerances& tolerances = tolerances_of(code.kind);
    const double across = resolution.x;
    const double down = resolution.y;
    const auto range_within = [](const Tolerance& tolerance, const Range& range, double dpi) {
        return range.count == 0 ||
               (within(tolerance, range.smallest / dpi) && within(tolerance, range.largest / dpi));
    };
    note(range_within(tolerances.width, code.width, across), "bar width");
    note(within(tolerances.bars_per_inch, across / code.pitch), "pitch");
    const bool imb = code.kind == ScannedCode::Kind::imb;
    note(range_within(tolerances.tallest, code.tallest, down), imb ? "full bars" : "tall bars");
    if (imb) {
        note(range_within(tolerances.middle, code.middle, down), "ascender and descender bars");
    }
    note(range_within(tolerances.lowest, code.lowest, down), imb ? "trackers" : "short bars");
    // A bar that the image's edge cuts off is not measured whole, and is never taken as within.
    note(!code.tallest.cut && !code.middle.cut && !code.lowest.cut, "bars cut by the image's edge");
    constexpr std::array<std::string_view, SIDES> SIDE_NAMES = {
        "clear space above", "clear space below", "clear space left", "clear space right"};
    for (std::size_t side = 0; side < SIDES; ++side) {
        const double dpi = side < 2 ? down : across;
        note(within(tolerances.clear[side], code.clear[side].distance / dpi), SIDE_NAMES[side]);
    }
    return verdict;
}

}  // namespace torvelin::scan
