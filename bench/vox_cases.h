// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

// The .vox scenes the conversion benchmarks convert: the real files and a large one made here.

#include "model/vox_file.h"

#include <cstdint>

namespace vox_cases {

// Twelve solid balls of radius 25 in a row, each a model of 51 cells a side with its own
// instance, in four colours: 785,472 voxels, a file of 3.1 MB, about the size of a large unit
// made in MagicaVoxel.
inline VoxScene large_scene()
{
    constexpr int side = 51;
    constexpr int radius = 25;
    VoxScene scene;
    for (int ball = 0; ball < 12; ++ball) {
        VoxModel model{side, side, side, {}};
        for (int x = 0; x < side; ++x)
            for (int y = 0; y < side; ++y)
                for (int z = 0; z < side; ++z) {
                    const int dx = x - radius, dy = y - radius, dz = z - radius;
                    if (dx * dx + dy * dy + dz * dz <= radius * radius)
                        model.voxels.push_back({static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                                static_cast<std::uint8_t>(z),
                                                static_cast<std::uint8_t>(1 + (x / 13 + y / 13 + z / 13) % 4)});
                }
        scene.models.push_back(std::move(model));
        VoxInstance instance;
        instance.name = "ball" + std::to_string(ball);
        instance.models = {{0, static_cast<std::uint32_t>(ball)}};
        instance.placements = {{0, VoxRotation{}, {(ball % 4) * side, (ball / 4) * side, radius}}};
        scene.instances.push_back(std::move(instance));
    }
    return scene;
}

} // namespace vox_cases
