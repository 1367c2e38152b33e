// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "model/vector3.h"
#include "model/voxel_model.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// What Section > Properties edits of a section's header in the voxel file: everything but its
// sizes, its transform and its voxels.
struct SectionProperties {
    std::string name; // the voxel file's name of the section, not the animation's
    Vector3 min_bounds;
    Vector3 max_bounds;
    float scale = 1.0f / 12.0f;
    std::uint8_t normals_mode = 2;
};

SectionProperties properties_of(const VoxelSection& section);
void apply_properties(const SectionProperties& properties, VoxelSection& section);
// Bit for bit, so that a NaN read from a file equals itself and -0 differs from 0.
bool same_properties(const SectionProperties& a, const SectionProperties& b);

// Which of the fields differ, bit for bit.
struct ChangedProperties {
    bool name = false;
    bool bounds = false;
    bool scale = false;
    bool normals_mode = false;

    int count() const { return int{name} + int{bounds} + int{scale} + int{normals_mode}; }
};
ChangedProperties changed_properties(const SectionProperties& before, const SectionProperties& after);

// The normals modes whose tables the games have: Tiberian Sun's 36 vectors and Red Alert 2's 244.
inline constexpr std::uint8_t tiberian_sun_normals = 2;
inline constexpr std::uint8_t red_alert_2_normals = 4;

// Why `after` cannot be stored in place of `before`, as a sentence; empty when it can. Only the
// fields changed are judged, by the rules `zeledit-cli edit` follows (model/section_edit.h), and
// a new name also as the section list judges one: Latin-1, not empty.
QString properties_refusal(const SectionProperties& before, const SectionProperties& after);

// A float as the user types it: decimal, in the C locale, surrounding spaces allowed. Nothing for
// anything else, and for NaN, infinities and numbers beyond a float's range.
std::optional<float> finite_float(const QString& text);
// The shortest text that finite_float reads back to exactly `value`.
QString float_text(float value);

// Whether the voxel (model/section_edit.h's voxel_size) is longer along one axis than along
// another, by more than rounding, over the axes that have cells: the section is drawn stretched.
bool stretched(const Vector3& voxel, const std::array<std::uint8_t, 3>& cells);
