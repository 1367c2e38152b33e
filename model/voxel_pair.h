// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "model/voxel_animation.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class VoxelModel;

// How an animation (.hva) and a voxel model (.vxl) go together: the window, the command line and
// the checks all pair files by these rules.

// What a file is taken for, by its ending in any case: ".hva" an animation, ".vxl" a voxel model.
enum class FileKind { animation, model, unknown };
FileKind kind_of(std::string_view path);

// The name of an animation's companion model: the path with its last three characters replaced
// by "vxl", each letter in the case of the one it replaces (tank.hva: tank.vxl, HMEC.HVA:
// HMEC.VXL). A path shorter than three characters gets "vxl" in place of the whole path.
std::string voxel_path_for(const std::string& animation_path);
// The other way round: the name of the animation that a voxel file's companion would have.
std::string animation_path_for(const std::string& voxel_path);

// The companion model of an animation as its folder holds it. Files taken from the games often
// differ in case from their animation (hmec.hva beside HMEC.vxl), so names are compared without
// regard to ASCII case: the exact name of voxel_path_for wins, else the one name that matches.
struct VoxelFileSearch {
    enum class Outcome {
        found,   // `path` is the companion
        missing, // no name in the folder matches; `path` is voxel_path_for's
        unclear, // several names differ from it only in case, none exactly; `path` is voxel_path_for's
    };
    Outcome outcome = Outcome::missing;
    std::string path;
    std::vector<std::string> candidates; // unclear: the matching paths, in name order

    bool found() const { return outcome == Outcome::found; }
};
VoxelFileSearch find_voxel_file(const std::string& animation_path);
// The same the other way round: the animation beside a voxel file (TANK.VXL with tank.hva),
// `path` then being animation_path_for's where none is found.
VoxelFileSearch find_animation_file(const std::string& voxel_path);

// Whether a model with `model_sections` sections pairs with an animation of `animation_sections`:
// the animation moves every section of the model, so both hold the same number.
bool sections_pair(std::uint32_t animation_sections, std::size_t model_sections);

// A model shown without an animation: one frame in which every section stands as the file places
// it, named as in the model.
VoxelAnimation still_animation(const VoxelModel& model);
