// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "model/normals_estimate.h"
#include "model/palette_mapping.h"
#include "model/vox_file.h"
#include "model/voxel_animation.h"
#include "model/voxel_model.h"

#include <cstddef>
#include <optional>
#include <string>

// A MagicaVoxel scene taken to a VXL model and its HVA animation, and a model back to a scene.
// docs/formats.md, "From .vox to VXL and back", says where each voxel lands and why.

// The scale the games' own voxel files carry in every section.
inline constexpr float usual_section_scale = 1.0f / 12.0f;
// A cell is this many bound units at a scale of 1: one unit at the usual scale.
inline constexpr float bound_units_per_scale = 12.0f;

struct VoxToVxlOptions {
    float scale = usual_section_scale; // every section's scale; a cell spans 12 × scale bound units
    bool keep_origin = false;          // else the model stands on z = 0, centred on the vertical axis
    std::uint8_t normals_mode = 4;
    int normals_radius = default_normals_radius;
    // A game palette to map every colour onto; without one, the scene's palette is the model's.
    std::optional<Palette> game_palette;
    // The scene's colours that become the house colours (with game_palette only).
    std::optional<ColourRange> house_colours;
    // How many sections' normals are computed at once, on the cores the process may use (each
    // section's estimate spreads over them too); 1: one after another.
    unsigned most_section_threads = 1;
};

struct VxlConversion {
    VoxelModel model;
    VoxelAnimation animation;
};

struct VxlConversionResult {
    std::optional<VxlConversion> converted;
    std::string refusal; // why the scene cannot be converted, when it cannot

    bool ok() const { return converted.has_value(); }
};

// Every instance of the scene (hidden ones too) becomes a section, in the scene's order, its
// quarter turn of the first frame turned into its voxels; later frames that move or turn it go
// to the HVA, one frame each. Refused: a scene without voxels, an instance that shows another
// model in a later frame, one that is mirrored in some frames only, a section of more than 255
// cells on an axis, and an animation of more than 10,000 frames.
VxlConversionResult vxl_from_vox(const VoxScene& scene, const VoxToVxlOptions& options = {});
// The same, letting go of each model's voxels once its sections are made, so that a large scene
// and its model are not held whole at once; the scene is left with its models' voxels empty.
VxlConversionResult vxl_from_vox(VoxScene&& scene, const VoxToVxlOptions& options = {});

struct VoxConversionResult {
    std::optional<VoxScene> scene;
    std::string refusal;
    // The .vox colour index that the voxels of colour 0 were given, where there were any.
    std::optional<std::uint8_t> colour_zero_as;

    bool ok() const { return scene.has_value(); }
};

// Every section becomes a model and an instance of its name, placed where the first frame of
// `animation` puts it, that frame's quarter turn turned into the voxels; the palette is kept.
// Voxels of colour index 0, which a .vox file cannot hold, take the last index no voxel uses,
// given index 0's colour. Refused: a first frame that turns a section by anything but quarter
// turns, bounds or a scale that are no finite numbers or leave a cell no size, and voxels of
// colour 0 in a model that uses every other index.
VoxConversionResult vox_from_vxl(const VoxelModel& model, const VoxelAnimation& animation);
