#include "cli/sprite_run.h"

#include "cli/json_writer.h"
#include "model/voxel_animation.h"
#include "model/voxel_model.h"

#include <algorithm>

namespace cli {

PixelImage RunPictures::draw(std::uint32_t frame, std::size_t facing) const
{
    if (browser)
        return render_browser_picture(model, animation, frame, facings.at(facing), look);
    ViewState turned = view;
    turned.orientation = facings.at(facing);
    return render_view_picture(turned, {model, animation, frame, selected, hidden}, look);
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
    std::vector<TrimmedPicture> pictures;
    pictures.reserve(frames.size() * run.facings.size());
    const std::uint32_t background = run.background();
    for (std::uint32_t frame : frames)
        for (std::size_t facing = 0; facing < run.facings.size(); ++facing)
            pictures.push_back(trimmed(run.draw(frame, facing), background));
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
    for (std::size_t row = 0; row < layout.frames.size(); ++row) {
        for (int column = 0; column < layout.columns; ++column) {
            const PixelBuffer cell{sheet.row(static_cast<int>(row) * layout.cell_height) + column * layout.cell_width,
                                   layout.cell_width, layout.cell_height, sheet.stride};
            if (crop) {
                place(pictures[row * static_cast<std::size_t>(layout.columns) + static_cast<std::size_t>(column)],
                      common, run.background(), cell);
            } else {
                const PixelImage picture = run.draw(layout.frames[row], static_cast<std::size_t>(column));
                for (int y = 0; y < cell.height; ++y)
                    std::copy_n(picture.pixels().data() + static_cast<std::size_t>(y) * cell.width, cell.width,
                                cell.row(y));
            }
        }
    }
    return outcome;
}

} // namespace cli
