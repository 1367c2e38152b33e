#include "render/view_picture.h"

#include "model/voxel_animation.h"
#include "model/voxel_model.h"

#include <stdexcept>

namespace {

void require_size(const PixelBuffer& target, int size, const char* what)
{
    if (target.width != size || target.height != size)
        throw std::invalid_argument(what);
}

} // namespace

void draw_view_grid(const PixelBuffer& target, int zoom)
{
    const std::uint32_t line = to_pixel(grid_colour);
    const int step = 8 * zoom;
    auto draw_lines_at = [&](int a) {
        fill_pixels(target, a, 0, a + 1, 512, line); // from (a, 0) to (a, 511)
        fill_pixels(target, 0, a, 512, a + 1, line); // from (0, a) to (511, a)
    };
    for (int a = 256; a > 0; a -= step)
        draw_lines_at(a);
    for (int a = 256; a < 512; a += step)
        draw_lines_at(a);
}

void render_view_picture(const PixelBuffer& target, const ViewState& view, const FrameContent& content)
{
    require_size(target, view_picture_size, "render_view_picture: the picture must be 512 by 512");
    if (view.zoom < 1 || view.zoom > 8)
        throw std::invalid_argument("render_view_picture: zoom must be 1 to 8");
    fill_pixels(target, 0, 0, 512, 512, to_pixel(view.focused ? focused_view_background : view_background));
    if (view.show_grid)
        draw_view_grid(target, view.zoom);
    if (content.model.sections.empty())
        return;
    PixelSurface surface = PixelSurface::for_zoom(target, 256, 256, view.zoom);
    content.model.draw_frame(content.frame, surface, content.animation, view.orientation, content.selected,
                             content.hidden);
}

PixelImage render_view_picture(const ViewState& view, const FrameContent& content)
{
    PixelImage image(view_picture_size, view_picture_size);
    render_view_picture(image.buffer(), view, content);
    return image;
}

void render_browser_picture(const PixelBuffer& target, const VoxelModel& model, const VoxelAnimation& animation,
                            std::uint32_t frame, const Matrix34& orientation)
{
    require_size(target, browser_picture_size, "render_browser_picture: the picture must be 256 by 256");
    fill_pixels(target, 0, 0, 256, 256, to_pixel(view_background));
    PixelSurface surface(target, 128, 128);
    model.draw_frame(frame, surface, animation, orientation);
}

PixelImage render_browser_picture(const VoxelModel& model, const VoxelAnimation& animation, std::uint32_t frame,
                                  const Matrix34& orientation)
{
    PixelImage image(browser_picture_size, browser_picture_size);
    render_browser_picture(image.buffer(), model, animation, frame, orientation);
    return image;
}
