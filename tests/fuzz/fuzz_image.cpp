// libFuzzer target for the image path: the input is an image file's bytes, decoded as the
// program decodes a file that it has read (PNG or JPEG by its first bytes, the platform's
// decoders, the Exif orientation) and, where it decodes, searched and every row of bars read.
// Whatever the bytes, they decode or are refused with a reason; a decoded image is within the
// decoders' limits; and the search keeps within its memory (the sanitizers watch the rest).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform.hpp"
#include "platform/decode.hpp"
#include "scan/scan.hpp"

namespace {

[[noreturn]] void fail(const char* property)
{
    std::fprintf(stderr, "property violated: %s\n", property);
    std::abort();
}

// The largest image that is searched here: the search's time grows with the pixels, and a few
// thousand bytes of PNG can hold tens of millions of them; their decoding is fuzzed all the same.
constexpr std::size_t MOST_SEARCHED_PIXELS = 4'000'000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using torvelin::platform::ImageFileOutcome;
    auto* bytes = static_cast<char*>(std::malloc(size > 0 ? size : 1));
    if (bytes == nullptr) {
        return 0;
    }
    if (size > 0) {
        std::memcpy(bytes, data, size);
    }
    torvelin::platform::ImageFile file;
    file.bytes = {bytes, size};
    torvelin::Reason why;
    const ImageFileOutcome outcome = torvelin::platform::decode_image_file(file, why);
    if (outcome != ImageFileOutcome::loaded) {
        if (outcome == ImageFileOutcome::cannot_decode && why.view().empty()) {
            fail("a file that does not decode is refused with a reason");
        }
        if (file.bytes.data() != nullptr || file.image.pixels != nullptr) {
            fail("what a refused file took is given back");
        }
        return 0;
    }
    if (file.bytes.data() != nullptr) {
        fail("a decoded file's bytes are given back before the search");
    }
    const torvelin::scan::GrayImage& image = file.image;
    // A quarter turn swaps the sides, which the limits hold alike.
    static_assert(torvelin::platform::MOST_WIDTH == torvelin::platform::MOST_HEIGHT);
    if (image.pixels == nullptr || image.width == 0 || image.height == 0 ||
        image.width > torvelin::platform::MOST_WIDTH ||
        image.height > torvelin::platform::MOST_HEIGHT ||
        image.width * image.height > torvelin::platform::MOST_PIXELS) {
        fail("a decoded image has pixels, within the decoders' limits");
    }
    if (image.width * image.height <= MOST_SEARCHED_PIXELS) {
        torvelin::scan::Found found;
        found.resolution = file.resolution;
        if (torvelin::scan::scan_image(image, file.work, found) &&
            (found.width != image.width || found.height != image.height)) {
            fail("the search reports the image's own size");
        }
    }
    torvelin::platform::release_image_file(file);
    return 0;
}
