#pragma once

#include "model/matrix34.h"
#include "model/palette.h"
#include "render/pixel_surface.h"

#include <cstdint>
#include <span>

class VoxelAnimation;
class VoxelModel;

inline constexpr int view_picture_size = 512;
inline constexpr int browser_picture_size = 256;

inline constexpr Rgb view_background{0, 0, 64};
inline constexpr Rgb focused_view_background{0, 0, 96};
inline constexpr Rgb grid_colour{64, 64, 196};

// What a view's picture depends on besides the document.
struct ViewState {
    Matrix34 orientation = Matrix34::identity();
    int zoom = 4; // 1 to 8
    bool show_grid = false;
    bool focused = false;
};

// What a view's picture shows of the document.
struct FrameContent {
    const VoxelModel& model;
    const VoxelAnimation& animation;
    std::uint32_t frame;
    std::span<const std::uint8_t> selected;
    std::span<const std::uint8_t> hidden;
};

// The whole 512 by 512 picture of a view: background, grid if shown, then the frame with
// hidden sections left out and selected ones highlighted, the logical origin on pixel (256, 256).
// `target` must be 512 by 512.
void render_view_picture(const PixelBuffer& target, const ViewState& view, const FrameContent& content);
PixelImage render_view_picture(const ViewState& view, const FrameContent& content);

// The grid alone: lines every 8 x zoom pixels out from the centre lines, inside 1..511.
void draw_view_grid(const PixelBuffer& target, int zoom);

// The animation browser's 256 by 256 picture: background, then every section of the frame
// in the ordinary palette, the logical origin on pixel (128, 128), one pixel per unit.
void render_browser_picture(const PixelBuffer& target, const VoxelModel& model, const VoxelAnimation& animation,
                            std::uint32_t frame, const Matrix34& orientation);
PixelImage render_browser_picture(const VoxelModel& model, const VoxelAnimation& animation, std::uint32_t frame,
                                  const Matrix34& orientation);
