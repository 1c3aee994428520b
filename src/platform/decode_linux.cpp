// Linux's decoders: libpng and libjpeg-turbo, as the distribution builds and patches them, each
// held to the limits that follow. Both report errors by longjmp, back into the one function
// that called setjmp: that function keeps nothing with a destructor, and whatever it takes is
// held in the job that its caller gives back.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>
// After jpeglib.h, which it needs: the message codes, for the warnings that are let pass.
#include <jerror.h>
#include <png.h>

#include "platform/decode.hpp"

namespace torvelin::platform {
namespace {

// libpng's own guards, besides the image's size: a chunk that it reads into memory whole may be
// at most this large (none that matters here, PLTE or tRNS, holds more than 1 kB), and it keeps
// at most this many chunks of text or of unknown kinds; both are libpng's own defaults, stated.
constexpr png_alloc_size_t PNG_MOST_CHUNK_BYTES = 8'000'000;
constexpr png_uint_32 PNG_MOST_CHUNKS = 1'000;

// libjpeg-turbo's: the memory that it may take, enough for a progressive colour JPEG of the
// largest size (it keeps every coefficient: 1.5 samples a pixel at 4:2:0, 2 bytes each, 900 MB
// for 300,000,000 pixels); and the scans of a progressive file, each of which reads the whole
// image again, so that a file of many tiny scans does not take minutes (encoders write about
// ten; libjpeg-turbo's own tools suggest a limit of this kind for files from anyone).
constexpr long JPEG_MOST_MEMORY = 1L << 30;  // 1 GiB, as its reason says
constexpr int JPEG_MOST_SCANS = 100;

// The chunks that libpng is told to skip unread: the pixels need none of them, the page's
// browser applies no colour profile or gamma to them (it reads them with colorSpaceConversion
// "none"), and the resolution is read from the file's bytes (scan/resolution.cpp).
constexpr png_byte PNG_SKIPPED[] =
    "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0"
    "pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0sTER\0tEXt\0tIME\0zTXt";
constexpr int PNG_SKIPPED_COUNT = 18;
static_assert(sizeof PNG_SKIPPED == 5 * PNG_SKIPPED_COUNT, "each name is 4 letters and a NUL");

struct PngJob {
    std::string_view bytes;
    std::size_t at = 0;
    DecodedImage* image = nullptr;
    Reason* why = nullptr;
    png_bytep samples = nullptr;  // the rows as libpng gives them, where they are not gray
    png_bytepp rows = nullptr;    // an interlaced image's row pointers
    bool limits_failed = false;   // `why` already says so
    bool out_of_memory = false;
};

void png_failed(png_structp png, png_const_charp message)
{
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    if (!job->limits_failed && !job->out_of_memory) {
        job->why->append(message);
        job->why->append(" (libpng)");
    }
    png_longjmp(png, 1);
}

// Warnings are for problems that libpng mends or skips (a damaged ancillary chunk); they go
// nowhere, as the program's standard error holds only its own messages.
void png_warned(png_structp, png_const_charp) {}

void png_read_bytes(png_structp png, png_bytep into, png_size_t count)
{
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    if (count > job->bytes.size() - job->at) {
        png_error(png, "the file ends before its image does");
    }
    std::memcpy(into, job->bytes.data() + job->at, count);
    job->at += count;
}

void* png_take(PngJob& job, png_structp png, std::size_t size)
{
    void* memory = std::malloc(size);
    if (memory == nullptr) {
        job.out_of_memory = true;
        png_error(png, "out of memory");
    }
    return memory;
}

// Everything that libpng may longjmp out of. The image's width and height are its IHDR's,
// checked against the limits before the pixels take memory.
bool run_png(PngJob& job, png_structp png, png_infop info)
{
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    png_set_read_fn(png, &job, png_read_bytes);
    png_set_user_limits(png, MOST_WIDTH, MOST_HEIGHT);
    png_set_chunk_malloc_max(png, PNG_MOST_CHUNK_BYTES);
    png_set_chunk_cache_max(png, PNG_MOST_CHUNKS);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, PNG_SKIPPED, PNG_SKIPPED_COUNT);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (!within_limits(width, height, *job.why)) {
        job.limits_failed = true;
        png_error(png, "too large");
    }
    // 8 bits a sample, palettes as their colours, transparency as an alpha channel; no gamma.
    png_set_expand(png);
    png_set_scale_16(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t channels = png_get_channels(png, info);
    const std::size_t row_bytes = png_get_rowbytes(png, info);
    if (channels < 1 || channels > 4 || row_bytes != width * channels) {
        png_error(png, "an unexpected pixel format");
    }
    DecodedImage& image = *job.image;
    image.pixels = static_cast<std::uint8_t*>(png_take(job, png, std::size_t{width} * height));
    image.width = width;
    image.height = height;
    if (passes == 1) {
        // Row by row; a gray image straight into its pixels.
        if (channels > 1) {
            job.samples = static_cast<png_bytep>(png_take(job, png, row_bytes));
        }
        for (png_uint_32 y = 0; y < height; ++y) {
            png_bytep row = image.pixels + std::size_t{y} * width;
            if (channels == 1) {
                png_read_row(png, row, nullptr);
            } else {
                png_read_row(png, job.samples, nullptr);
                gray_row(job.samples, channels, width, row);
            }
        }
        return true;
    }
    // An interlaced image's passes each add to every row: the whole image is held as decoded.
    png_bytep whole = image.pixels;
    if (channels > 1) {
        job.samples = static_cast<png_bytep>(png_take(job, png, row_bytes * height));
        whole = job.samples;
    }
    job.rows = static_cast<png_bytepp>(png_take(job, png, sizeof(png_bytep) * height));
    for (png_uint_32 y = 0; y < height; ++y) {
        job.rows[y] = whole + std::size_t{y} * row_bytes;
    }
    png_read_image(png, job.rows);
    if (channels > 1) {
        for (png_uint_32 y = 0; y < height; ++y) {
            gray_row(job.rows[y], channels, width, image.pixels + std::size_t{y} * width);
        }
    }
    return true;
}

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf back;
    Reason* why;
    bool limits_failed;
};

struct JpegProgress {
    jpeg_progress_mgr manager;
};

[[noreturn]] void jpeg_failed(j_common_ptr jpeg)
{
    auto* error = reinterpret_cast<JpegError*>(jpeg->err);
    if (!error->limits_failed && (jpeg->err->msg_code == JERR_NO_BACKING_STORE ||
                                  jpeg->err->msg_code == JERR_OUT_OF_MEMORY)) {
        // Over the memory that it may take: libjpeg-turbo would go on in temporary files, which
        // it is not built to use, and says only that.
        error->why->append("it needs more than the 1 GiB of memory that a JPEG is decoded in");
    } else if (!error->limits_failed) {
        char message[JMSG_LENGTH_MAX];
        (*jpeg->err->format_message)(jpeg, message);
        error->why->append(message);
        error->why->append(" (libjpeg-turbo)");
    }
    std::longjmp(error->back, 1);
}

// A warning is damage that libjpeg-turbo would paper over (data missing, a bad code, a
// marker where data should be): the image it gives is not the file's, so it is refused. Only
// stray bytes between segments, which some encoders leave and which hide nothing of the image,
// are let pass. Level 0 and above are trace messages.
void jpeg_message(j_common_ptr jpeg, int level)
{
    if (level < 0 && jpeg->err->msg_code != JWRN_EXTRANEOUS_DATA) {
        jpeg_failed(jpeg);
    }
}

void jpeg_progress(j_common_ptr jpeg)
{
    if (jpeg->is_decompressor &&
        reinterpret_cast<j_decompress_ptr>(jpeg)->input_scan_number > JPEG_MOST_SCANS) {
        auto* error = reinterpret_cast<JpegError*>(jpeg->err);
        error->why->append("it has more than 100 scans, more than an image needs");
        error->limits_failed = true;
        std::longjmp(error->back, 1);
    }
}

struct JpegJob {
    std::string_view bytes;
    DecodedImage* image = nullptr;
    Reason* why = nullptr;
    JSAMPLE* samples = nullptr;
    bool out_of_memory = false;
};

bool run_jpeg(JpegJob& job, jpeg_decompress_struct& jpeg, JpegError& error)
{
    if (setjmp(error.back) != 0) {
        return false;
    }
    jpeg_create_decompress(&jpeg);
    jpeg.mem->max_memory_to_use = JPEG_MOST_MEMORY;
    jpeg_mem_src(&jpeg, reinterpret_cast<const unsigned char*>(job.bytes.data()),
                 static_cast<unsigned long>(job.bytes.size()));
    jpeg_read_header(&jpeg, TRUE);
    if (!within_limits(jpeg.image_width, jpeg.image_height, *job.why)) {
        error.limits_failed = true;
        std::longjmp(error.back, 1);
    }
    // Gray as it is stored; colour as red, green and blue (weighed as the page weighs them);
    // CMYK as its inks.
    switch (jpeg.jpeg_color_space) {
    case JCS_GRAYSCALE:
        jpeg.out_color_space = JCS_GRAYSCALE;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        jpeg.out_color_space = JCS_CMYK;
        break;
    default:
        jpeg.out_color_space = JCS_RGB;
        break;
    }
    jpeg_start_decompress(&jpeg);
    const std::size_t width = jpeg.output_width;
    const std::size_t height = jpeg.output_height;
    const auto channels = static_cast<std::size_t>(jpeg.output_components);
    DecodedImage& image = *job.image;
    image.pixels = static_cast<std::uint8_t*>(std::malloc(width * height));
    job.samples = static_cast<JSAMPLE*>(std::malloc(width * channels));
    if (image.pixels == nullptr || job.samples == nullptr) {
        job.out_of_memory = true;
        error.limits_failed = true;
        std::longjmp(error.back, 1);
    }
    image.width = width;
    image.height = height;
    // Adobe's encoders store CMYK inverted (0 full ink), as browsers take it from their marker.
    const bool inverted = jpeg.saw_Adobe_marker != 0;
    while (jpeg.output_scanline < height) {
        std::uint8_t* row = image.pixels + std::size_t{jpeg.output_scanline} * width;
        JSAMPROW rows[1] = {job.samples};
        jpeg_read_scanlines(&jpeg, rows, 1);
        if (channels == 4) {
            // Each ink's share of white, then the black's, as red, green and blue over it.
            for (std::size_t x = 0; x < width; ++x) {
                unsigned colour[4];
                for (std::size_t ink = 0; ink < 4; ++ink) {
                    const unsigned sample = job.samples[x * 4 + ink];
                    colour[ink] = inverted ? sample : 255 - sample;
                }
                for (std::size_t ink = 0; ink < 3; ++ink) {
                    job.samples[x * 3 + ink] =
                        static_cast<JSAMPLE>((colour[ink] * colour[3] + 127) / 255);
                }
            }
            gray_row(job.samples, 3, width, row);
        } else {
            gray_row(job.samples, channels, width, row);
        }
    }
    jpeg_finish_decompress(&jpeg);
    return true;
}

}  // namespace

DecodeOutcome decode_png(std::string_view bytes, DecodedImage& image, Reason& why)
{
    image = {};
    PngJob job;
    job.bytes = bytes;
    job.image = &image;
    job.why = &why;
    // The size is told in words of the program's own before libpng reads the header: its own
    // check of the same limits would say only "Invalid IHDR data". The IHDR chunk comes first,
    // after the 8-byte signature, its length and its type: width, then height.
    if (bytes.size() >= 24 && bytes.substr(12, 4) == "IHDR") {
        const auto word = [bytes](std::size_t at) {
            std::uint32_t value = 0;
            for (std::size_t index = at; index < at + 4; ++index) {
                value = value << 8 | static_cast<std::uint8_t>(bytes[index]);
            }
            return value;
        };
        if (!within_limits(word(16), word(20), why)) {
            return DecodeOutcome::cannot_decode;
        }
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, png_failed, png_warned);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    const bool created = info != nullptr;
    const bool decoded = created && run_png(job, png, info);
    png_destroy_read_struct(png == nullptr ? nullptr : &png, created ? &info : nullptr, nullptr);
    std::free(job.samples);
    std::free(job.rows);
    if (decoded) {
        return DecodeOutcome::decoded;
    }
    std::free(image.pixels);
    image = {};
    return !created || job.out_of_memory ? DecodeOutcome::no_memory : DecodeOutcome::cannot_decode;
}

DecodeOutcome decode_jpeg(std::string_view bytes, DecodedImage& image, Reason& why)
{
    image = {};
    JpegJob job;
    job.bytes = bytes;
    job.image = &image;
    job.why = &why;
    jpeg_decompress_struct jpeg{};
    JpegError error{};
    JpegProgress progress{};
    jpeg.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpeg_failed;
    error.manager.emit_message = jpeg_message;
    error.why = &why;
    progress.manager.progress_monitor = jpeg_progress;
    jpeg.progress = &progress.manager;
    const bool decoded = run_jpeg(job, jpeg, error);
    jpeg_destroy_decompress(&jpeg);
    std::free(job.samples);
    if (decoded) {
        return DecodeOutcome::decoded;
    }
    std::free(image.pixels);
    image = {};
    return job.out_of_memory ? DecodeOutcome::no_memory : DecodeOutcome::cannot_decode;
}

}  // namespace torvelin::platform
