#include "model/voxel_pair.h"

std::string voxel_path_for(const std::string& animation_path)
{
    const std::size_t keep = animation_path.size() >= 3 ? animation_path.size() - 3 : 0;
    return animation_path.substr(0, keep) + "vxl";
}

bool sections_pair(std::uint32_t animation_sections, std::size_t model_sections)
{
    return animation_sections == model_sections;
}
