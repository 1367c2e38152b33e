// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

// A whole frame in drawing order, drawn back to front, and the front-most section under a point.

#include "render/frame_drawing.h"

#include "model/voxel_animation.h"
#include "model/voxel_model.h"
#include "render/draw_entry.h"
#include "render/section_drawing.h"
#include "render/undrawable_sections.h"
#include "render/unit_drawing.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

float depth_key(const VoxelSection& section, const Matrix34& m)
{
    // The corner with the greatest depth; -0 counts as not negative, NaN as negative.
    const Vector3 corner(m(1, 0) >= 0.0f ? section.max_bounds.x : section.min_bounds.x,
                         m(1, 1) >= 0.0f ? section.max_bounds.y : section.min_bounds.y,
                         m(1, 2) >= 0.0f ? section.max_bounds.z : section.min_bounds.z);
    const float depth = m.transform_point(corner / section.scale).y;
    return depth * section.scale;
}

// The placement as it composes with a section's matrix: the renderer multiplies a matrix's
// translation by the section's scale, so one meant in bound units is divided by it first.
Matrix34 placement_for(const Matrix34& placement, float scale)
{
    Matrix34 m = placement;
    for (int row = 0; row < 3; ++row)
        m(row, 3) /= scale;
    return m;
}

} // namespace

// Ascending depth; NaN keys (from NaN in a matrix) sort before every number so that the
// order stays a strict weak ordering.
bool drawn_before(const DrawEntry& a, const DrawEntry& b)
{
    const bool a_nan = std::isnan(a.key);
    const bool b_nan = std::isnan(b.key);
    if (a_nan || b_nan)
        return a_nan && !b_nan;
    return a.key < b.key;
}

DrawList build_draw_list(const VoxelModel& model, std::uint32_t frame, const VoxelAnimation& animation,
                         const Matrix34& view)
{
    return build_draw_list(model, frame, animation, view, std::nullopt);
}

DrawList build_draw_list(const VoxelModel& model, std::uint32_t frame, const VoxelAnimation& animation,
                         const Matrix34& view, const std::optional<Matrix34>& placement)
{
    DrawList list;
    const std::size_t count = model.sections.size();
    if (count != 0 && animation.section_count < count)
        return list;
    if (animation.frame_count == 0)
        return list;
    const std::uint32_t f = frame % animation.frame_count;

    list.matrices.reserve(count);
    list.entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        Matrix34 m = animation.transform(f, static_cast<std::uint32_t>(i));
        if (placement)
            m *= placement_for(*placement, model.sections[i].scale);
        m *= view;
        list.matrices.push_back(m);
    }
    for (std::size_t i = 0; i < count; ++i) {
        const auto index = static_cast<std::uint32_t>(i);
        if (section_flaw(model.sections[i], animation.transform(f, index)))
            continue;
        list.entries.push_back({&list.matrices[i], depth_key(model.sections[i], list.matrices[i]), index});
    }
    std::stable_sort(list.entries.begin(), list.entries.end(), drawn_before);
    return list;
}

void draw_frame(const VoxelModel& model, std::uint32_t frame, DrawSurface& surface, const VoxelAnimation& animation,
                const Matrix34& view, const Look& look, std::span<const std::uint8_t> selected,
                std::span<const std::uint8_t> hidden, LitPaletteStore* lit_palettes)
{
    const DrawnPart part{model, animation, frame, std::nullopt, selected, hidden};
    draw_parts({&part, 1}, surface, view, look, lit_palettes);
}

void VoxelModel::draw_frame(std::uint32_t frame, DrawSurface& surface, const VoxelAnimation& animation,
                            const Matrix34& view) const
{
    ::draw_frame(*this, frame, surface, animation, view, Look{});
}

void VoxelModel::draw_frame(std::uint32_t frame, DrawSurface& surface, const VoxelAnimation& animation,
                            const Matrix34& view, std::span<const std::uint8_t> selected,
                            std::span<const std::uint8_t> hidden) const
{
    ::draw_frame(*this, frame, surface, animation, view, Look{}, selected, hidden);
}

std::int32_t VoxelModel::pick_section(std::uint32_t frame, const VoxelAnimation& animation, const Matrix34& view,
                                      std::span<const std::uint8_t> hidden, std::int32_t x, std::int32_t y) const
{
    return ::pick_section(*this, frame, animation, view, hidden, x, y, Lighting{});
}

std::int32_t pick_section(const VoxelModel& model, std::uint32_t frame, const VoxelAnimation& animation,
                          const Matrix34& view, std::span<const std::uint8_t> hidden, std::int32_t x, std::int32_t y,
                          const Lighting& lighting)
{
    const DrawList list = build_draw_list(model, frame, animation, view);
    // Front to back: exactly the reverse of the drawing order.
    for (auto entry = list.entries.rbegin(); entry != list.entries.rend(); ++entry) {
        if (flag_set(hidden, entry->index))
            continue;
        if (hit_drawn(model.sections[entry->index], x, y, *entry->matrix, lighting))
            return static_cast<std::int32_t>(entry->index);
    }
    return -1;
}
