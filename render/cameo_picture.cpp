// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "render/cameo_picture.h"

#include "render/indexed_picture.h"
#include "render/model_bounds.h"
#include "render/pixel_surface.h"

namespace {

// Whether the squares of `box` lie wholly on `size` at `framing`, as the drawing maps them.
bool holds(const LogicalBox& box, const Framing& framing, CanvasSize size)
{
    const PixelSurface mapping({}, 0, 0, framing.zoom.pixels(), framing.zoom.units());
    const std::int64_t origin_x = size.width / 2 + framing.pan_x;
    const std::int64_t origin_y = size.height / 2 + framing.pan_y;
    return origin_x + mapping.edge(box.left) >= 0 && origin_y + mapping.edge(box.top) >= 0 &&
           origin_x + mapping.square_end(box.right - 2) <= size.width &&
           origin_y + mapping.square_end(box.bottom - 2) <= size.height;
}

} // namespace

CanvasSize cameo_size(CameoGame game)
{
    return game == CameoGame::red_alert_2 ? CanvasSize{60, 48} : CanvasSize{64, 48};
}

std::uint8_t cameo_background_index(const Palette& palette)
{
    const auto luma = [&palette](std::size_t i) {
        const Rgb& c = palette[i];
        return 299 * c.red + 587 * c.green + 114 * c.blue;
    };
    std::size_t darkest = 1;
    for (std::size_t i = 2; i < palette.entries.size(); ++i)
        if (luma(i) < luma(darkest))
            darkest = i;
    return static_cast<std::uint8_t>(darkest);
}

FittedCameo fit_cameo(RunPictures run, std::uint32_t frame, CanvasSize size)
{
    const LogicalBox box = frame_bounds(run.parts_at(frame), run.facings.front());
    if (box.empty())
        return {FittedCameo::Result::nothing_drawn, std::move(run)};
    const Framing framing = fit(box, size);
    run.browser = false; // only a view's picture zooms
    run.view.zoom = framing.zoom;
    run.look.canvas = size;
    run.look.pan_x = framing.pan_x;
    run.look.pan_y = framing.pan_y;
    if (!run.look.transparent) {
        const Palette palette = run.indexed ? *run.indexed : palette_in_use(run.parts.front().model, run.look);
        const std::uint8_t index = cameo_background_index(palette);
        run.look.background = run.indexed ? index_palette()[index] : palette[index];
    }
    const auto result = holds(box, framing, size) ? FittedCameo::Result::fitted : FittedCameo::Result::cut;
    return {result, std::move(run)};
}
