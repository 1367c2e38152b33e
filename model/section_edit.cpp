// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "model/section_edit.h"

#include "model/section_name_rule.h"
#include "model/voxel_model.h"

#include <charconv>
#include <cmath>

namespace {

// The shortest text that reads back as the same float: "0.5", "-1", "nan", "inf".
std::string shown(float value)
{
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return error == std::errc() ? std::string(text, end) : std::string("?");
}

std::string shown(const Vector3& v)
{
    return shown(v.x) + "," + shown(v.y) + "," + shown(v.z);
}

bool finite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Why `low` is not below `high` on every axis, or nothing.
std::optional<std::string> not_increasing(const Vector3& low, const Vector3& high)
{
    const struct {
        char axis;
        float low, high;
    } axes[] = {{'x', low.x, high.x}, {'y', low.y, high.y}, {'z', low.z, high.z}};
    for (const auto& a : axes)
        if (!(a.low < a.high))
            return std::string("on the ") + a.axis + " axis " + shown(a.low) + " is not below " + shown(a.high);
    return std::nullopt;
}

float cell_size(float low, float high, std::uint8_t cells)
{
    return cells == 0 ? 0.0f : (high - low) / static_cast<float>(cells);
}

} // namespace

std::optional<std::string> SectionEdit::why_refused(const VoxelSection& section) const
{
    if (name)
        if (const SectionNameProblem problem = check_section_name(*name); problem != SectionNameProblem::none)
            return "the name " + std::string(describe(problem));
    for (const std::optional<Vector3>& corner : {min_bounds, max_bounds})
        if (corner && !finite(*corner))
            return "the bounds must be finite numbers, not " + shown(*corner);
    if (min_bounds || max_bounds) {
        const Vector3 low = min_bounds.value_or(section.min_bounds);
        const Vector3 high = max_bounds.value_or(section.max_bounds);
        if (const std::optional<std::string> reason = not_increasing(low, high))
            return "the bounds' minimum must be below their maximum on every axis, but " + *reason;
    }
    if (scale && !(std::isfinite(*scale) && *scale > 0.0f))
        return "the scale must be a finite number above 0, not " + shown(*scale);
    if (normals_mode && *normals_mode != 2 && *normals_mode != 4)
        return "the normals mode must be 2 (Tiberian Sun) or 4 (Red Alert 2), not " + std::to_string(*normals_mode);
    return std::nullopt;
}

void SectionEdit::apply_to(VoxelSection& section) const
{
    if (name)
        section.name = *name;
    if (min_bounds)
        section.min_bounds = *min_bounds;
    if (max_bounds)
        section.max_bounds = *max_bounds;
    if (scale)
        section.scale = *scale;
    if (normals_mode)
        section.normals_mode = static_cast<std::uint8_t>(*normals_mode);
}

Vector3 voxel_size(const VoxelSection& section)
{
    return {cell_size(section.min_bounds.x, section.max_bounds.x, section.x_size),
            cell_size(section.min_bounds.y, section.max_bounds.y, section.y_size),
            cell_size(section.min_bounds.z, section.max_bounds.z, section.z_size)};
}
