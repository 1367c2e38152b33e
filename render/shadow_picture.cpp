// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "render/shadow_picture.h"

#include "model/voxel_model.h"
#include "render/indexed_picture.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

namespace {

// The most steps a shadow's streak is drawn in: enough for the lowest light that casts one (at 1
// degree a cell of one unit throws a streak 57 units long).
constexpr int most_streak_steps = 64;

// The longest side of any cell of the parts' sections, in the units of the voxel bounds.
float tallest_cell(std::span<const DrawnPart> parts)
{
    float tallest = 0.0f;
    for (const DrawnPart& part : parts)
        for (const VoxelSection& section : part.model.sections) {
            const float sides[] = {
                section.x_size == 0 ? 0.0f : (section.max_bounds.x - section.min_bounds.x) / section.x_size,
                section.y_size == 0 ? 0.0f : (section.max_bounds.y - section.min_bounds.y) / section.y_size,
                section.z_size == 0 ? 0.0f : (section.max_bounds.z - section.min_bounds.z) / section.z_size,
            };
            for (const float side : sides)
                if (std::isfinite(side))
                    tallest = std::max(tallest, std::abs(side));
        }
    return tallest;
}

// Every voxel in the colour of index 1, unlit, on the run's canvas and background.
Look shadow_look(const Look& look)
{
    Palette ones;
    ones.entries.fill(index_palette()[1]);
    Look shadow;
    shadow.palette = ones;
    shadow.transparent = look.transparent;
    shadow.canvas = look.canvas;
    shadow.pan_x = look.pan_x;
    shadow.pan_y = look.pan_y;
    return shadow;
}

} // namespace

std::optional<Vector3> light_in_world(const Vector3& light, const Matrix34& orientation)
{
    // The lighting measures normals in view space (x right, y towards the viewer, z up) against
    // the light; the same light in the world is the view's transpose applied to it.
    const double view[3] = {light.x, light.z, light.y};
    double world[3] = {0.0, 0.0, 0.0};
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            world[column] += double{orientation(row, column)} * view[row];
    const double length = std::sqrt(world[0] * world[0] + world[1] * world[1] + world[2] * world[2]);
    if (!std::isfinite(length) || length == 0.0 || world[2] / length < least_shadow_elevation_sine)
        return std::nullopt;
    return Vector3(static_cast<float>(world[0] / length), static_cast<float>(world[1] / length),
                   static_cast<float>(world[2] / length));
}

Matrix34 ground_projection(const Vector3& towards_light)
{
    // p - (p.z / l.z) l: x and y take a share of z, and z itself becomes 0.
    Matrix34 m = Matrix34::identity();
    m(0, 2) = -towards_light.x / towards_light.z;
    m(1, 2) = -towards_light.y / towards_light.z;
    m(2, 2) = 0.0f;
    return m;
}

std::vector<DrawnPart> shadow_parts(std::span<const DrawnPart> parts, const Matrix34& orientation,
                                    const Vector3& towards_light)
{
    const Matrix34 flat = ground_projection(towards_light);
    // The streak of one cell's height on the ground, and how long it is on screen in logical
    // units; a voxel's square is 2 units wide, so steps of at most 1 leave no gaps.
    const float height = tallest_cell(parts);
    const float streak_x = flat(0, 2) * height;
    const float streak_y = flat(1, 2) * height;
    const float screen_x = orientation(0, 0) * streak_x + orientation(0, 1) * streak_y;
    const float screen_up = orientation(2, 0) * streak_x + orientation(2, 1) * streak_y;
    const float length = std::hypot(screen_x, screen_up);
    const int steps = std::isfinite(length) ? std::clamp(static_cast<int>(std::ceil(length)), 0, most_streak_steps) : 0;

    std::vector<DrawnPart> shadow;
    shadow.reserve(parts.size() * static_cast<std::size_t>(steps + 1));
    for (int step = 0; step <= steps; ++step) {
        Matrix34 along = flat;
        const float share = steps == 0 ? 0.0f : static_cast<float>(step) / static_cast<float>(steps);
        along(0, 3) = share * streak_x;
        along(1, 3) = share * streak_y;
        for (const DrawnPart& part : parts)
            shadow.push_back({part.model, part.animation, part.frame,
                              part.placement.value_or(Matrix34::identity()) * along, {}, part.hidden});
    }
    return shadow;
}

std::optional<RunPictures> shadow_run(const RunPictures& run, std::size_t facing)
{
    const Matrix34& orientation = run.facings.at(facing);
    const std::optional<Vector3> light = light_in_world(run.look.lighting.direction, orientation);
    if (!light)
        return std::nullopt;
    RunPictures shadow = run;
    shadow.parts = shadow_parts(run.parts, orientation, *light);
    shadow.facings = {orientation};
    shadow.look = shadow_look(run.look);
    shadow.view.show_grid = false;
    shadow.view.focused = false;
    return shadow;
}

bool shadows_fall(const RunPictures& run)
{
    return std::all_of(run.facings.begin(), run.facings.end(), [&run](const Matrix34& orientation) {
        return light_in_world(run.look.lighting.direction, orientation).has_value();
    });
}

RunCanvas fit_canvas_with_shadows(const RunPictures& run, std::span<const std::uint32_t> frames)
{
    std::vector<std::optional<RunPictures>> shadows;
    for (std::size_t facing = 0; facing < run.facings.size(); ++facing)
        shadows.push_back(shadow_run(run, facing));

    RunCanvas canvas = fit_canvas(run, frames);
    if (!run.look.canvas) {
        // Sides only grow: the larger of two sides holds whatever the smaller one does.
        for (const std::optional<RunPictures>& shadow : shadows)
            if (shadow) {
                const CanvasSize size = fit_canvas(*shadow, frames).size;
                canvas.size = {std::max(canvas.size.width, size.width), std::max(canvas.size.height, size.height)};
            }
        RunPictures sized = run;
        sized.look.canvas = canvas.size;
        canvas.cut = fit_canvas(sized, frames).cut;
        for (std::optional<RunPictures>& shadow : shadows)
            if (shadow)
                shadow->look.canvas = canvas.size;
    }
    for (std::size_t facing = 0; facing < shadows.size(); ++facing)
        if (shadows[facing])
            for (const RunPicture& cut : fit_canvas(*shadows[facing], frames).cut)
                canvas.cut.push_back({cut.frame, facing});
    // Frame by frame, facing by facing, each picture named once.
    std::unordered_map<std::uint32_t, std::size_t> place;
    for (std::size_t i = frames.size(); i-- > 0;)
        place[frames[i]] = i;
    std::stable_sort(canvas.cut.begin(), canvas.cut.end(), [&place](const RunPicture& a, const RunPicture& b) {
        return std::pair(place[a.frame], a.facing) < std::pair(place[b.frame], b.facing);
    });
    canvas.cut.erase(std::unique(canvas.cut.begin(), canvas.cut.end()), canvas.cut.end());
    return canvas;
}
