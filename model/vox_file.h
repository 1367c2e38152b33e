// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "model/read_error.h"
#include "model/safe_save.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

class RegularFile;

// MagicaVoxel's .vox files (also written by goxel): models of coloured voxels, a palette of
// 256 RGBA colours and a scene graph that places the models. docs/formats.md describes the
// format and what the reader refuses.

namespace vox_limits {
// A voxel's coordinates are single bytes, so no side of a model is longer.
inline constexpr std::uint32_t max_model_side = 256;
// Larger files are refused unread; nothing a modeller makes comes near this.
inline constexpr std::uint64_t max_file_size = std::uint64_t{1} << 30;
} // namespace vox_limits

// One voxel of a model: its cell and its colour index, 1 to 255 (0 is no colour).
struct VoxVoxel {
    std::uint8_t x = 0;
    std::uint8_t y = 0;
    std::uint8_t z = 0;
    std::uint8_t colour = 1;

    friend bool operator==(const VoxVoxel&, const VoxVoxel&) = default;
};

// A box of size_x by size_y by size_z cells (z is up), each side 1 to 256, and the voxels in
// it, in the file's order (a cell given twice stays twice).
struct VoxModel {
    std::uint32_t size_x = 1;
    std::uint32_t size_y = 1;
    std::uint32_t size_z = 1;
    std::vector<VoxVoxel> voxels;

    friend bool operator==(const VoxModel&, const VoxModel&) = default;
};

struct VoxColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;

    friend bool operator==(const VoxColour&, const VoxColour&) = default;
};

// Indexed by colour index. The file stores the colour of index i + 1 as its entry i, so its
// last entry is kept in [0], which no voxel uses.
using VoxPalette = std::array<VoxColour, 256>;

// The palette MagicaVoxel gives a file that has none.
const VoxPalette& vox_default_palette();

// An orientation in whole quarter turns, possibly mirrored: row r of its matrix has one entry,
// sign[r] in column[r]. The file stores it in one byte.
struct VoxRotation {
    std::array<std::uint8_t, 3> column{0, 1, 2};
    std::array<std::int8_t, 3> sign{1, 1, 1};

    // Nothing for a byte that names no such matrix (one column twice, column 3, bit 7 set).
    static std::optional<VoxRotation> from_byte(std::uint32_t value);
    std::uint8_t byte() const;
    // This matrix times `other`: `other` is applied first.
    VoxRotation then_inside(const VoxRotation& other) const;
    std::array<std::int64_t, 3> apply(const std::array<std::int64_t, 3>& v) const;
    // Whether the matrix's determinant is -1: a mirror image, which no turn gives.
    bool mirrors() const;

    friend bool operator==(const VoxRotation&, const VoxRotation&) = default;
};

// Where an instance stands from `frame` on, until its next placement.
struct VoxPlacement {
    std::int32_t frame = 0;
    VoxRotation rotation;
    std::array<std::int32_t, 3> translation{}; // of the box's centre (see vox_world_cell)

    friend bool operator==(const VoxPlacement&, const VoxPlacement&) = default;
};

// Which model an instance shows from `frame` on.
struct VoxShownModel {
    std::int32_t frame = 0;
    std::uint32_t model = 0;

    friend bool operator==(const VoxShownModel&, const VoxShownModel&) = default;
};

// One shape of the scene graph, reached from its root, with everything above it folded in.
// Both lists are in rising frame order; a list of one entry holds at frame 0 (a model that
// never moves), so a scene has one form and reads back as it was written.
struct VoxInstance {
    std::string name;             // its transform's name, else that transform's layer's name
    bool name_from_layer = false; // whether the layer gave it (then it is not empty)
    bool hidden = false;          // a transform above it, or its layer, is hidden
    std::vector<VoxShownModel> models;
    std::vector<VoxPlacement> placements;

    const VoxPlacement& placement_at(std::int32_t frame) const;
    std::uint32_t model_at(std::int32_t frame) const;

    friend bool operator==(const VoxInstance&, const VoxInstance&) = default;
};

struct VoxScene {
    std::vector<VoxModel> models;
    VoxPalette palette = vox_default_palette();
    // A file without a scene graph shows each model once, unnamed, at the origin.
    std::vector<VoxInstance> instances;

    // One more than the last frame any instance names: 1 for a scene that does not move.
    std::int32_t frame_count() const;

    friend bool operator==(const VoxScene&, const VoxScene&) = default;
};

// What in `scene` the file cannot hold or the reader would not give back as it is (a voxel
// outside its model, a colour index 0, an instance of a missing model, frames out of order, a
// single placement not at frame 0, ...), or nothing when it is sound.
std::optional<std::string> vox_scene_fault(const VoxScene& scene);

// The world cell a voxel of `model` lands in, placed by `placement`: the box turns about its
// centre (the cell corner at half its size, rounded down), which then goes to the translation.
std::array<std::int64_t, 3> vox_world_cell(const VoxModel& model, const VoxPlacement& placement,
                                           const VoxVoxel& voxel);

struct VoxReadResult {
    std::optional<VoxScene> scene;
    std::optional<ReadError> error; // what is wrong with the bytes, and where
    std::string unreadable;         // or why the file could not be opened or read

    bool ok() const { return scene.has_value(); }
    // Why the file was refused, in one line to follow its name and a colon.
    std::string describe() const { return error ? error->describe() : unreadable; }
};

VoxReadResult parse_vox(std::span<const std::uint8_t> bytes);
// Reads the file at `path`, opened race-free as a regular file.
VoxReadResult read_vox(const std::string& path);
VoxReadResult read_vox(RegularFile& file);
// Reads a file of `size` bytes from `in`, a chunk at a time, each model's voxels straight into
// the scene; a stream that ends sooner is a file cut short, and a size over max_file_size is
// refused unread.
VoxReadResult read_vox(std::istream& in, std::uint64_t size);

// The bytes of a version 150 file holding `scene`: every model, the palette, and a scene graph
// of a root transform, one group and a transform and a shape for each instance, with a layer
// for each name that comes from one. Throws std::invalid_argument with vox_scene_fault's reason.
std::string vox_file_bytes(const VoxScene& scene);

// Writes `scene` to `path` through save_file_safely.
SaveResult save_vox_file(const std::string& path, const VoxScene& scene);
