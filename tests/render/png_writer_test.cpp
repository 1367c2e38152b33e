#include "render/png_writer.h"
#include "tests/render/png_reading.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

std::span<const std::uint8_t> bytes_of(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(PngWriter, ChecksumsMatchTheirPublishedCheckValues)
{
    EXPECT_EQ(crc32_of(bytes_of("123456789")), 0xcbf43926u);
    EXPECT_EQ(crc32_of(bytes_of("IEND")), 0xae426082u); // the CRC every PNG ends with
    EXPECT_EQ(adler32_of(bytes_of("Wikipedia")), 0x11e60398u);
    EXPECT_EQ(adler32_of({}), 1u);
}

TEST(PngWriter, EncodedPicturesDecodeToTheSamePixels)
{
    // 1 x 1, and 200 x 120 whose 72,120 bytes of rows need two stored blocks.
    for (auto [width, height] : {std::pair{1, 1}, {200, 120}}) {
        PixelImage image(width, height);
        PixelBuffer buffer = image.buffer();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                buffer.row(y)[x] = to_pixel({static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                             static_cast<std::uint8_t>(x * 7 + y * 13)});
        std::string error;
        const auto decoded = png_reading::decode(encode_png(image), error);
        ASSERT_TRUE(decoded) << width << " x " << height << ": " << error;
        EXPECT_EQ(decoded->width, static_cast<std::uint32_t>(width));
        EXPECT_EQ(decoded->height, static_cast<std::uint32_t>(height));
        EXPECT_EQ(decoded->pixels, image.pixels());
    }
}

} // namespace
