// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "model/voxel_pair.h"

#include "model/voxel_model.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_but_case(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lower(x) == lower(y);
           });
}

bool ends_with_any_case(std::string_view path, std::string_view ending)
{
    return path.size() >= ending.size() && same_but_case(path.substr(path.size() - ending.size()), ending);
}

} // namespace

FileKind kind_of(std::string_view path)
{
    if (ends_with_any_case(path, ".hva"))
        return FileKind::animation;
    if (ends_with_any_case(path, ".vxl"))
        return FileKind::model;
    return FileKind::unknown;
}

namespace {

// `path` with its last three characters replaced by `ending`, each letter in the case of the one it replaces.
std::string with_ending(const std::string& path, std::string_view ending)
{
    if (path.size() < ending.size())
        return std::string(ending);
    std::string result = path;
    const std::size_t first = result.size() - ending.size();
    for (std::size_t i = 0; i < ending.size(); ++i) {
        const char replaced = result[first + i];
        const bool upper = replaced >= 'A' && replaced <= 'Z';
        result[first + i] = upper ? static_cast<char>(ending[i] - 'a' + 'A') : ending[i];
    }
    return result;
}

} // namespace

std::string voxel_path_for(const std::string& animation_path)
{
    return with_ending(animation_path, "vxl");
}

std::string animation_path_for(const std::string& voxel_path)
{
    return with_ending(voxel_path, "hva");
}

namespace {

// The file beside another named `exact_path` in any case, by find_voxel_file's rules.
VoxelFileSearch find_companion(std::string exact_path)
{
    namespace fs = std::filesystem;
    VoxelFileSearch search;
    search.path = std::move(exact_path);
    std::error_code error;
    // The exact name needs no listing of the folder, which may hold thousands of files.
    if (fs::exists(fs::symlink_status(search.path, error))) {
        search.outcome = VoxelFileSearch::Outcome::found;
        return search;
    }

    const fs::path exact(search.path);
    const std::string name = exact.filename().native();
    // Matches keep the folder as the animation's path gives it; only the file name differs.
    const std::string folder_part = search.path.substr(0, search.path.size() - name.size());
    const fs::path folder = exact.has_parent_path() ? exact.parent_path() : fs::path(".");
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string entry = it->path().filename().native();
        if (same_but_case(entry, name))
            search.candidates.push_back(folder_part + entry);
    }
    std::sort(search.candidates.begin(), search.candidates.end());
    if (search.candidates.size() == 1) {
        search.path = search.candidates.front();
        search.candidates.clear();
        search.outcome = VoxelFileSearch::Outcome::found;
    } else if (!search.candidates.empty()) {
        search.outcome = VoxelFileSearch::Outcome::unclear;
    }
    return search;
}

} // namespace

VoxelFileSearch find_voxel_file(const std::string& animation_path)
{
    return find_companion(voxel_path_for(animation_path));
}

VoxelFileSearch find_animation_file(const std::string& voxel_path)
{
    return find_companion(animation_path_for(voxel_path));
}

bool sections_pair(std::uint32_t animation_sections, std::size_t model_sections)
{
    return animation_sections == model_sections;
}

VoxelAnimation still_animation(const VoxelModel& model)
{
    VoxelAnimation still;
    still.frame_count = 1;
    still.section_count = static_cast<std::uint32_t>(model.sections.size());
    for (const VoxelSection& section : model.sections)
        still.section_names.push_back(section.name);
    still.transforms.assign(model.sections.size(), Matrix34::identity());
    return still;
}
