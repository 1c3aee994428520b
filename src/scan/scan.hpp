// Reading bar codes from a scan or photo: `--scan [--dpi N] FILE` read from the tail, the image
// searched, every code found read back and measured against the postal tolerances.
#pragma once

#include <array>
#include <cstddef>

#include "scan/code.hpp"
#include "scan/finder.hpp"
#include "scan/image.hpp"
#include "text.hpp"
#include "wording.hpp"

namespace torvelin {
struct Record;
class TailReader;
}  // namespace torvelin

namespace torvelin::scan {

// The most codes an image's screen names one by one: two sheets of 30 labels.
inline constexpr std::size_t MOST_CODES = 60;

// The exit status where a code is out of tolerance or could not be read, or none was found.
inline constexpr int NOT_ALL_GOOD = 3;

// The resolutions --dpi takes.
inline constexpr std::uint32_t LEAST_DPI = 50;
inline constexpr std::uint32_t MOST_DPI = 9600;

// The rule a command broke, in the order they are checked: a file is named (`no_file`); --dpi
// has a whole number (`no_dpi`) from 50 to 9600 (`dpi_out_of_range`); the file opens and reads
// (`cannot_open`, `cannot_read`), is a PNG or JPEG file (`not_png_or_jpeg`) that decodes
// (`cannot_decode`); the memory suffices (`no_memory`, `too_many_marks`).
enum class Refusal {
    none,
    no_file,
    no_dpi,
    dpi_out_of_range,
    cannot_open,
    cannot_read,
    not_png_or_jpeg,
    cannot_decode,
    no_memory,
    too_many_marks,
};

[[nodiscard]] std::string_view refusal_name(Refusal refusal);

// A file name as the tail gives it, in UTF-8.
using FileName = Text<4096>;

// A file name as a reason shows it: its first 60 bytes, cut between characters, and an
// ellipsis; a control character as a question mark (C0, DEL, U+0080 to U+009F and a byte 0x80
// to 0x9F outside a UTF-8 character), so that the reason stays one line, keeps its own words
// and sends the terminal no command.
using ShownName = Text<64>;
[[nodiscard]] ShownName shown_name(std::string_view name);

struct Found {
    Refusal refusal = Refusal::none;
    Reason detail;  // the system's or the decoder's words, for a file that could not be read
    ShownName file;
    // The N of a name that cannot be opened and ends with " --dpi N": the --dpi meant to go
    // before it.
    Text<5> dpi_after_file;
    bool dpi_given = false;  // --dpi, which the file's own resolution gives way to
    Resolution resolution;   // from --dpi or the file; {0, 0} where neither says
    std::size_t width = 0;   // the image's size, in pixels
    std::size_t height = 0;
    // The codes found, at most MOST_CODES of them: the scanner's own table, which the record
    // points to rather than holds, so that a record stays small.
    const ScannedCode* codes = nullptr;
    std::size_t count = 0;
};

// Reads the command from the tail (after the option word), reads the image and fills the
// record.
void read_scan(TailReader& reader, Record& record);

// Searches a decoded image, in the work memory, and fills `found` with the codes in it, top
// to bottom then left to right, with its resolution as `found` holds it. Returns false where
// the memory did not suffice.
bool scan_image(const GrayImage& image, Work work, Found& found);

// Writes the screen of an image that was searched.
void show_scan(const Record& record);

// The exit status for what was found: 0 where at least one code was found and every code found
// was read and is within every tolerance that its resolution lets be measured, else 3.
[[nodiscard]] int status_of(const Found& found);

}  // namespace torvelin::scan
