// Image files for the scanner, on the platforms that have files and a heap (Linux, Windows):
// the file opened and checked before it is read (a regular file, of a size that is read, whose
// first bytes are a PNG's or a JPEG's), read whole, decoded to gray by the platform's decoders
// (platform/decode.hpp), turned as its Exif orientation says, and the search's memory.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform.hpp"
#include "platform/decode.hpp"
#include "platform/open_file.hpp"

namespace torvelin::platform {

namespace {

// The largest file that is read: a Letter page scanned at 600 dpi in colour is 101 MB of
// pixels and at 1,200 dpi in gray 135 MB, before any compression, and a PNG holds no more than
// that and a little; a JPEG much less. Anything larger is refused before any of it is read.
constexpr std::uint64_t MOST_FILE_BYTES = std::uint64_t{256} << 20;

// The first bytes, which tell a PNG (an 8-byte signature) from a JPEG (3) from anything else.
constexpr std::size_t HEAD_BYTES = 8;

ImageFileOutcome give_back(ImageFile& file, ImageFileOutcome outcome)
{
    release_image_file(file);
    return outcome;
}

// A number with its thousands grouped: 943,718,400.
void append_grouped(Reason& reason, std::uint64_t number)
{
    char digits[24];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0);
    while (count > 0) {
        reason.push_back(digits[--count]);
        if (count > 0 && count % 3 == 0) {
            reason.push_back(',');
        }
    }
}

std::string_view type_name(FileType type)
{
    switch (type) {
    case FileType::folder:
        return "a folder";
    case FileType::device:
        return "a device";
    case FileType::pipe:
        return "a pipe";
    case FileType::regular:
    case FileType::other:
        break;
    }
    return "not a regular file";
}

// The image as its Exif orientation (1 to 8) says it is shown: a quarter turn or a mirror image
// of the pixels as they are stored, as a browser turns it. Returns false where the memory does
// not suffice.
bool turn(scan::GrayImage& image, std::uint32_t orientation)
{
    if (orientation < 2 || orientation > 8) {
        return true;
    }
    const std::size_t width = image.width;
    const std::size_t height = image.height;
    const bool quarter = orientation >= 5;
    const std::size_t shown_width = quarter ? height : width;
    const std::size_t shown_height = quarter ? width : height;
    auto* shown = static_cast<std::uint8_t*>(std::malloc(width * height));
    if (shown == nullptr) {
        return false;
    }
    // Where each shown pixel (x, y) is stored.
    for (std::size_t y = 0; y < shown_height; ++y) {
        for (std::size_t x = 0; x < shown_width; ++x) {
            std::size_t from_x = x;
            std::size_t from_y = y;
            switch (orientation) {
            case 2:  // mirrored across
                from_x = width - 1 - x;
                break;
            case 3:  // a half turn
                from_x = width - 1 - x;
                from_y = height - 1 - y;
                break;
            case 4:  // mirrored down
                from_y = height - 1 - y;
                break;
            case 5:  // mirrored about the diagonal from the top-left corner
                from_x = y;
                from_y = x;
                break;
            case 6:  // stored a quarter turn anticlockwise: shown turned clockwise
                from_x = y;
                from_y = height - 1 - x;
                break;
            case 7:  // mirrored about the other diagonal
                from_x = width - 1 - y;
                from_y = height - 1 - x;
                break;
            default:  // 8: shown turned anticlockwise
                from_x = width - 1 - y;
                from_y = x;
                break;
            }
            shown[y * shown_width + x] = image.pixels[from_y * width + from_x];
        }
    }
    std::free(const_cast<std::uint8_t*>(image.pixels));
    image = {shown, shown_width, shown_height};
    return true;
}

}  // namespace

bool within_limits(std::uint64_t width, std::uint64_t height, Reason& why)
{
    if (width <= MOST_WIDTH && height <= MOST_HEIGHT && width * height <= MOST_PIXELS) {
        return true;
    }
    why.append("it is ");
    append_grouped(why, width);
    why.append(" x ");
    append_grouped(why, height);
    why.append(" pixels; the most decoded is ");
    append_grouped(why, MOST_WIDTH);
    why.append(" x ");
    append_grouped(why, MOST_HEIGHT);
    why.append(", ");
    append_grouped(why, MOST_PIXELS);
    why.append(" in all");
    return false;
}

void gray_row(const std::uint8_t* samples, std::size_t channels, std::size_t width,
              std::uint8_t* gray)
{
    // A sample `value` of opacity `alpha` over white, rounded as a browser's canvas rounds it.
    const auto on_white = [](unsigned value, unsigned alpha) {
        return (value * alpha + 255 * (255 - alpha) + 127) / 255;
    };
    const auto weighed = [](unsigned red, unsigned green, unsigned blue) {
        return static_cast<std::uint8_t>((red * 77 + green * 150 + blue * 29) >> 8);
    };
    for (std::size_t x = 0; x < width; ++x) {
        const std::uint8_t* pixel = samples + x * channels;
        switch (channels) {
        case 1:
            gray[x] = pixel[0];
            break;
        case 2:
            gray[x] = static_cast<std::uint8_t>(on_white(pixel[0], pixel[1]));
            break;
        case 3:
            gray[x] = weighed(pixel[0], pixel[1], pixel[2]);
            break;
        default:
            gray[x] = weighed(on_white(pixel[0], pixel[3]), on_white(pixel[1], pixel[3]),
                              on_white(pixel[2], pixel[3]));
            break;
        }
    }
}

void release_image_file(ImageFile& file)
{
    std::free(const_cast<char*>(file.bytes.data()));
    std::free(const_cast<std::uint8_t*>(file.image.pixels));
    std::free(file.work.bytes);
    file = {};
}

ImageFileOutcome load_image_file(std::string_view path, ImageFile& file, Reason& why)
{
    file = {};
    OpenFile opened;
    if (!open_for_reading(path, opened)) {
        why.append(std::strerror(errno));
        return ImageFileOutcome::cannot_open;
    }
    if (opened.type != FileType::regular) {
        why.append("it is ");
        why.append(type_name(opened.type));
        why.append(", not a file");
        return ImageFileOutcome::cannot_read;
    }
    std::FILE* stream = opened.stream;
    // The first bytes, then the size: nothing more is read of a file that is not taken.
    char head[HEAD_BYTES];
    const std::size_t head_size = std::fread(head, 1, sizeof head, stream);
    if (std::ferror(stream) != 0) {
        const int error = errno;
        std::fclose(stream);
        why.append(std::strerror(error));
        return ImageFileOutcome::cannot_read;
    }
    if (scan::kind_of_file({head, head_size}) == scan::FileKind::other) {
        std::fclose(stream);
        return ImageFileOutcome::not_png_or_jpeg;
    }
    if (opened.size > MOST_FILE_BYTES) {
        std::fclose(stream);
        why.append("it is ");
        append_grouped(why, opened.size);
        why.append(" bytes; an image file is read up to ");
        append_grouped(why, MOST_FILE_BYTES);
        why.append(" (256 MiB)");
        return ImageFileOutcome::cannot_read;
    }
    // The file as large as it was when it was opened, and no larger, should it grow meanwhile.
    const auto size = static_cast<std::size_t>(opened.size);
    auto* bytes = static_cast<char*>(std::malloc(size > head_size ? size : head_size));
    if (bytes == nullptr) {
        std::fclose(stream);
        return ImageFileOutcome::no_memory;
    }
    std::memcpy(bytes, head, head_size);
    std::size_t got = head_size;
    if (size > head_size) {
        got += std::fread(bytes + head_size, 1, size - head_size, stream);
    }
    const bool failed = std::ferror(stream) != 0;
    const int error = errno;
    std::fclose(stream);
    file.bytes = {bytes, got};
    if (failed) {
        why.append(std::strerror(error));
        return give_back(file, ImageFileOutcome::cannot_read);
    }
    return decode_image_file(file, why);
}

ImageFileOutcome decode_image_file(ImageFile& file, Reason& why)
{
    const scan::FileKind kind = scan::kind_of_file(file.bytes);
    if (kind == scan::FileKind::other) {
        return give_back(file, ImageFileOutcome::not_png_or_jpeg);
    }
    DecodedImage decoded;
    const DecodeOutcome outcome = kind == scan::FileKind::png
                                      ? decode_png(file.bytes, decoded, why)
                                      : decode_jpeg(file.bytes, decoded, why);
    file.image = {decoded.pixels, decoded.width, decoded.height};
    if (outcome != DecodeOutcome::decoded) {
        return give_back(file, outcome == DecodeOutcome::no_memory
                                   ? ImageFileOutcome::no_memory
                                   : ImageFileOutcome::cannot_decode);
    }
    file.resolution = scan::shown_resolution_of_file(file.bytes);
    // A JPEG's Exif orientation turns it, as browsers turn it (and its resolutions with it).
    if (kind == scan::FileKind::jpeg && !turn(file.image, scan::orientation_of_file(file.bytes))) {
        return give_back(file, ImageFileOutcome::no_memory);
    }
    std::free(const_cast<char*>(file.bytes.data()));
    file.bytes = {};
    file.work.size = scan::work_bytes(file.image.width, file.image.height);
    file.work.bytes = static_cast<std::uint8_t*>(std::malloc(file.work.size));
    return file.work.bytes == nullptr ? give_back(file, ImageFileOutcome::no_memory)
                                      : ImageFileOutcome::loaded;
}

}  // namespace torvelin::platform
