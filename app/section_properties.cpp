// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "app/section_properties.h"

#include "app/section_names.h"
#include "model/section_edit.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace {

bool same_bits(float a, float b)
{
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

bool same_bits(const Vector3& a, const Vector3& b)
{
    return same_bits(a.x, b.x) && same_bits(a.y, b.y) && same_bits(a.z, b.z);
}

} // namespace

SectionProperties properties_of(const VoxelSection& section)
{
    return {section.name, section.min_bounds, section.max_bounds, section.scale, section.normals_mode};
}

void apply_properties(const SectionProperties& properties, VoxelSection& section)
{
    section.name = properties.name;
    section.min_bounds = properties.min_bounds;
    section.max_bounds = properties.max_bounds;
    section.scale = properties.scale;
    section.normals_mode = properties.normals_mode;
}

ChangedProperties changed_properties(const SectionProperties& before, const SectionProperties& after)
{
    return {before.name != after.name,
            !same_bits(before.min_bounds, after.min_bounds) || !same_bits(before.max_bounds, after.max_bounds),
            !same_bits(before.scale, after.scale), before.normals_mode != after.normals_mode};
}

bool same_properties(const SectionProperties& a, const SectionProperties& b)
{
    return changed_properties(a, b).count() == 0;
}

QString properties_refusal(const SectionProperties& before, const SectionProperties& after)
{
    const ChangedProperties changed = changed_properties(before, after);
    if (changed.name) {
        const SectionNameRefusal refusal = new_name_refusal(section_name_text(after.name));
        if (refusal != SectionNameRefusal::none)
            return refusal_text(refusal);
    }
    // What is not changed stays as the file has it; what is follows the rules of `zeledit-cli edit`.
    SectionEdit edit;
    if (changed.name)
        edit.name = after.name;
    if (changed.bounds) {
        edit.min_bounds = after.min_bounds;
        edit.max_bounds = after.max_bounds;
    }
    if (changed.scale)
        edit.scale = after.scale;
    if (changed.normals_mode)
        edit.normals_mode = after.normals_mode;
    VoxelSection section;
    apply_properties(before, section);
    if (const std::optional<std::string> reason = edit.why_refused(section)) {
        QString sentence = QString::fromStdString(*reason);
        return sentence.left(1).toUpper() + sentence.mid(1) + u'.';
    }
    return {};
}

std::optional<float> finite_float(const QString& text)
{
    const std::string bytes = text.trimmed().toStdString();
    if (bytes.empty())
        return std::nullopt;
    const char* first = bytes.data();
    const char* last = first + bytes.size();
    if (*first == '+')
        ++first; // from_chars takes no plus sign, but people type one
    float value = 0.0f;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error != std::errc{} || end != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString float_text(float value)
{
    char buffer[32];
    const auto [end, error] = std::to_chars(std::begin(buffer), std::end(buffer), value);
    return error == std::errc{} ? QString::fromLatin1(buffer, end - buffer) : QString();
}

bool stretched(const Vector3& voxel, const std::array<std::uint8_t, 3>& cells)
{
    // Bounds are floats: spans that should be equal differ in the last places.
    constexpr double rounding = 1e-5;
    const std::array<double, 3> lengths{voxel.x, voxel.y, voxel.z};
    std::optional<double> first;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (cells[axis] == 0 || !std::isfinite(lengths[axis]))
            continue;
        if (!first) {
            first = lengths[axis];
            continue;
        }
        const double scale = std::max(std::abs(*first), std::abs(lengths[axis]));
        if (std::abs(lengths[axis] - *first) > rounding * scale)
            return true;
    }
    return false;
}
