// Windows's decoders: the Windows Imaging Component's PNG and JPEG decoders, which Windows
// Update keeps up to date, held to the limits of platform/decode.hpp before any pixel is
// decoded. Each is asked for by name, so that no other codec reads the file.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// The component's class and interface identifiers, defined here rather than taken from a
// library.
#include <initguid.h>
#include <wincodec.h>

#include <cstdlib>

#include "platform/decode.hpp"

namespace torvelin::platform {
namespace {

// A COM interface pointer, released when it goes.
template <typename Interface>
class Held {
public:
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held()
    {
        if (pointer != nullptr) {
            pointer->Release();
        }
    }
    Interface* operator->() const { return pointer; }
    Interface* get() const { return pointer; }
    Interface** put() { return &pointer; }
    void** put_void() { return reinterpret_cast<void**>(&pointer); }

private:
    Interface* pointer = nullptr;
};

// COM, started for the decoding and stopped after it where it was started here.
class ComStarted {
public:
    ComStarted() : started(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
    ComStarted(const ComStarted&) = delete;
    ComStarted& operator=(const ComStarted&) = delete;
    ~ComStarted()
    {
        if (started) {
            CoUninitialize();
        }
    }

private:
    bool started;
};

// The rows converted at a time: a strip of at most this many rows is held in colour.
constexpr UINT STRIP_ROWS = 64;

DecodeOutcome failed(HRESULT result, Reason& why)
{
    if (result == E_OUTOFMEMORY) {
        return DecodeOutcome::no_memory;
    }
    switch (result) {
    case WINCODEC_ERR_BADHEADER:
    case WINCODEC_ERR_BADMETADATAHEADER:
        why.append("its header is damaged");
        break;
    case WINCODEC_ERR_BADIMAGE:
    case WINCODEC_ERR_BADSTREAMDATA:
        why.append("its image data is damaged");
        break;
    case WINCODEC_ERR_STREAMREAD:
    case WINCODEC_ERR_STREAMNOTAVAILABLE:
    case HRESULT_FROM_WIN32(ERROR_HANDLE_EOF):
        why.append("the file ends before its image does");
        break;
    case WINCODEC_ERR_FRAMEMISSING:
        why.append("it holds no image");
        break;
    case WINCODEC_ERR_UNKNOWNIMAGEFORMAT:
    case WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT:
    case WINCODEC_ERR_UNSUPPORTEDOPERATION:
        why.append("its data is damaged, or of a kind that is not supported");
        break;
    default: {
        why.append("the decoder refused it with error 0x");
        const auto code = static_cast<unsigned long>(result);
        for (int shift = 28; shift >= 0; shift -= 4) {
            why.push_back("0123456789ABCDEF"[(code >> shift) & 0xF]);
        }
        break;
    }
    }
    why.append(" (Windows Imaging Component)");
    return DecodeOutcome::cannot_decode;
}

DecodeOutcome decode(std::string_view bytes, const CLSID& decoder_class, DecodedImage& image,
                     Reason& why)
{
    image = {};
    const ComStarted com;
    Held<IWICImagingFactory> factory;
    HRESULT result = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IWICImagingFactory, factory.put_void());
    if (FAILED(result)) {
        return failed(result, why);
    }
    Held<IWICStream> stream;
    result = factory->CreateStream(stream.put());
    if (SUCCEEDED(result)) {
        // The file is at most 256 MiB (image_file.cpp): its size fits a DWORD.
        result =
            stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                                         static_cast<DWORD>(bytes.size()));
    }
    Held<IWICBitmapDecoder> decoder;
    if (SUCCEEDED(result)) {
        result = CoCreateInstance(decoder_class, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IWICBitmapDecoder, decoder.put_void());
    }
    if (SUCCEEDED(result)) {
        result = decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand);
    }
    Held<IWICBitmapFrameDecode> frame;
    if (SUCCEEDED(result)) {
        result = decoder->GetFrame(0, frame.put());
    }
    UINT width = 0;
    UINT height = 0;
    if (SUCCEEDED(result)) {
        result = frame->GetSize(&width, &height);
    }
    if (FAILED(result)) {
        return failed(result, why);
    }
    if (!within_limits(width, height, why)) {
        return DecodeOutcome::cannot_decode;
    }
    // Gray as it is; anything else as red, green, blue and alpha (not premultiplied), which
    // gray_row weighs and composites on white.
    WICPixelFormatGUID format{};
    result = frame->GetPixelFormat(&format);
    const bool gray = SUCCEEDED(result) && IsEqualGUID(format, GUID_WICPixelFormat8bppGray);
    Held<IWICBitmapSource> converted;
    if (SUCCEEDED(result) && !gray) {
        result = WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame.get(), converted.put());
    }
    if (FAILED(result)) {
        return failed(result, why);
    }
    image.pixels = static_cast<std::uint8_t*>(std::malloc(std::size_t{width} * height));
    const std::size_t stride = std::size_t{width} * 4;
    auto* strip = gray ? nullptr : static_cast<std::uint8_t*>(std::malloc(stride * STRIP_ROWS));
    if (image.pixels == nullptr || (!gray && strip == nullptr)) {
        std::free(image.pixels);
        std::free(strip);
        image = {};
        return DecodeOutcome::no_memory;
    }
    image.width = width;
    image.height = height;
    for (UINT top = 0; top < height && SUCCEEDED(result); top += STRIP_ROWS) {
        const UINT rows = height - top < STRIP_ROWS ? height - top : STRIP_ROWS;
        const WICRect rectangle{0, static_cast<INT>(top), static_cast<INT>(width),
                                static_cast<INT>(rows)};
        std::uint8_t* row = image.pixels + std::size_t{top} * width;
        if (gray) {
            result = frame->CopyPixels(&rectangle, width, width * rows, row);
            continue;
        }
        result = converted->CopyPixels(&rectangle, static_cast<UINT>(stride),
                                       static_cast<UINT>(stride * rows), strip);
        for (UINT index = 0; index < rows && SUCCEEDED(result); ++index) {
            std::uint8_t* samples = strip + index * stride;
            // Blue, green, red and alpha, as red, green, blue and alpha.
            for (std::size_t x = 0; x < width; ++x) {
                const std::uint8_t blue = samples[x * 4];
                samples[x * 4] = samples[x * 4 + 2];
                samples[x * 4 + 2] = blue;
            }
            gray_row(samples, 4, width, row + std::size_t{index} * width);
        }
    }
    std::free(strip);
    if (FAILED(result)) {
        std::free(image.pixels);
        image = {};
        return failed(result, why);
    }
    return DecodeOutcome::decoded;
}

}  // namespace

DecodeOutcome decode_png(std::string_view bytes, DecodedImage& image, Reason& why)
{
    return decode(bytes, CLSID_WICPngDecoder, image, why);
}

DecodeOutcome decode_jpeg(std::string_view bytes, DecodedImage& image, Reason& why)
{
    return decode(bytes, CLSID_WICJpegDecoder, image, why);
}

}  // namespace torvelin::platform
