// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "model/vox_file.h"

#include <array>
#include <cstdint>
#include <map>

namespace test_support {

using Cell = std::array<std::int64_t, 3>;
// Every voxel of a scene's first frame by the world cell it lands in, with its colour.
using WorldVoxels = std::map<Cell, std::uint8_t>;

inline WorldVoxels world_voxels(const VoxScene& scene)
{
    WorldVoxels voxels;
    for (const VoxInstance& instance : scene.instances) {
        const VoxModel& model = scene.models.at(instance.model_at(0));
        for (const VoxVoxel& v : model.voxels)
            voxels[vox_world_cell(model, instance.placement_at(0), v)] = v.colour;
    }
    return voxels;
}

} // namespace test_support
