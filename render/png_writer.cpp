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

} // namespace

std::vector<std::uint8_t> encode_png(const PixelImage& image, PngChannels channels, PngSpeed speed)
{
    if (image.width() == 0 || image.height() == 0)
        throw std::invalid_argument("encode_png: a PNG picture needs at least one pixel");

    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width());
    png.height = static_cast<png_uint_32>(image.height());
    if (speed == PngSpeed::fast)
        png.flags |= PNG_IMAGE_FLAG_FAST;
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
