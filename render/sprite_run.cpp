// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "render/sprite_run.h"

#include "model/json_text.h"
#include "model/voxel_animation.h"
#include "model/voxel_model.h"
#include "render/indexed_picture.h"
#include "render/lighting.h"
#include "render/model_bounds.h"
#include "model/parallel_jobs.h"

#include <algorithm>
#include <atomic>

namespace {

// Pixels a picture covers, from the model's origin: columns left to right - 1, rows top to bottom - 1.
struct PixelExtent {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;
};

// Where the squares of `box` land in pixels at `zoom`, as the drawing maps them; none for an empty box.
std::optional<PixelExtent> pixel_extent(const LogicalBox& box, Zoom zoom)
{
    if (box.empty())
        return std::nullopt;
    const PixelSurface mapping({}, 0, 0, zoom.pixels(), zoom.units());
    return PixelExtent{mapping.edge(box.left), mapping.edge(box.top), mapping.square_end(box.right - 2),
                       mapping.square_end(box.bottom - 2)};
}

// Whether a side of `side` pixels, the origin at side div 2, holds from `low` to `high` - 1.
bool holds(std::int64_t side, std::int64_t low, std::int64_t high)
{
    return side / 2 + low >= 0 && side / 2 + high <= side;
}

// The smallest side from `usual` up that holds from `low` to `high` - 1, at most max_canvas_side.
int grown_side(int usual, std::int64_t low, std::int64_t high)
{
    if (holds(usual, low, high))
        return usual;
    // An even side puts as many pixels right of the origin as left of it; one less may still do.
    std::int64_t side = std::max<std::int64_t>(usual, 2 * std::max(-low, high));
    while (side > usual && holds(side - 1, low, high))
        --side;
    return static_cast<int>(std::min<std::int64_t>(side, max_canvas_side));
}

} // namespace

PixelImage RunPictures::draw(std::uint32_t frame, std::size_t facing, LitPaletteStore* lit_palettes) const
{
    const CanvasSize size = canvas();
    PixelImage picture(size.width, size.height);
    draw(picture.buffer(), frame, facing, lit_palettes);
    return picture;
}

void RunPictures::draw(const PixelBuffer& target, std::uint32_t frame, std::size_t facing,
                       LitPaletteStore* lit_palettes) const
{
    const std::vector<DrawnPart> drawn = parts_at(frame);
    if (browser) {
        render_browser_picture(target, drawn, facings.at(facing), look, 1, lit_palettes);
        return;
    }
    ViewState turned = view;
    turned.orientation = facings.at(facing);
    render_view_picture(target, turned, drawn, look, lit_palettes);
}

std::vector<DrawnPart> RunPictures::parts_at(std::uint32_t frame) const
{
    std::vector<DrawnPart> drawn(parts.begin(), parts.end());
    for (DrawnPart& part : drawn)
        part.frame = frame;
    return drawn;
}

std::uint32_t RunPictures::frame_count() const
{
    std::uint32_t most = 0;
    for (const DrawnPart& part : parts)
        most = std::max(most, part.animation.frame_count);
    return most;
}

RunPictures indexed_run(RunPictures run)
{
    run.indexed = run.parts.empty() ? run.look.palette.value_or(Palette{})
                                    : palette_in_use(run.parts.front().model, run.look);
    run.look = index_look(run.look);
    return run;
}


CanvasSize RunPictures::canvas() const
{
    const int side = browser ? browser_picture_size : view_picture_size;
    return canvas_size(look, {side, side});
}

std::uint32_t RunPictures::background() const
{
    if (look.transparent)
        return 0x00000000u;
    return to_pixel(look.background.value_or(!browser && view.focused ? focused_view_background : view_background));
}

RunCanvas fit_canvas(const RunPictures& run, std::span<const std::uint32_t> frames)
{
    const std::size_t facings = run.facings.size();
    std::vector<std::optional<PixelExtent>> extents(frames.size() * facings);
    const Zoom zoom = run.browser ? Zoom(1) : run.view.zoom;
    run_jobs(extents.size(), threads_for(extents.size()), [&](std::size_t i, unsigned) {
        std::vector<DrawnPart> parts = run.parts_at(frames[i / facings]);
        // The browser's picture shows hidden sections, as its drawing does.
        if (run.browser)
            for (DrawnPart& part : parts)
                part.hidden = {};
        extents[i] = pixel_extent(frame_bounds(parts, run.facings.at(i % facings)), zoom);
    });

    RunCanvas canvas{run.canvas(), {}};
    if (!run.look.canvas) {
        PixelExtent all{0, 0, 0, 0};
        for (const std::optional<PixelExtent>& extent : extents) {
            if (!extent)
                continue;
            all = {std::min(all.left, extent->left), std::min(all.top, extent->top),
                   std::max(all.right, extent->right), std::max(all.bottom, extent->bottom)};
        }
        canvas.size = {grown_side(canvas.size.width, all.left, all.right),
                       grown_side(canvas.size.height, all.top, all.bottom)};
    }
    const std::int64_t origin_x = std::int64_t{canvas.size.width / 2} + run.look.pan_x;
    const std::int64_t origin_y = std::int64_t{canvas.size.height / 2} + run.look.pan_y;
    for (std::size_t i = 0; i < extents.size(); ++i) {
        const std::optional<PixelExtent>& e = extents[i];
        if (e && (origin_x + e->left < 0 || origin_y + e->top < 0 || origin_x + e->right > canvas.size.width ||
                  origin_y + e->bottom > canvas.size.height))
            canvas.cut.push_back({frames[i / facings], i % facings});
    }
    return canvas;
}

TrimmedPicture trimmed(const PixelImage& picture, std::uint32_t background)
{
    const PixelRect rect = drawn_rect(picture, background);
    if (rect.empty())
        return {};
    return {rect, cropped(picture, rect)};
}

PixelRect common_rect(std::span<const TrimmedPicture> pictures)
{
    PixelRect common;
    for (const TrimmedPicture& picture : pictures)
        common = united(common, picture.rect);
    return common;
}

void place(const TrimmedPicture& picture, const PixelRect& rect, std::uint32_t background, const PixelBuffer& target)
{
    fill_pixels(target, 0, 0, target.width, target.height, background);
    if (picture.rect.empty())
        return;
    // The part lies wholly inside the common rectangle it was united into.
    const int dx = picture.rect.x - rect.x;
    const int dy = picture.rect.y - rect.y;
    for (int y = 0; y < picture.rect.height; ++y) {
        const std::uint32_t* from = picture.part.pixels().data() + static_cast<std::size_t>(y) * picture.rect.width;
        std::copy(from, from + picture.rect.width, target.row(dy + y) + dx);
    }
}

std::vector<TrimmedPicture> trimmed_pictures(const RunPictures& run, std::span<const std::uint32_t> frames,
                                             const RunProgress& progress)
{
    const std::size_t facings = run.facings.size();
    std::vector<TrimmedPicture> pictures(frames.size() * facings);
    const std::uint32_t background = run.background();
    const CanvasSize size = run.canvas();
    // Each thread draws into a canvas of its own, so that a picture costs no new memory; together
    // they take at most what one sheet may.
    const std::uint64_t canvas_pixels = std::uint64_t(size.width) * std::uint64_t(size.height);
    const auto affordable = static_cast<unsigned>(std::max<std::uint64_t>(1, max_sheet_pixels / canvas_pixels));
    const unsigned threads = std::min(threads_for(pictures.size()), affordable);
    std::vector<PixelImage> canvases(threads, PixelImage(size.width, size.height));
    std::vector<LitPaletteStore> lit_palettes(threads);
    std::atomic<std::size_t> done{0};
    run_jobs(pictures.size(), threads, [&](std::size_t i, unsigned slot) {
        if (progress.stopped())
            return;
        PixelImage& canvas = canvases[slot];
        run.draw(canvas.buffer(), frames[i / facings], i % facings, &lit_palettes[slot]);
        pictures[i] = trimmed(canvas, background);
        progress.tell(++done, pictures.size());
    });
    if (progress.stopped())
        return {};
    return pictures;
}

std::string sheet_json(const SheetLayout& layout, const std::string& image)
{
    std::string json = "{\"image\": " + json_string(valid_utf8(image)) + ", \"cell_width\": " + std::to_string(layout.cell_width) +
                       ", \"cell_height\": " + std::to_string(layout.cell_height) +
                       ", \"columns\": " + std::to_string(layout.columns) +
                       ", \"rows\": " + std::to_string(layout.frames.size()) +
                       ", \"origin_x\": " + std::to_string(layout.origin_x) +
                       ", \"origin_y\": " + std::to_string(layout.origin_y) + ", \"cells\": [";
    const char* separator = "\n  ";
    for (std::size_t row = 0; row < layout.frames.size(); ++row) {
        for (int column = 0; column < layout.columns; ++column) {
            json += separator;
            json += "{\"x\": " + std::to_string(std::int64_t{column} * layout.cell_width) +
                    ", \"y\": " + std::to_string(static_cast<std::int64_t>(row) * layout.cell_height) +
                    ", \"frame\": " + std::to_string(layout.frames[row]) + ", \"facing\": " + std::to_string(column) +
                    "}";
            separator = ",\n  ";
        }
    }
    return json + "\n]}\n";
}

SheetOutcome make_sheet(const RunPictures& run, std::vector<std::uint32_t> frames, bool crop,
                        const RunProgress& progress)
{
    SheetOutcome outcome;
    SheetLayout& layout = outcome.layout;
    const CanvasSize canvas = run.canvas();
    layout.columns = static_cast<int>(run.facings.size());
    layout.frames = std::move(frames);
    layout.cell_width = canvas.width;
    layout.cell_height = canvas.height;
    layout.origin_x = std::int64_t{canvas.width / 2} + run.look.pan_x;
    layout.origin_y = std::int64_t{canvas.height / 2} + run.look.pan_y;

    std::vector<TrimmedPicture> pictures;
    PixelRect common{0, 0, canvas.width, canvas.height};
    const std::size_t cells = layout.frames.size() * run.facings.size();
    const std::size_t steps = crop ? 2 * cells : cells;
    if (crop) {
        RunProgress trimming{{}, progress.cancelled};
        if (progress.report)
            trimming.report = [&](std::size_t done, std::size_t) { progress.tell(done, steps); };
        pictures = trimmed_pictures(run, layout.frames, trimming);
        if (progress.stopped()) {
            outcome.result = SheetOutcome::Result::cancelled;
            return outcome;
        }
        common = common_rect(pictures);
        if (common.empty()) {
            outcome.result = SheetOutcome::Result::nothing_drawn;
            return outcome;
        }
        layout.cell_width = common.width;
        layout.cell_height = common.height;
        layout.origin_x -= common.x;
        layout.origin_y -= common.y;
    }
    if (layout.pixel_count() > max_sheet_pixels) {
        outcome.result = SheetOutcome::Result::too_large;
        return outcome;
    }

    outcome.image = PixelImage(layout.cell_width * layout.columns,
                               layout.cell_height * static_cast<int>(layout.frames.size()));
    const PixelBuffer sheet = outcome.image.buffer();
    const auto columns = static_cast<std::size_t>(layout.columns);
    const std::uint32_t background = run.background();
    // Cells do not overlap: each is written by one job, whole pictures drawn straight into theirs.
    const unsigned threads = threads_for(cells);
    std::vector<LitPaletteStore> lit_palettes(crop ? 0 : threads);
    std::atomic<std::size_t> done{crop ? cells : 0};
    run_jobs(cells, threads, [&](std::size_t i, unsigned slot) {
        if (progress.stopped())
            return;
        const auto row = static_cast<int>(i / columns);
        const auto column = static_cast<int>(i % columns);
        const PixelBuffer cell{sheet.row(row * layout.cell_height) + column * layout.cell_width, layout.cell_width,
                               layout.cell_height, sheet.stride};
        if (crop)
            place(pictures[i], common, background, cell);
        else
            run.draw(cell, layout.frames[static_cast<std::size_t>(row)], i % columns, &lit_palettes[slot]);
        progress.tell(++done, steps);
    });
    if (progress.stopped()) {
        outcome.result = SheetOutcome::Result::cancelled;
        outcome.image = PixelImage(1, 1);
    }
    return outcome;
}
