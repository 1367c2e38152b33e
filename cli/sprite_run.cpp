#include "cli/sprite_run.h"

#include "cli/json_writer.h"
#include "model/voxel_animation.h"
#include "model/voxel_model.h"
#include "render/lighting.h"
#include "render/parallel_jobs.h"

#include <algorithm>

namespace cli {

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
    if (browser) {
        render_browser_picture(target, model, animation, frame, facings.at(facing), look, 1, lit_palettes);
        return;
    }
    ViewState turned = view;
    turned.orientation = facings.at(facing);
    render_view_picture(target, turned, {model, animation, frame, selected, hidden}, look, lit_palettes);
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
    return to_pixel(!browser && view.focused ? focused_view_background : view_background);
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

std::vector<TrimmedPicture> trimmed_pictures(const RunPictures& run, std::span<const std::uint32_t> frames)
{
    const std::size_t facings = run.facings.size();
    std::vector<TrimmedPicture> pictures(frames.size() * facings);
    const std::uint32_t background = run.background();
    const CanvasSize size = run.canvas();
    // Each thread draws into a canvas of its own, so that a picture costs no new memory.
    const unsigned threads = threads_for(pictures.size());
    std::vector<PixelImage> canvases(threads, PixelImage(size.width, size.height));
    std::vector<LitPaletteStore> lit_palettes(threads);
    run_jobs(pictures.size(), threads, [&](std::size_t i, unsigned slot) {
        PixelImage& canvas = canvases[slot];
        run.draw(canvas.buffer(), frames[i / facings], i % facings, &lit_palettes[slot]);
        pictures[i] = trimmed(canvas, background);
    });
    return pictures;
}

std::string sheet_json(const SheetLayout& layout, const std::string& image)
{
    std::string json = "{\"image\": " + json_string(image) + ", \"cell_width\": " + std::to_string(layout.cell_width) +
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

SheetOutcome make_sheet(const RunPictures& run, std::vector<std::uint32_t> frames, bool crop)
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
    if (crop) {
        pictures = trimmed_pictures(run, layout.frames);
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
    const std::size_t cells = layout.frames.size() * columns;
    const std::uint32_t background = run.background();
    // Cells do not overlap: each is written by one job, whole pictures drawn straight into theirs.
    const unsigned threads = threads_for(cells);
    std::vector<LitPaletteStore> lit_palettes(crop ? 0 : threads);
    run_jobs(cells, threads, [&](std::size_t i, unsigned slot) {
        const auto row = static_cast<int>(i / columns);
        const auto column = static_cast<int>(i % columns);
        const PixelBuffer cell{sheet.row(row * layout.cell_height) + column * layout.cell_width, layout.cell_width,
                               layout.cell_height, sheet.stride};
        if (crop)
            place(pictures[i], common, background, cell);
        else
            run.draw(cell, layout.frames[static_cast<std::size_t>(row)], i % columns, &lit_palettes[slot]);
    });
    return outcome;
}

} // namespace cli
