// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "model/palette.h"

#include "render/look.h"
#include "render/pixel_surface.h"
#include "render/zoom.h"

#include <optional>
#include <string>

class VoxelAnimation;
class VoxelModel;

// The small picture a file manager shows for an animation or a model.
namespace cli {

inline constexpr int min_thumbnail_size = 16;
inline constexpr int max_thumbnail_size = 1024;

// `picture` scaled by one factor, up or down, until it touches two opposite sides of a `size` by
// `size` square, and centred there on transparent pixels. Each new pixel is the average of the
// old pixels it covers, weighted by the area they cover and by their alpha, so edges blend rather
// than jump. Throws std::invalid_argument for a picture without pixels or a size below 1.
PixelImage scaled_to_square(const PixelImage& picture, int size);

// A thumbnail, or why there is none (worded to follow the file's name and a colon).
struct Thumbnail {
    std::optional<PixelImage> picture;
    std::string problem;
};

// The frame a thumbnail scales: drawn at `zoom` on a canvas just the size of the frame's bounds.
struct ThumbnailFrame {
    std::optional<PixelImage> picture;
    Zoom zoom = 1;
    std::string problem;
};

// Frame 0 seen by the games' camera at facing 0, lit by its normals (or through the games' tables
// when `lighting` carries them, from its direction), on a transparent background. The model's own
// palette is used unless it is all black, in which case `colourless_palette` is, or else the
// preview palette. The frame is drawn at the smallest zoom at which its bounds reach `size` pixels
// across either way (or zoom 8); `lighting` is always on.
ThumbnailFrame draw_thumbnail_frame(const VoxelModel& model, const VoxelAnimation& animation, int size,
                                    const std::optional<Palette>& colourless_palette = std::nullopt,
                                    Lighting lighting = {});

// That frame fitted to `size` by `size` pixels.
Thumbnail draw_thumbnail(const VoxelModel& model, const VoxelAnimation& animation, int size,
                         const std::optional<Palette>& colourless_palette = std::nullopt, Lighting lighting = {});

} // namespace cli
