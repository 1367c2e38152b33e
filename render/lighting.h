#pragma once

#include "model/matrix34.h"
#include "model/palette.h"
#include "render/look.h"

#include <array>
#include <cstdint>
#include <optional>

// How bright each normal index of one section is drawn, in 256ths: 256 leaves a colour as it is.
using ShadeLevels = std::array<std::uint32_t, 256>;

// The brightest level: 32 times a colour saturates every channel but black anyway.
inline constexpr std::uint32_t max_shade_level = 8191;

// The levels of a section whose normals mode is `normals_mode`, drawn with `matrix`; nothing when
// it is drawn flat (lighting off, or a mode without a table). Work per section, not per voxel:
// each normal of the table is turned by the matrix's 3 by 3 block and lit once. Indices beyond
// the table, and normals that the matrix cannot turn into a direction, keep their flat colour.
std::optional<ShadeLevels> shade_levels(std::uint8_t normals_mode, const Matrix34& matrix, const Lighting& lighting);

// One channel at a level: value x level / 256, rounded half up, at most 255.
constexpr std::uint8_t shaded(std::uint8_t value, std::uint32_t level)
{
    const std::uint32_t v = (std::uint32_t{value} * level + 128) >> 8;
    return static_cast<std::uint8_t>(v > 255 ? 255 : v);
}

// A palette lit by a section's levels: the pixel (0xffRRGGBB) of a voxel's colour and normal
// index. All three channels are scaled in one 64-bit product, in lanes of 21 bits that hold
// 255 x max_shade_level + 128 without carrying into the next.
class LitPixels {
public:
    LitPixels(const Palette& palette, const ShadeLevels& levels);

    std::uint32_t operator()(std::uint8_t colour, std::uint8_t normal) const
    {
        const std::uint64_t lanes = spread_[colour] * levels_[normal] + rounding;
        std::uint64_t red = lanes >> 50;
        std::uint64_t green = (lanes >> 29) & 0x1fff;
        std::uint64_t blue = (lanes >> 8) & 0x1fff;
        if (saturates_) {
            red = red > 255 ? 255 : red;
            green = green > 255 ? 255 : green;
            blue = blue > 255 ? 255 : blue;
        }
        return static_cast<std::uint32_t>(0xff000000u | (red << 16) | (green << 8) | blue);
    }

private:
    static constexpr std::uint64_t rounding = (std::uint64_t{128} << 42) | (std::uint64_t{128} << 21) | 128;

    std::array<std::uint64_t, 256> spread_; // red << 42 | green << 21 | blue
    ShadeLevels levels_;
    bool saturates_; // some level above 256, so a channel can pass 255
};
