// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "render/png_writer.h"

#include "model/parallel_jobs.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <string>

namespace {

// Writes `count` 0xAARRGGBB pixels as R, G, B (and A) bytes at `out`; returns the end.
std::uint8_t* channel_bytes(const std::uint32_t* pixels, std::size_t count, bool alpha, std::uint8_t* out)
{
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixels[i];
        out[0] = static_cast<std::uint8_t>(p >> 16);
        out[1] = static_cast<std::uint8_t>(p >> 8);
        out[2] = static_cast<std::uint8_t>(p);
        if (alpha)
            out[3] = static_cast<std::uint8_t>(p >> 24);
        out += alpha ? 4 : 3;
    }
    return out;
}

// The picture's rows as 8-bit R, G, B bytes.
std::vector<std::uint8_t> rgb_bytes(const PixelImage& image)
{
    std::vector<std::uint8_t> bytes(image.pixels().size() * 3);
    channel_bytes(image.pixels().data(), image.pixels().size(), false, bytes.data());
    return bytes;
}

// One band of rows of the fast form: its scanlines (filter byte 0, then the pixels' bytes)
// deflated as one stretch of the picture's zlib stream, and their checksum.
struct DeflatedBand {
    std::vector<std::uint8_t> bytes;
    uLong adler = 0;
    std::size_t scanline_bytes = 0;
};

// Rows from `first` up to `end` as scanlines in PNG's byte order: R, G, B (and A).
std::vector<std::uint8_t> scanlines(const PixelImage& image, int first, int end, bool alpha)
{
    const auto width = static_cast<std::size_t>(image.width());
    const std::size_t row_bytes = 1 + width * (alpha ? 4 : 3);
    std::vector<std::uint8_t> bytes(row_bytes * static_cast<std::size_t>(end - first));
    std::uint8_t* out = bytes.data();
    for (int y = first; y < end; ++y) {
        *out++ = 0; // no filter
        out = channel_bytes(image.pixels().data() + static_cast<std::size_t>(y) * width, width, alpha, out);
    }
    return bytes;
}

// Deflates a band at zlib's fastest level with no header: all but the last band end with a sync
// flush, on a whole byte, so that the bands laid end to end make one deflate stream.
DeflatedBand deflate_band(const std::vector<std::uint8_t>& scanline_bytes, bool last)
{
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("encode_png: zlib could not start");
    DeflatedBand band;
    band.scanline_bytes = scanline_bytes.size();
    band.adler = adler32_z(adler32_z(0, nullptr, 0), scanline_bytes.data(), scanline_bytes.size());
    // The bound covers a finished stream; a sync flush adds an empty block of 5 bytes at most.
    band.bytes.resize(deflateBound(&z, static_cast<uLong>(scanline_bytes.size())) + 16);
    z.next_in = const_cast<Bytef*>(scanline_bytes.data()); // zlib does not write to its input
    z.avail_in = static_cast<uInt>(scanline_bytes.size());
    z.next_out = band.bytes.data();
    z.avail_out = static_cast<uInt>(band.bytes.size());
    const int result = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    const bool done = last ? result == Z_STREAM_END : result == Z_OK && z.avail_in == 0 && z.avail_out != 0;
    band.bytes.resize(z.total_out);
    deflateEnd(&z);
    if (!done)
        throw std::runtime_error("encode_png: zlib could not compress the picture");
    return band;
}

// The fast form: the picture is cut into bands of rows, converted and deflated on every core,
// and the bands, laid end to end behind a zlib header and followed by the checksum of the whole,
// make the one zlib stream of the image data; libpng writes the signature, the header chunk and
// the chunks that carry the stream. zlib's fastest level and no row filters: for sheets of tens
// of millions of pixels, whose background compresses well at any level.
class FastPngWriter {
public:
    explicit FastPngWriter(const PixelImage& image, PngChannels channels) : image_(image), channels_(channels) {}

    std::vector<std::uint8_t> write()
    {
        const std::vector<std::uint8_t> stream = image_data();
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, on_error, on_warning);
        if (png == nullptr)
            throw std::runtime_error("encode_png: libpng could not start");
        png_infop info = png_create_info_struct(png);
        if (info == nullptr || !write_all(png, info, stream)) {
            png_destroy_write_struct(&png, &info);
            throw std::runtime_error("encode_png: " + message_);
        }
        png_destroy_write_struct(&png, &info);
        return std::move(out_);
    }

private:
    static constexpr std::size_t band_bytes = 1 << 20; // about this much of scanlines a band

    bool alpha() const { return channels_ == PngChannels::rgba; }

    // The zlib stream of the scanlines.
    std::vector<std::uint8_t> image_data() const
    {
        const std::size_t row_bytes = 1 + static_cast<std::size_t>(image_.width()) * (alpha() ? 4 : 3);
        const int rows_per_band = static_cast<int>(std::clamp<std::size_t>(band_bytes / row_bytes, 1, 1 << 16));
        const int height = image_.height();
        const std::size_t band_count = static_cast<std::size_t>((height + rows_per_band - 1) / rows_per_band);
        std::vector<DeflatedBand> bands(band_count);
        run_jobs(band_count, threads_for(band_count), [&](std::size_t i, unsigned) {
            const int first = static_cast<int>(i) * rows_per_band;
            const int end = std::min(height, first + rows_per_band);
            bands[i] = deflate_band(scanlines(image_, first, end, alpha()), i + 1 == band_count);
        });
        // A zlib header for a 32 KB window at the fastest level; its check bits make it a multiple of 31.
        std::vector<std::uint8_t> stream{0x78, 0x01};
        uLong adler = adler32_z(0, nullptr, 0);
        for (const DeflatedBand& band : bands) {
            stream.insert(stream.end(), band.bytes.begin(), band.bytes.end());
            adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.scanline_bytes));
        }
        for (int shift = 24; shift >= 0; shift -= 8)
            stream.push_back(static_cast<std::uint8_t>(adler >> shift));
        return stream;
    }

    // False where libpng gave up (message_ says why). Nothing here needs destroying when its
    // error handler jumps back out of libpng.
    bool write_all(png_structp png, png_infop info, const std::vector<std::uint8_t>& stream)
    {
        if (setjmp(png_jmpbuf(png)) != 0)
            return false;
        png_set_write_fn(png, this, on_write, nullptr);
        png_set_IHDR(png, info, static_cast<png_uint_32>(image_.width()), static_cast<png_uint_32>(image_.height()), 8,
                     alpha() ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        constexpr std::size_t chunk_bytes = std::size_t{1} << 24;
        for (std::size_t at = 0; at < stream.size(); at += chunk_bytes)
            png_write_chunk(png, reinterpret_cast<png_const_bytep>("IDAT"), stream.data() + at,
                            std::min(chunk_bytes, stream.size() - at));
        png_write_chunk(png, reinterpret_cast<png_const_bytep>("IEND"), nullptr, 0);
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

std::vector<std::uint8_t> encode_indexed_png(int width, int height, std::span<const std::uint8_t> indices,
                                             const Palette& palette, bool transparent_zero)
{
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("encode_indexed_png: a PNG picture needs at least one pixel");
    if (indices.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        throw std::invalid_argument("encode_indexed_png: one index per pixel is needed");

    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(width);
    png.height = static_cast<png_uint_32>(height);
    png.colormap_entries = static_cast<png_uint_32>(palette.entries.size());
    // With alpha in the colour map libpng writes a tRNS chunk up to the last entry not opaque.
    png.format = transparent_zero ? PNG_FORMAT_RGBA_COLORMAP : PNG_FORMAT_RGB_COLORMAP;
    std::vector<std::uint8_t> colormap;
    for (std::size_t i = 0; i < palette.entries.size(); ++i) {
        colormap.insert(colormap.end(), {palette[i].red, palette[i].green, palette[i].blue});
        if (transparent_zero)
            colormap.push_back(i == 0 ? 0 : 255);
    }
    std::vector<std::uint8_t> out(PNG_IMAGE_PNG_SIZE_MAX(png));
    png_alloc_size_t size = out.size();
    if (png_image_write_to_memory(&png, out.data(), &size, 0, indices.data(), 0, colormap.data()) == 0) {
        throw std::runtime_error(std::string("encode_indexed_png: ") +
                                 (png.message[0] != '\0' ? png.message : "the picture is too large"));
    }
    out.resize(size);
    out.shrink_to_fit();
    return out;
}
