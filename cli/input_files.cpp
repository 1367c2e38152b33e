// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "cli/input_files.h"

#include "model/regular_file.h"
#include "model/system_reason.h"
#include "model/voxel_pair.h"
#include "resources/strings.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <system_error>
#include <utility>

namespace cli {
namespace {

std::string file_error(const std::string& path, std::string_view reason)
{
    return "zeledit-cli: " + path + ": " + std::string(reason);
}

std::optional<std::string> open_failure(const std::string& path, const RegularFile& file, InputFiles* inputs)
{
    if (!file.is_open())
        return file_error(path, file.refusal_text());
    if (inputs != nullptr)
        inputs->push_back({path, file.identity()});
    return std::nullopt;
}

std::optional<std::string> read_animation(std::istream& in, const std::string& path, VoxelAnimation& animation)
{
    if (const std::optional<ReadError> error = read_voxel_animation(in, animation))
        return file_error(path, "is not a valid HVA animation file: " + error->describe());
    return std::nullopt;
}

std::optional<std::string> read_model(std::istream& in, const std::string& path, VoxelModel& model)
{
    if (const std::optional<ReadError> error = read_voxel_model(in, model))
        return file_error(path, "is not a valid VXL voxel model file: " + error->describe());
    return std::nullopt;
}

std::string sections(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " section" : " sections");
}

std::string listed(const std::vector<std::string>& paths)
{
    std::string list;
    for (const std::string& path : paths)
        list += (list.empty() ? "" : ", ") + path;
    return list;
}

} // namespace

std::optional<std::string> load_animation(const std::string& path, VoxelAnimation& animation, InputFiles* inputs)
{
    RegularFile file(path);
    if (auto error = open_failure(path, file, inputs))
        return error;
    return read_animation(file.stream(), path, animation);
}

std::optional<std::string> load_animation_bytes(const std::string& path, VoxelAnimation& animation, std::string& bytes,
                                                InputFiles* inputs)
{
    RegularFile file(path);
    if (auto error = open_failure(path, file, inputs))
        return error;
    std::istream& in = file.stream();
    std::string read{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return file_error(path, "cannot be read: " + system_reason(errno));
    std::istringstream parse(read, std::ios::binary);
    if (auto error = read_animation(parse, path, animation))
        return error;
    bytes = std::move(read);
    return std::nullopt;
}

std::optional<std::string> load_model(const std::string& path, VoxelModel& model, InputFiles* inputs)
{
    RegularFile file(path);
    if (auto error = open_failure(path, file, inputs))
        return error;
    return read_model(file.stream(), path, model);
}

std::optional<std::string> load_shp(const std::string& path, ShpFile& shp, InputFiles* inputs)
{
    RegularFile file(path);
    if (auto error = open_failure(path, file, inputs))
        return error;
    if (const std::optional<ReadError> error = read_shp(file.stream(), shp))
        return file_error(path, "is not a valid SHP sprite file: " + error->describe());
    return std::nullopt;
}

std::optional<std::string> load_vox(const std::string& path, VoxScene& scene, InputFiles* inputs)
{
    RegularFile file(path);
    if (auto error = open_failure(path, file, inputs))
        return error;
    VoxReadResult read = read_vox(file);
    if (!read.ok())
        return file_error(path, read.error ? "is not a valid .vox file: " + read.describe() : read.describe());
    scene = std::move(*read.scene);
    return std::nullopt;
}

namespace {

// `ending` in lower case.
bool ends_with(std::string_view path, std::string_view ending)
{
    return path.size() > ending.size() &&
           std::equal(ending.begin(), ending.end(), path.end() - static_cast<std::ptrdiff_t>(ending.size()),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

} // namespace

bool is_shp_path(std::string_view path)
{
    return ends_with(path, ".shp");
}

bool is_vox_path(std::string_view path)
{
    return ends_with(path, ".vox");
}

std::optional<std::string> load_pair(const std::string& animation_path, const std::optional<std::string>& voxel_path,
                                     VoxelAnimation& animation, VoxelModel& model, std::string* used_model_path,
                                     InputFiles* inputs)
{
    // Both are read into working copies so that a refused pair leaves the caller's objects as they were.
    VoxelAnimation new_animation;
    if (auto error = load_animation(animation_path, new_animation, inputs))
        return error;

    std::string model_path;
    if (voxel_path) {
        model_path = *voxel_path;
    } else {
        VoxelFileSearch search = find_voxel_file(animation_path);
        if (search.outcome == VoxelFileSearch::Outcome::unclear) {
            return file_error(animation_path, "its voxel file is unclear: " + listed(search.candidates) +
                                                  " differ only in case (name the voxel file with --vxl)");
        }
        model_path = std::move(search.path);
    }
    RegularFile model_file(model_path);
    if (auto error = open_failure(model_path, model_file, inputs))
        return voxel_path ? *error : *error + " (name the voxel file with --vxl)";
    VoxelModel new_model;
    if (auto error = read_model(model_file.stream(), model_path, new_model))
        return error;

    if (!sections_pair(new_animation.section_count, new_model.sections.size())) {
        return file_error(animation_path, std::string(resources::voxel_mismatch_message) + " (" + animation_path + " has " +
                                              sections(new_animation.section_count) + ", " + model_path + " has " +
                                              sections(new_model.sections.size()) + ")");
    }
    animation = std::move(new_animation);
    model = std::move(new_model);
    if (used_model_path != nullptr)
        *used_model_path = model_path;
    return std::nullopt;
}

std::optional<std::string> load_model_with_animation(const std::string& voxel_path, VoxelAnimation& animation,
                                                     VoxelModel& model, InputFiles* inputs)
{
    const VoxelFileSearch search = find_animation_file(voxel_path);
    if (search.outcome == VoxelFileSearch::Outcome::unclear)
        return file_error(voxel_path, "its animation is unclear: " + listed(search.candidates) +
                                          " differ only in case (name the animation instead)");
    std::error_code ignored;
    if (search.found() && std::filesystem::is_regular_file(search.path, ignored))
        return load_pair(search.path, voxel_path, animation, model, nullptr, inputs);
    VoxelModel new_model;
    if (auto error = load_model(voxel_path, new_model, inputs))
        return error;
    animation = still_animation(new_model);
    model = std::move(new_model);
    return std::nullopt;
}

std::optional<std::string> input_as_target(const std::string& target, const InputFiles& inputs)
{
    if (const InputFile* input = input_at(target, inputs))
        return file_error(target, "cannot be written: it is the same file as the input " + input->path);
    return std::nullopt;
}

} // namespace cli
