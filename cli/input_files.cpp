#include "cli/input_files.h"

#include "model/regular_file.h"
#include "model/system_reason.h"
#include "model/voxel_pair.h"
#include "resources/strings.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <iterator>
#include <sstream>

namespace cli {
namespace {

std::string file_error(const std::string& path, std::string_view reason)
{
    return "zeledit-cli: " + path + ": " + std::string(reason);
}

std::optional<std::string> open_failure(const std::string& path, const RegularFile& file)
{
    if (!file.is_open())
        return file_error(path, file.refusal_text());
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

} // namespace

FileKind kind_of(std::string_view path)
{
    const auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    const auto ends_with = [&](std::string_view suffix) {
        return path.size() >= suffix.size() &&
               std::equal(suffix.begin(), suffix.end(), path.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                          [&](char a, char b) { return lower(a) == lower(b); });
    };
    if (ends_with(".hva"))
        return FileKind::animation;
    if (ends_with(".vxl"))
        return FileKind::model;
    return FileKind::unknown;
}

std::optional<std::string> load_animation(const std::string& path, VoxelAnimation& animation)
{
    RegularFile file(path);
    if (auto error = open_failure(path, file))
        return error;
    return read_animation(file.stream(), path, animation);
}

std::optional<std::string> load_animation_bytes(const std::string& path, VoxelAnimation& animation, std::string& bytes)
{
    RegularFile file(path);
    if (auto error = open_failure(path, file))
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

std::optional<std::string> load_model(const std::string& path, VoxelModel& model)
{
    RegularFile file(path);
    if (auto error = open_failure(path, file))
        return error;
    return read_model(file.stream(), path, model);
}

std::optional<std::string> load_pair(const std::string& animation_path, const std::optional<std::string>& voxel_path,
                                     VoxelAnimation& animation, VoxelModel& model)
{
    // Both are read into working copies so that a refused pair leaves the caller's objects as they were.
    VoxelAnimation new_animation;
    if (auto error = load_animation(animation_path, new_animation))
        return error;

    const std::string model_path = voxel_path.value_or(voxel_path_for(animation_path));
    RegularFile model_file(model_path);
    if (auto error = open_failure(model_path, model_file))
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
    return std::nullopt;
}

} // namespace cli
