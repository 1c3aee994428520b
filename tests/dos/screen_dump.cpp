// SCRDUMP.COM: writes the characters of the text screen, read from video memory at segment
// B800h, to standard output: one line per row, trailing blanks dropped, CR LF after each.
#include <cstdint>

#include "dos_calls.hpp"

namespace {

// One byte of another segment: video memory, or the BIOS data area.
std::uint8_t far_byte(std::uint16_t segment, std::uint32_t offset)
{
    std::uint8_t value = 0;
    asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0" : "=q"(value) : "r"(segment), "r"(offset));
    return value;
}

}  // namespace

extern "C" [[noreturn]] void start_program()
{
    // The BIOS data area: columns at 0x4A, the active page's offset at 0x4E, the last row
    // at 0x84 (0 before the EGA: then the screen has 25 rows).
    constexpr std::uint16_t BIOS_DATA = 0x40;
    constexpr std::uint16_t TEXT_SCREEN = 0xB800;
    const auto columns =
        static_cast<std::uint16_t>(far_byte(BIOS_DATA, 0x4A) | far_byte(BIOS_DATA, 0x4B) << 8);
    const auto page =
        static_cast<std::uint16_t>(far_byte(BIOS_DATA, 0x4E) | far_byte(BIOS_DATA, 0x4F) << 8);
    const std::uint8_t last_row = far_byte(BIOS_DATA, 0x84);
    const std::uint16_t rows = last_row != 0 ? static_cast<std::uint16_t>(last_row + 1) : 25;

    char line[256];
    for (std::uint16_t row = 0; row < rows; ++row) {
        std::uint16_t size = 0;
        for (std::uint16_t column = 0; column < columns && column < 254; ++column) {
            const auto glyph = static_cast<char>(far_byte(
                TEXT_SCREEN, page + (static_cast<std::uint32_t>(row) * columns + column) * 2));
            line[column] = glyph == '\0' ? ' ' : glyph;
            if (line[column] != ' ') {
                size = static_cast<std::uint16_t>(column + 1);
            }
        }
        line[size++] = '\r';
        line[size++] = '\n';
        dos::write(dos::STANDARD_OUTPUT, line, size);
    }
    dos::exit_with(0);
}
