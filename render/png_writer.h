#pragma once

#include "render/pixel_surface.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// A PNG file of 8-bit RGB pixels from a picture of 0xffRRGGBB pixels. The image data is
// stored uncompressed (deflate's stored blocks): plain, and correct for every reader.
std::vector<std::uint8_t> encode_png(const PixelImage& image);

// Checksums of the PNG and zlib containers.
std::uint32_t crc32_of(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);
std::uint32_t adler32_of(std::span<const std::uint8_t> bytes, std::uint32_t adler = 1);
