// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "model/same_file.h"
#include "model/shp_file.h"
#include "model/vox_file.h"
#include "model/voxel_animation.h"
#include "model/voxel_model.h"
#include "model/voxel_pair.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Loading of the command line's input files. Each function returns nothing on success and
// otherwise the one line, naming the file, that the command prints on standard error. Given
// `inputs`, each adds every file it opened, so that the command writes over none of them.
namespace cli {

using InputFiles = std::vector<InputFile>;

// What a file is taken for, by its ending in any case (model/voxel_pair.h).
using ::FileKind;
using ::kind_of;

std::optional<std::string> load_animation(const std::string& path, VoxelAnimation& animation,
                                          InputFiles* inputs = nullptr);
// The animation and every byte it was read from, for a command that rewrites some of them.
std::optional<std::string> load_animation_bytes(const std::string& path, VoxelAnimation& animation, std::string& bytes,
                                                InputFiles* inputs = nullptr);
std::optional<std::string> load_model(const std::string& path, VoxelModel& model, InputFiles* inputs = nullptr);
std::optional<std::string> load_shp(const std::string& path, ShpFile& shp, InputFiles* inputs = nullptr);

std::optional<std::string> load_vox(const std::string& path, VoxScene& scene, InputFiles* inputs = nullptr);

// Whether a path names an SHP sprite file, by its ending in any case.
bool is_shp_path(std::string_view path);
// Whether a path names a MagicaVoxel .vox file, by its ending in any case.
bool is_vox_path(std::string_view path);

// An .hva and its model: `voxel_path` when given, otherwise the one beside it in any case
// (find_voxel_file). Refuses a pair whose section counts differ (sections_pair). The path of the
// model read goes to `model_path` when given.
std::optional<std::string> load_pair(const std::string& animation_path, const std::optional<std::string>& voxel_path,
                                     VoxelAnimation& animation, VoxelModel& model, std::string* model_path = nullptr,
                                     InputFiles* inputs = nullptr);
// A voxel file with the animation beside it in any case (find_animation_file), as load_pair
// reads them; with none there, the model alone in one still frame (still_animation). Refuses
// several animations whose names differ only in case.
std::optional<std::string> load_model_with_animation(const std::string& voxel_path, VoxelAnimation& animation,
                                                     VoxelModel& model, InputFiles* inputs = nullptr);

// The line that refuses to write `target` because it is one of the inputs (also through a hard
// or symbolic link), which writing there would replace; nothing when it is none of them.
std::optional<std::string> input_as_target(const std::string& target, const InputFiles& inputs);

} // namespace cli
