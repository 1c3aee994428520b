// The resolution a PNG or JPEG file states, and a JPEG's orientation, read from its headers: the
// pixels themselves are decoded by the platform.
#include <cstdint>

#include "scan/image.hpp"

namespace torvelin::scan {
namespace {

constexpr std::string_view PNG_SIGNATURE = "\x89PNG\r\n\x1a\n";

// The `count` bytes from `at`, or those of them that there are. (Cut with string_view's
// constructor: substr may throw, which needs the hosted library.)
std::string_view part(std::string_view bytes, std::size_t at, std::size_t count)
{
    if (at >= bytes.size()) {
        return {};
    }
    return {bytes.data() + at, count < bytes.size() - at ? count : bytes.size() - at};
}

std::uint32_t big_endian(std::string_view bytes, std::size_t at, std::size_t count)
{
    std::uint32_t value = 0;
    for (std::size_t index = 0; index < count; ++index) {
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + index]);
    }
    return value;
}

std::uint32_t in_order(std::string_view bytes, std::size_t at, std::size_t count, bool little)
{
    if (!little) {
        return big_endian(bytes, at, count);
    }
    std::uint32_t value = 0;
    for (std::size_t index = count; index-- > 0;) {
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + index]);
    }
    return value;
}

// Dots per inch from dots per metre or per centimetre, to the nearest whole number.
std::uint32_t per_inch(std::uint64_t dots, std::uint64_t per_unit_in_ten_thousandths)
{
    return static_cast<std::uint32_t>((dots * per_unit_in_ten_thousandths + 5'000) / 10'000);
}

Resolution png_resolution(std::string_view bytes)
{
    // Chunks: length, type, data, CRC; pHYs comes before the image data.
    std::size_t at = PNG_SIGNATURE.size();
    while (at + 8 <= bytes.size()) {
        const std::uint32_t length = big_endian(bytes, at, 4);
        const std::string_view type = part(bytes, at + 4, 4);
        if (type == "IDAT" || type == "IEND" || length > bytes.size()) {
            break;
        }
        if (type == "pHYs" && length == 9 && at + 8 + 9 <= bytes.size()) {
            // Pixels per unit across and down, and the unit: 1 for the metre, 0 for none.
            if (static_cast<std::uint8_t>(bytes[at + 16]) == 1) {
                return {per_inch(big_endian(bytes, at + 8, 4), 254),
                        per_inch(big_endian(bytes, at + 12, 4), 254)};
            }
            break;
        }
        at += 12 + std::size_t{length};
    }
    return {};
}

// Exif's XResolution and YResolution (rationals) in the unit of its ResolutionUnit (2 inches,
// 3 centimetres) in the TIFF header at `tiff`.
Resolution exif_resolution(std::string_view bytes, std::size_t tiff, std::size_t end)
{
    if (tiff + 8 > end) {
        return {};
    }
    const std::string_view order = part(bytes, tiff, 2);
    if (order != "II" && order != "MM") {
        return {};
    }
    const bool little = order == "II";
    const std::size_t ifd = tiff + in_order(bytes, tiff + 4, 4, little);
    if (ifd + 2 > end) {
        return {};
    }
    const std::uint32_t entries = in_order(bytes, ifd, 2, little);
    std::uint64_t across[2] = {0, 0};
    std::uint64_t down[2] = {0, 0};
    std::uint32_t unit = 2;
    for (std::uint32_t entry = 0; entry < entries; ++entry) {
        const std::size_t at = ifd + 2 + 12 * std::size_t{entry};
        if (at + 12 > end) {
            break;
        }
        const std::uint32_t tag = in_order(bytes, at, 2, little);
        const std::size_t value = tiff + in_order(bytes, at + 8, 4, little);
        if ((tag == 0x011A || tag == 0x011B) && value + 8 <= end) {
            std::uint64_t* rational = tag == 0x011A ? across : down;
            rational[0] = in_order(bytes, value, 4, little);
            rational[1] = in_order(bytes, value + 4, 4, little);
        } else if (tag == 0x0128) {
            unit = in_order(bytes, at + 8, 2, little);
        }
    }
    if (across[1] == 0 || down[1] == 0 || (unit != 2 && unit != 3)) {
        return {};
    }
    // Dots per unit as a fraction, to the nearest whole number of dots per inch.
    const std::uint64_t scale = unit == 2 ? 10'000 : 25'400;
    const auto rounded = [scale](const std::uint64_t* rational) {
        return static_cast<std::uint32_t>((rational[0] * scale + rational[1] * 5'000) /
                                          (rational[1] * 10'000));
    };
    return {rounded(across), rounded(down)};
}

// Exif's Orientation (a SHORT, 1 to 8) in the TIFF header at `tiff`; 1 where it has none.
std::uint32_t exif_orientation(std::string_view bytes, std::size_t tiff, std::size_t end)
{
    const std::string_view order = part(bytes, tiff, 2);
    if (tiff + 8 > end || (order != "II" && order != "MM")) {
        return 1;
    }
    const bool little = order == "II";
    const std::size_t ifd = tiff + in_order(bytes, tiff + 4, 4, little);
    if (ifd + 2 > end) {
        return 1;
    }
    const std::uint32_t entries = in_order(bytes, ifd, 2, little);
    for (std::uint32_t entry = 0; entry < entries; ++entry) {
        const std::size_t at = ifd + 2 + 12 * std::size_t{entry};
        if (at + 12 > end) {
            break;
        }
        if (in_order(bytes, at, 2, little) == 0x0112 && in_order(bytes, at + 2, 2, little) == 3) {
            const std::uint32_t orientation = in_order(bytes, at + 8, 2, little);
            return orientation >= 1 && orientation <= 8 ? orientation : 1;
        }
    }
    return 1;
}

Resolution jpeg_resolution(std::string_view bytes)
{
    // Segments after the start of image: FF, the marker, a length that counts itself, data.
    std::size_t at = 2;
    Resolution exif;
    while (at + 4 <= bytes.size() && static_cast<std::uint8_t>(bytes[at]) == 0xFF) {
        const auto marker = static_cast<std::uint8_t>(bytes[at + 1]);
        const std::size_t length = big_endian(bytes, at + 2, 2);
        const std::size_t data = at + 4;
        const std::size_t end = at + 2 + length;
        if (marker == 0xDA || length < 2 || end > bytes.size()) {
            break;  // the image data starts, or the header is cut
        }
        if (marker == 0xE0 && length >= 16 &&
            part(bytes, data, 5) == std::string_view("JFIF\0", 5)) {
            // Units 1 dots per inch, 2 per centimetre, 0 only an aspect ratio.
            const auto units = static_cast<std::uint8_t>(bytes[data + 7]);
            const std::uint32_t across = big_endian(bytes, data + 8, 2);
            const std::uint32_t down = big_endian(bytes, data + 10, 2);
            if (units == 1) {
                return {across, down};
            }
            if (units == 2) {
                return {per_inch(across, 25'400), per_inch(down, 25'400)};
            }
        }
        if (marker == 0xE1 && length >= 16 &&
            part(bytes, data, 6) == std::string_view("Exif\0\0", 6)) {
            exif = exif_resolution(bytes, data + 6, end);
        }
        at = end;
    }
    return exif;
}

}  // namespace

FileKind kind_of_file(std::string_view bytes)
{
    if (part(bytes, 0, PNG_SIGNATURE.size()) == PNG_SIGNATURE) {
        return FileKind::png;
    }
    if (bytes.size() >= 3 && part(bytes, 0, 3) == "\xFF\xD8\xFF") {
        return FileKind::jpeg;
    }
    return FileKind::other;
}

Resolution resolution_of_file(std::string_view bytes)
{
    switch (kind_of_file(bytes)) {
    case FileKind::png:
        return png_resolution(bytes);
    case FileKind::jpeg:
        return jpeg_resolution(bytes);
    case FileKind::other:
        break;
    }
    return {};
}

std::uint32_t orientation_of_file(std::string_view bytes)
{
    if (kind_of_file(bytes) != FileKind::jpeg) {
        return 1;
    }
    // The segments before the image data, as for the resolution: the first Exif header's.
    std::size_t at = 2;
    while (at + 4 <= bytes.size() && static_cast<std::uint8_t>(bytes[at]) == 0xFF) {
        const auto marker = static_cast<std::uint8_t>(bytes[at + 1]);
        const std::size_t length = big_endian(bytes, at + 2, 2);
        const std::size_t end = at + 2 + length;
        if (marker == 0xDA || length < 2 || end > bytes.size()) {
            break;
        }
        if (marker == 0xE1 && length >= 16 &&
            part(bytes, at + 4, 6) == std::string_view("Exif\0\0", 6)) {
            return exif_orientation(bytes, at + 10, end);
        }
        at = end;
    }
    return 1;
}

Resolution shown_resolution_of_file(std::string_view bytes)
{
    const Resolution stored = resolution_of_file(bytes);
    const std::uint32_t orientation = orientation_of_file(bytes);
    return orientation >= 5 && orientation <= 8 ? Resolution{stored.y, stored.x} : stored;
}

}  // namespace torvelin::scan
