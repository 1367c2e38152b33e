#include "render/png_writer.h"

#include <png.h>

#include <bit>
#include <stdexcept>
#include <string>

namespace {

// The picture's rows as 8-bit R, G, B bytes.
std::vector<std::uint8_t> rgb_bytes(const PixelImage& image)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(image.pixels().size() * 3);
    for (std::uint32_t pixel : image.pixels()) {
        const Rgb c = from_pixel(pixel);
        bytes.insert(bytes.end(), {c.red, c.green, c.blue});
    }
    return bytes;
}

// The fast form, through libpng's full interface: the pixels' own bytes go in as they lie in
// memory (libpng drops or reorders the alpha byte itself), so no converted copy of a sheet of tens
// of millions of pixels is made, and zlib runs at its fastest level without row filters.
class FastPngWriter {
public:
    explicit FastPngWriter(const PixelImage& image, PngChannels channels) : image_(image), channels_(channels) {}

    std::vector<std::uint8_t> write()
    {
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, on_error, on_warning);
        if (png == nullptr)
            throw std::runtime_error("encode_png: libpng could not start");
        png_infop info = png_create_info_struct(png);
        if (info == nullptr || !write_all(png, info)) {
            png_destroy_write_struct(&png, &info);
            throw std::runtime_error("encode_png: " + message_);
        }
        png_destroy_write_struct(&png, &info);
        return std::move(out_);
    }

private:
    // False where libpng gave up (message_ says why). Nothing here needs destroying when its
    // error handler jumps back out of libpng.
    bool write_all(png_structp png, png_infop info)
    {
        if (setjmp(png_jmpbuf(png)) != 0)
            return false;
        png_set_write_fn(png, this, on_write, nullptr);
        const bool alpha = channels_ == PngChannels::rgba;
        png_set_IHDR(png, info, static_cast<png_uint_32>(image_.width()), static_cast<png_uint_32>(image_.height()), 8,
                     alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_compression_level(png, 1);
        png_set_compression_buffer_size(png, 256 * 1024);
        png_write_info(png, info);
        // A 0xAARRGGBB word lies in memory as B, G, R, A on little-endian machines, else A, R, G, B.
        if constexpr (std::endian::native == std::endian::little) {
            png_set_bgr(png);
            if (!alpha)
                png_set_filler(png, 0, PNG_FILLER_AFTER);
        } else {
            if (alpha)
                png_set_swap_alpha(png);
            else
                png_set_filler(png, 0, PNG_FILLER_BEFORE);
        }
        const std::uint32_t* pixels = image_.pixels().data();
        for (int y = 0; y < image_.height(); ++y) {
            const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(image_.width());
            png_write_row(png, reinterpret_cast<png_const_bytep>(row));
        }
        png_write_end(png, nullptr);
        return true;
    }

    static FastPngWriter& self(png_structp png) { return *static_cast<FastPngWriter*>(png_get_error_ptr(png)); }

    static void on_write(png_structp png, png_bytep data, png_size_t length)
    {
        auto& out = static_cast<FastPngWriter*>(png_get_io_ptr(png))->out_;
        out.insert(out.end(), data, data + length);
    }

    [[noreturn]] static void on_error(png_structp png, png_const_charp message)
    {
        self(png).message_ = message != nullptr ? message : "libpng failed";
        png_longjmp(png, 1);
    }

    static void on_warning(png_structp, png_const_charp) {}

    const PixelImage& image_;
    PngChannels channels_;
    std::vector<std::uint8_t> out_;
    std::string message_;
};

} // namespace

std::vector<std::uint8_t> encode_png(const PixelImage& image, PngChannels channels, PngSpeed speed)
{
    if (image.width() == 0 || image.height() == 0)
        throw std::invalid_argument("encode_png: a PNG picture needs at least one pixel");

    if (speed == PngSpeed::fast)
        return FastPngWriter(image, channels).write();

    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width());
    png.height = static_cast<png_uint_32>(image.height());
    std::vector<std::uint8_t> rgb;
    const void* rows = image.pixels().data();
    if (channels == PngChannels::rgba) {
        // A 0xAARRGGBB word lies in memory as B, G, R, A on little-endian machines.
        png.format = std::endian::native == std::endian::little ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    } else {
        png.format = PNG_FORMAT_RGB;
        rgb = rgb_bytes(image);
        rows = rgb.data();
    }

    // Room for the worst case, so that one pass of the compressor suffices. Only a picture too
    // large for libpng's 32-bit bound fails without a message of libpng's.
    std::vector<std::uint8_t> out(PNG_IMAGE_PNG_SIZE_MAX(png));
    png_alloc_size_t size = out.size();
    if (png_image_write_to_memory(&png, out.data(), &size, 0, rows, 0, nullptr) == 0) {
        throw std::runtime_error(std::string("encode_png: ") +
                                 (png.message[0] != '\0' ? png.message : "the picture is too large"));
    }
    out.resize(size);
    out.shrink_to_fit();
    return out;
}
