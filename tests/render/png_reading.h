#pragma once

// Reads back the PNG files that the program writes: 8-bit RGB, no interlace, filter type 0 on
// every row, image data in stored deflate blocks. Every checksum is verified with bit-by-bit
// code of its own, so the reader does not share the writer's tables.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace png_reading {

struct RgbPicture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint32_t> pixels; // 0xffRRGGBB, rows back to back
};

inline std::uint32_t slow_crc32(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ ((crc & 1u) != 0 ? 0xedb88320u : 0u);
    }
    return ~crc;
}

inline std::uint32_t big_endian(const std::uint8_t* p)
{
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The picture, or the first thing found wrong.
inline std::optional<RgbPicture> decode(const std::vector<std::uint8_t>& png, std::string& error)
{
    const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (png.size() < 8 || !std::equal(signature, signature + 8, png.begin())) {
        error = "no PNG signature";
        return std::nullopt;
    }
    RgbPicture picture;
    std::vector<std::uint8_t> zlib;
    bool ended = false;
    std::size_t at = 8;
    while (!ended) {
        if (png.size() - at < 12) {
            error = "truncated chunk";
            return std::nullopt;
        }
        const std::uint32_t length = big_endian(&png[at]);
        if (png.size() - at - 12 < length) {
            error = "chunk longer than the file";
            return std::nullopt;
        }
        const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4), png.begin() + static_cast<std::ptrdiff_t>(at + 8));
        const std::uint8_t* data = &png[at + 8];
        if (slow_crc32(&png[at + 4], length + 4) != big_endian(data + length)) {
            error = "bad CRC in " + type;
            return std::nullopt;
        }
        if (type == "IHDR") {
            picture.width = big_endian(data);
            picture.height = big_endian(data + 4);
            if (length != 13 || data[8] != 8 || data[9] != 2 || data[10] != 0 || data[11] != 0 || data[12] != 0) {
                error = "not 8-bit RGB without interlace";
                return std::nullopt;
            }
        } else if (type == "IDAT") {
            zlib.insert(zlib.end(), data, data + length);
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + length;
    }
    if (at != png.size()) {
        error = "bytes after IEND";
        return std::nullopt;
    }
    if (zlib.size() < 6 || zlib[0] != 0x78 || ((zlib[0] << 8) | zlib[1]) % 31 != 0) {
        error = "bad zlib header";
        return std::nullopt;
    }
    std::vector<std::uint8_t> raw;
    std::size_t p = 2;
    bool last = false;
    while (!last) {
        if (zlib.size() - p < 5 || (zlib[p] & 0x06) != 0) {
            error = "not a stored block";
            return std::nullopt;
        }
        last = (zlib[p] & 1) != 0;
        const std::uint32_t len = zlib[p + 1] | (std::uint32_t{zlib[p + 2]} << 8);
        const std::uint32_t nlen = zlib[p + 3] | (std::uint32_t{zlib[p + 4]} << 8);
        if ((len ^ 0xffffu) != nlen || zlib.size() - p - 5 < len) {
            error = "bad stored block length";
            return std::nullopt;
        }
        raw.insert(raw.end(), zlib.begin() + static_cast<std::ptrdiff_t>(p + 5), zlib.begin() + static_cast<std::ptrdiff_t>(p + 5 + len));
        p += 5 + len;
    }
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    if (zlib.size() - p != 4 || big_endian(&zlib[p]) != ((b << 16) | a)) {
        error = "bad Adler-32 or bytes after it";
        return std::nullopt;
    }
    const std::size_t row_bytes = std::size_t{picture.width} * 3 + 1;
    if (raw.size() != row_bytes * picture.height) {
        error = "image data of the wrong size";
        return std::nullopt;
    }
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        const std::uint8_t* row = &raw[y * row_bytes];
        if (row[0] != 0) {
            error = "a row with a filter";
            return std::nullopt;
        }
        for (std::uint32_t x = 0; x < picture.width; ++x)
            picture.pixels.push_back(0xff000000u | (std::uint32_t{row[1 + 3 * x]} << 16) |
                                     (std::uint32_t{row[2 + 3 * x]} << 8) | row[3 + 3 * x]);
    }
    return picture;
}

inline std::vector<std::uint8_t> read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace png_reading
