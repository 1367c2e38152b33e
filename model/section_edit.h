// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "model/vector3.h"

#include <cstdint>
#include <optional>
#include <string>

class VoxelSection;

// A change of a section's header values, as a modder makes it: its name, its bounds, its scale
// and its normals mode, each only where given. The same rules hold wherever the change is made
// (`zeledit-cli edit`, the window), and a section changed by them reads back the same and gives
// `zeledit-cli check` nothing new to warn about.
struct SectionEdit {
    std::optional<std::string> name; // Latin-1 bytes, as the file holds them
    std::optional<Vector3> min_bounds;
    std::optional<Vector3> max_bounds;
    std::optional<float> scale;
    std::optional<int> normals_mode;

    bool empty() const { return !name && !min_bounds && !max_bounds && !scale && !normals_mode; }

    // Why a value given cannot be set, as a sentence; nothing when all can. Refused: a name of
    // more than 16 bytes or with a NUL, bounds or a scale that are not finite numbers, a scale
    // that is not above 0, bounds whose minimum is not below their maximum on every axis (with
    // only one corner given, the section's other corner counts), a normals mode other than 2
    // (Tiberian Sun's 36 normals) or 4 (Red Alert 2's 244).
    std::optional<std::string> why_refused(const VoxelSection& section) const;

    // Sets the values given and nothing else: the normals mode alone, not the normals (turning
    // them to the other table is another change).
    void apply_to(VoxelSection& section) const;
};

// How large one voxel of the section is drawn, along each axis: the span of its bounds divided
// by its number of cells (0 on an axis without cells), so that a stretched section shows.
Vector3 voxel_size(const VoxelSection& section);
