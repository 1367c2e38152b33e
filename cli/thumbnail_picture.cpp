// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "cli/thumbnail_picture.h"

#include "model/palette.h"
#include "model/voxel_animation.h"
#include "model/voxel_model.h"
#include "render/look.h"
#include "render/model_bounds.h"
#include "render/view_orientation.h"
#include "render/view_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace cli {
namespace {

// The widest picture drawn before scaling: bounds wider than this at the smallest zoom (8192
// units, far beyond any unit of the games) are refused rather than drawn into hundreds of MB.
constexpr int max_drawn_side = 2048;

// The old pixels one new pixel covers along an axis, and the share of each.
struct Taps {
    int first = 0;
    std::vector<float> weights;
};

// New pixel i of `to` covers old pixels [i x from / to, (i + 1) x from / to) of `from`.
std::vector<Taps> taps_for(int from, int to)
{
    std::vector<Taps> all(static_cast<std::size_t>(to));
    const double step = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        const double start = i * step;
        const double end = std::min<double>(from, (i + 1) * step);
        Taps& taps = all[static_cast<std::size_t>(i)];
        taps.first = std::min(from - 1, static_cast<int>(start));
        for (int j = taps.first; j < from && j < end; ++j) {
            const double covered = std::min<double>(j + 1, end) - std::max<double>(j, start);
            taps.weights.push_back(static_cast<float>(covered / step));
        }
    }
    return all;
}

// Premultiplied red, green, blue and alpha, each 0 to 255.
using Channels = std::array<float, 4>;

Channels premultiplied(std::uint32_t pixel)
{
    const float alpha = static_cast<float>(pixel >> 24);
    const float scale = alpha / 255.0f;
    return {static_cast<float>((pixel >> 16) & 0xff) * scale, static_cast<float>((pixel >> 8) & 0xff) * scale,
            static_cast<float>(pixel & 0xff) * scale, alpha};
}

std::uint32_t straight_pixel(const Channels& c)
{
    const float alpha = std::clamp(c[3], 0.0f, 255.0f);
    const auto a = static_cast<std::uint32_t>(std::lround(alpha));
    if (a == 0)
        return 0;
    auto channel = [alpha](float premultiplied) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(premultiplied * 255.0f / alpha, 0.0f, 255.0f)));
    };
    return (a << 24) | (channel(c[0]) << 16) | (channel(c[1]) << 8) | channel(c[2]);
}

// The picture's size scaled by one factor so that its longer side is `size`.
CanvasSize fitted_size(int width, int height, int size)
{
    auto shorter = [size](std::int64_t side, std::int64_t longer) {
        return static_cast<int>(std::max<std::int64_t>(1, (2 * side * size + longer) / (2 * longer)));
    };
    if (width >= height)
        return {size, shorter(height, width)};
    return {shorter(width, height), size};
}

// Where the squares of a box lie on a canvas of `zoom`, in pixels from the logical origin.
struct Extent {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
};

Extent extent_at(const LogicalBox& box, Zoom zoom)
{
    const PixelSurface mapping({}, 0, 0, zoom.pixels(), zoom.units());
    const std::int64_t left = mapping.edge(box.left);
    const std::int64_t top = mapping.edge(box.top);
    return {left, top, mapping.square_end(box.right - 2) - left, mapping.square_end(box.bottom - 2) - top};
}

} // namespace

PixelImage scaled_to_square(const PixelImage& picture, int size)
{
    if (picture.width() < 1 || picture.height() < 1 || size < 1)
        throw std::invalid_argument("scaled_to_square: needs a picture with pixels and a size of at least 1");
    const CanvasSize scaled = fitted_size(picture.width(), picture.height(), size);
    const std::vector<Taps> across = taps_for(picture.width(), scaled.width);
    const std::vector<Taps> down = taps_for(picture.height(), scaled.height);

    // Across each old row first, then down each new column.
    std::vector<Channels> rows(static_cast<std::size_t>(scaled.width) * picture.height());
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < scaled.width; ++x) {
            const Taps& taps = across[static_cast<std::size_t>(x)];
            Channels sum{};
            for (std::size_t k = 0; k < taps.weights.size(); ++k) {
                const Channels old = premultiplied(picture.pixel(taps.first + static_cast<int>(k), y));
                for (int c = 0; c < 4; ++c)
                    sum[c] += old[c] * taps.weights[k];
            }
            rows[static_cast<std::size_t>(y) * scaled.width + x] = sum;
        }
    }

    PixelImage square(size, size, 0x00000000u);
    const PixelBuffer target = square.buffer();
    const int left = (size - scaled.width) / 2;
    const int top = (size - scaled.height) / 2;
    for (int y = 0; y < scaled.height; ++y) {
        const Taps& taps = down[static_cast<std::size_t>(y)];
        std::uint32_t* out = target.row(top + y) + left;
        for (int x = 0; x < scaled.width; ++x) {
            Channels sum{};
            for (std::size_t k = 0; k < taps.weights.size(); ++k) {
                const Channels& old = rows[(taps.first + k) * scaled.width + x];
                for (int c = 0; c < 4; ++c)
                    sum[c] += old[c] * taps.weights[k];
            }
            out[x] = straight_pixel(sum);
        }
    }
    return square;
}

ThumbnailFrame draw_thumbnail_frame(const VoxelModel& model, const VoxelAnimation& animation, int size,
                                    const std::optional<Palette>& colourless_palette, Lighting lighting)
{
    const Matrix34 camera = orientation_of(ViewDirection::game);
    const LogicalBox box = frame_bounds(model, animation, 0, camera);
    if (box.empty())
        return {std::nullopt, 1, "has nothing to draw in its first frame, so there is no thumbnail"};

    std::optional<Zoom> chosen;
    Extent extent;
    for (const Zoom zoom : zoom_steps) {
        const Extent at = extent_at(box, zoom);
        if (at.width > max_drawn_side || at.height > max_drawn_side)
            break;
        chosen = zoom;
        extent = at;
        if (at.width >= size || at.height >= size)
            break;
    }
    if (!chosen) {
        return {std::nullopt, 1, "is too large for a thumbnail: its first frame spans " +
                                     std::to_string(box.right - box.left) + " by " +
                                     std::to_string(box.bottom - box.top) + " units"};
    }

    Look look;
    if (is_all_zero(model.palette))
        look.palette = colourless_palette.value_or(preview_palette());
    look.lighting = std::move(lighting);
    look.lighting.on = true;
    look.transparent = true;
    // A canvas just the size of the frame's squares: the origin goes where their corner lands on pixel (0, 0).
    const CanvasSize canvas{static_cast<int>(extent.width), static_cast<int>(extent.height)};
    look.canvas = canvas;
    look.pan_x = static_cast<int>(-extent.left - canvas.width / 2);
    look.pan_y = static_cast<int>(-extent.top - canvas.height / 2);
    return {render_browser_picture(model, animation, 0, camera, look, *chosen), *chosen, {}};
}

Thumbnail draw_thumbnail(const VoxelModel& model, const VoxelAnimation& animation, int size,
                         const std::optional<Palette>& colourless_palette, Lighting lighting)
{
    const ThumbnailFrame drawn = draw_thumbnail_frame(model, animation, size, colourless_palette, std::move(lighting));
    if (!drawn.picture)
        return {std::nullopt, drawn.problem};
    return {scaled_to_square(*drawn.picture, size), {}};
}

} // namespace cli
