// The seams between the program and the system it runs on. Each platform implements these
// in one file of its own (src/platform/), and its entry ends the program with the status that
// run() returns; the tests supply a capturing platform.
#pragma once

#include <cstddef>
#include <string_view>

#if !TORVELIN_SMALL
#include "scan/finder.hpp"
#include "scan/image.hpp"
#include "wording.hpp"
#endif

namespace torvelin::platform {

// One character of the raw command tail: the text that follows the program name on the
// command line, read once, front to back. `byte` is what the program's rules read; `character`
// is the Unicode character it stands for, only to name it in a reason.
struct TailCharacter {
    unsigned char byte = 0;
    char32_t character = 0;
};

// The `character` of a byte whose Unicode character the platform cannot tell: Linux and MS-DOS
// hand over a character outside ASCII as its bytes, one at a time.
inline constexpr char32_t UNKNOWN_CHARACTER = 0xFFFD;

// A character outside ASCII where the platform hands it over as one character (Windows, the
// page): code page 437's black square, which is no digit, hyphen, blank, carriage return or
// NUL, so that no rule accepts it and no rule ends the text at it.
inline constexpr unsigned char NOT_ASCII = 0xFE;

// The tail character for a Unicode character, on the platforms that hand over characters.
[[nodiscard]] constexpr TailCharacter tail_character_of(char32_t character)
{
    return {character < 0x80 ? static_cast<unsigned char>(character) : NOT_ASCII, character};
}

// The tail character for a byte, on the platforms that hand over bytes.
[[nodiscard]] constexpr TailCharacter tail_character_of_byte(unsigned char byte)
{
    return {byte, byte < 0x80 ? char32_t{byte} : UNKNOWN_CHARACTER};
}

// Yields the tail's next character; returns false once the tail has no more. A carriage return
// or NUL inside the tail is handed on like any other character: the program decides where its
// argument ends.
bool next_tail_character(TailCharacter& next);

// The console's number of text columns, asked once at start.
std::size_t console_width();

// The width of redirected output, and of a console whose own width cannot be found.
inline constexpr std::size_t DEFAULT_CONSOLE_WIDTH = 80;

// Sends bytes of code page 437 text, with CR LF line ends, to standard output, all of them
// at once. It returns only when every byte was written; on a failed write the platform
// reports the error and ends the program at once with status 1.
void write_bytes(std::string_view bytes);

#if !TORVELIN_SMALL
// Whether a refused ZIP code's reason goes to standard error as well: only where the usage
// screen went to a file or a pipe, which the reader cannot see, while standard error is still
// a terminal in front of them.
[[nodiscard]] bool tells_refusals();

// Writes `message` (UTF-8), then the platform's line end, to standard error. A message that
// cannot be written is dropped: it adds to the exit status and the screen, it replaces
// neither.
void write_error(std::string_view message);

// An image file for the scanner: its bytes until they are decoded (they are given back then, so
// that the file and the search's memory are not held at once), its pixels in gray as they are
// shown (turned as its orientation says), the resolution that its headers state for them, and
// the memory the search works in, until it is released.
struct ImageFile {
    std::string_view bytes;
    scan::GrayImage image;
    scan::Resolution resolution;
    scan::Work work;
};

enum class ImageFileOutcome {
    loaded,
    cannot_open,      // the system's reason in `why`
    cannot_read,      // the same, or why the file is not read (not a regular file, too large)
    not_png_or_jpeg,  // the file's first bytes are neither's
    cannot_decode,    // the decoder's reason in `why`
    no_memory,
};

// Reads the file named `path` (UTF-8) and decodes it as a PNG or JPEG image. What it took is
// given back at once where it does not load, and by `release_image_file` where it does.
ImageFileOutcome load_image_file(std::string_view path, ImageFile& file, Reason& why);
void release_image_file(ImageFile& file);

// The rest of `load_image_file` once the file has been read: `file.bytes`, in memory from
// std::malloc that `file` now owns, decoded as a PNG or JPEG image.
ImageFileOutcome decode_image_file(ImageFile& file, Reason& why);
#endif

}  // namespace torvelin::platform
