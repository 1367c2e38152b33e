#pragma once

#include <string>

// The companion model of an animation: the path with its last three characters replaced by "vxl".
// A path shorter than three characters gets "vxl" in place of the whole path.
std::string voxel_path_for(const std::string& animation_path);
