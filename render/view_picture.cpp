// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "render/view_picture.h"

#include "model/voxel_animation.h"
#include "model/voxel_model.h"
#include "render/unit_drawing.h"

#include <algorithm>
#include <stdexcept>

namespace {

void require_size(const PixelBuffer& target, CanvasSize size, const char* what)
{
    if (target.width != size.width || target.height != size.height)
        throw std::invalid_argument(what);
}

std::uint32_t background_pixel(const Look& look, Rgb colour)
{
    return look.transparent ? 0x00000000u : to_pixel(look.background.value_or(colour));
}

// The pixel of the logical origin: the canvas centre moved by the pan.
std::int64_t origin_of(int side, int pan) { return std::int64_t{side / 2} + pan; }

// The first position at or after 1 that lies a whole number of steps from `origin`.
std::int64_t first_line(std::int64_t origin, int step)
{
    std::int64_t first = origin % step;
    if (first < 1)
        first += step;
    return first;
}

} // namespace

CanvasSize canvas_size(const Look& look, CanvasSize fallback)
{
    const CanvasSize size = look.canvas.value_or(fallback);
    if (size.width < 1 || size.height < 1 || size.width > max_canvas_side || size.height > max_canvas_side)
        throw std::invalid_argument("a picture must be 1 to 16384 pixels wide and high");
    return size;
}

void draw_view_grid(const PixelBuffer& target, Zoom zoom, std::int64_t origin_x, std::int64_t origin_y)
{
    const std::uint32_t line = to_pixel(grid_colour);
    const int step = zoom.grid_step();
    for (std::int64_t x = first_line(origin_x, step); x < target.width; x += step)
        fill_pixels(target, x, 0, x + 1, target.height, line);
    for (std::int64_t y = first_line(origin_y, step); y < target.height; y += step)
        fill_pixels(target, 0, y, target.width, y + 1, line);
}

void draw_view_grid(const PixelBuffer& target, Zoom zoom)
{
    draw_view_grid(target, zoom, target.width / 2, target.height / 2);
}

void render_view_picture(const PixelBuffer& target, const ViewState& view, const FrameContent& content,
                         const Look& look, LitPaletteStore* lit_palettes)
{
    const DrawnPart part{content.model, content.animation, content.frame, std::nullopt, content.selected, content.hidden};
    render_view_picture(target, view, {&part, 1}, look, lit_palettes);
}

void render_view_picture(const PixelBuffer& target, const ViewState& view, std::span<const DrawnPart> parts,
                         const Look& look, LitPaletteStore* lit_palettes)
{
    const CanvasSize size = canvas_size(look, {view_picture_size, view_picture_size});
    require_size(target, size, "render_view_picture: the target must have the picture's size");
    const std::int64_t origin_x = origin_of(size.width, look.pan_x);
    const std::int64_t origin_y = origin_of(size.height, look.pan_y);
    fill_pixels(target, 0, 0, size.width, size.height,
                background_pixel(look, view.focused ? focused_view_background : view_background));
    if (view.show_grid)
        draw_view_grid(target, view.zoom, origin_x, origin_y);
    if (std::all_of(parts.begin(), parts.end(), [](const DrawnPart& part) { return part.model.sections.empty(); }))
        return;
    PixelSurface surface = PixelSurface::for_zoom(target, origin_x, origin_y, view.zoom);
    draw_parts(parts, surface, view.orientation, look, lit_palettes);
}

PixelImage render_view_picture(const ViewState& view, const FrameContent& content, const Look& look)
{
    const CanvasSize size = canvas_size(look, {view_picture_size, view_picture_size});
    PixelImage image(size.width, size.height);
    render_view_picture(image.buffer(), view, content, look);
    return image;
}

PixelImage render_view_picture(const ViewState& view, std::span<const DrawnPart> parts, const Look& look)
{
    const CanvasSize size = canvas_size(look, {view_picture_size, view_picture_size});
    PixelImage image(size.width, size.height);
    render_view_picture(image.buffer(), view, parts, look);
    return image;
}

void render_browser_picture(const PixelBuffer& target, const VoxelModel& model, const VoxelAnimation& animation,
                            std::uint32_t frame, const Matrix34& orientation, const Look& look, Zoom zoom,
                            LitPaletteStore* lit_palettes)
{
    const DrawnPart part{model, animation, frame, std::nullopt, {}, {}};
    render_browser_picture(target, {&part, 1}, orientation, look, zoom, lit_palettes);
}

void render_browser_picture(const PixelBuffer& target, std::span<const DrawnPart> parts, const Matrix34& orientation,
                            const Look& look, Zoom zoom, LitPaletteStore* lit_palettes)
{
    const CanvasSize size = canvas_size(look, {browser_picture_size, browser_picture_size});
    require_size(target, size, "render_browser_picture: the target must have the picture's size");
    fill_pixels(target, 0, 0, size.width, size.height, background_pixel(look, view_background));
    PixelSurface surface = PixelSurface::for_zoom(target, origin_of(size.width, look.pan_x),
                                                  origin_of(size.height, look.pan_y), zoom);
    // The browser shows every section in the ordinary palette.
    std::vector<DrawnPart> plain(parts.begin(), parts.end());
    for (DrawnPart& part : plain)
        part.selected = part.hidden = {};
    draw_parts(plain, surface, orientation, look, lit_palettes);
}

PixelImage render_browser_picture(const VoxelModel& model, const VoxelAnimation& animation, std::uint32_t frame,
                                  const Matrix34& orientation, const Look& look, Zoom zoom)
{
    const CanvasSize size = canvas_size(look, {browser_picture_size, browser_picture_size});
    PixelImage image(size.width, size.height);
    render_browser_picture(image.buffer(), model, animation, frame, orientation, look, zoom);
    return image;
}

PixelImage render_browser_picture(std::span<const DrawnPart> parts, const Matrix34& orientation, const Look& look,
                                  Zoom zoom)
{
    const CanvasSize size = canvas_size(look, {browser_picture_size, browser_picture_size});
    PixelImage image(size.width, size.height);
    render_browser_picture(image.buffer(), parts, orientation, look, zoom);
    return image;
}
