#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// How an animation (.hva) and a voxel model (.vxl) go together: the window, the command line and
// the checks all pair files by these two rules.

// The companion model of an animation: the path with its last three characters replaced by "vxl".
// A path shorter than three characters gets "vxl" in place of the whole path.
std::string voxel_path_for(const std::string& animation_path);

// Whether a model with `model_sections` sections pairs with an animation of `animation_sections`:
// the animation moves every section of the model, so both hold the same number.
bool sections_pair(std::uint32_t animation_sections, std::size_t model_sections);
