// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "model/vox_file.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The pieces of a .vox file, put together chunk by chunk without the program's writer, so
// that tests and fuzz seeds can hold what the writer never writes: other layouts, other chunk
// orders, damage.
namespace test_support::vox {

using Pairs = std::vector<std::pair<std::string, std::string>>;

std::string int32(std::int32_t value);
std::string text(std::string_view value); // its length, then its bytes
std::string dictionary(const Pairs& pairs);
std::string chunk(std::string_view id, std::string_view content, std::string_view children = {});
// "VOX ", the version and a MAIN chunk around `chunks`.
std::string file(std::string_view chunks, std::int32_t version = 150);

std::string size(std::int32_t x, std::int32_t y, std::int32_t z);
std::string voxels(const std::vector<VoxVoxel>& voxels);
// The RGBA chunk: file entry i is colour index i + 1, so `palette[0]` goes last.
std::string palette(const VoxPalette& palette);
std::string transform(std::int32_t id, const Pairs& attributes, std::int32_t child, std::int32_t layer,
                      const std::vector<Pairs>& frames);
std::string group(std::int32_t id, const std::vector<std::int32_t>& children);
std::string shape(std::int32_t id, const std::vector<std::pair<std::int32_t, Pairs>>& models);
std::string layer(std::int32_t id, const Pairs& attributes);

} // namespace test_support::vox
