// What the image files' platform code shares on Linux and Windows: a JPEG's Exif orientation
// read from its header, and how colour and transparency become the gray pixels of the search.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/decode.hpp"
#include "scan/image.hpp"

namespace torvelin {
namespace {

// A JPEG's start, an Exif APP1 segment with one IFD of the given 12-byte entries, in the byte
// order `order` ("II" little-endian, "MM" big-endian), and the start of its image data.
std::string jpeg_with_exif(const std::string& order, const std::vector<std::string>& entries)
{
    const bool little = order == "II";
    const auto two = [little](unsigned value) {
        const std::string bytes{static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
        return little ? std::string{bytes[1], bytes[0]} : bytes;
    };
    std::string tiff =
        order + two(42) + (little ? std::string("\x08\0\0\0", 4) : std::string("\0\0\0\x08", 4));
    tiff += two(static_cast<unsigned>(entries.size()));
    for (const std::string& entry : entries) {
        tiff += entry;
    }
    tiff += std::string(4, '\0');  // no next IFD
    const std::string exif = std::string("Exif\0\0", 6) + tiff;
    const auto length = static_cast<unsigned>(exif.size() + 2);
    return std::string("\xFF\xD8\xFF\xE1", 4) + static_cast<char>(length >> 8) +
           static_cast<char>(length & 0xFF) + exif + std::string("\xFF\xDA\0\x02", 4);
}

// An IFD entry: tag, type (3 SHORT, 4 LONG), a count of 1, the value left-justified.
std::string entry(const std::string& order, unsigned tag, unsigned type, unsigned value)
{
    const bool little = order == "II";
    const auto two = [little](unsigned number) {
        const std::string bytes{static_cast<char>(number >> 8), static_cast<char>(number & 0xFF)};
        return little ? std::string{bytes[1], bytes[0]} : bytes;
    };
    const std::string count = little ? std::string("\x01\0\0\0", 4) : std::string("\0\0\0\x01", 4);
    return two(tag) + two(type) + count + two(value) + std::string(2, '\0');
}

// Exif 2.32, 4.6.4 A: Orientation is tag 0x0112, a SHORT of 1 to 8, in IFD0; without it, or
// with any other value, the image is as stored (1).
TEST(ImageFile, OrientationFromTheExifHeader)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::uint32_t orientation;
    };
    const std::string cut = jpeg_with_exif("II", {entry("II", 0x0112, 3, 6)});
    const std::string image_data_first = std::string("\xFF\xD8\xFF\xDA\0\x02", 6) +
                                         jpeg_with_exif("II", {entry("II", 0x0112, 3, 6)});
    const std::vector<Case> cases = {
        {"little-endian", jpeg_with_exif("II", {entry("II", 0x0112, 3, 6)}), 6},
        {"big-endian, the largest value", jpeg_with_exif("MM", {entry("MM", 0x0112, 3, 8)}), 8},
        {"after another tag",
         jpeg_with_exif("II", {entry("II", 0x0128, 3, 2), entry("II", 0x0112, 3, 3)}), 3},
        {"past the largest", jpeg_with_exif("MM", {entry("MM", 0x0112, 3, 9)}), 1},
        {"zero", jpeg_with_exif("II", {entry("II", 0x0112, 3, 0)}), 1},
        {"not a SHORT", jpeg_with_exif("II", {entry("II", 0x0112, 4, 6)}), 1},
        {"no orientation tag", jpeg_with_exif("II", {entry("II", 0x011A, 3, 6)}), 1},
        {"no Exif header", std::string("\xFF\xD8\xFF\xDA\0\x02", 6), 1},
        {"the segment cut short", cut.substr(0, cut.size() - 10), 1},
        {"after the image data starts", image_data_first, 1},
        {"a PNG", std::string("\x89PNG\r\n\x1a\n", 8) + cut.substr(2), 1},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(scan::orientation_of_file(test.bytes), test.orientation) << test.name;
    }
}

// A pixel of opacity a over white, as a browser's canvas composites it: v * a / 255 +
// 255 * (1 - a / 255), to the nearest; then red, green and blue weighed 77, 150 and 29 of 256,
// as the page weighs the canvas's pixels (web/worker.js).
TEST(ImageFile, GrayAsTheBrowserShowsItOnWhite)
{
    struct Case {
        const char* name;
        std::size_t channels;
        std::vector<std::uint8_t> samples;
        std::uint8_t gray;
    };
    const std::vector<Case> cases = {
        {"gray", 1, {128}, 128},
        {"gray, transparent", 2, {0, 0}, 255},
        {"gray, opaque", 2, {0, 255}, 0},
        {"black at half opacity", 2, {0, 128}, 127},  // 255 * 127 / 255 = 127
        {"gray 200 at a fifth", 2, {200, 51}, 244},   // 40 + 204
        {"red", 3, {255, 0, 0}, 76},                  // 77 * 255 / 256 = 76.7
        {"green", 3, {0, 255, 0}, 149},               // 150 * 255 / 256 = 149.4
        {"blue", 3, {0, 0, 255}, 28},                 // 29 * 255 / 256 = 28.9
        {"white", 3, {255, 255, 255}, 255},
        {"black ink, transparent", 4, {0, 0, 0, 0}, 255},
        {"black ink, opaque", 4, {0, 0, 0, 255}, 0},
        {"red, opaque", 4, {255, 0, 0, 255}, 76},
    };
    for (const Case& test : cases) {
        std::array<std::uint8_t, 1> gray{};
        platform::gray_row(test.samples.data(), test.channels, 1, gray.data());
        EXPECT_EQ(int{gray[0]}, int{test.gray}) << test.name;
    }
}

}  // namespace
}  // namespace torvelin
