// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "model/palette.h"
#include "model/vector3.h"
#include "model/vpl_file.h"

#include <cstdint>
#include <memory>
#include <optional>

class VoxelModel;

// Light from the voxels' normals: each channel of a voxel's colour is multiplied by
// ambient + diffuse x max(0, n . L), rounded, at most 255, where n is the voxel's normal turned as
// its section is drawn and L the direction towards the light.
struct Lighting {
    bool on = false;
    float ambient = 0.4f;
    float diffuse = 0.6f;
    // Towards the light, fixed to the viewer: x to the right, y up the screen, z towards the
    // viewer. The default lights the model from the upper left front. Need not be of length 1.
    Vector3 direction{-1.0f, 1.0f, 1.0f};
    // When set, voxels are lit as the games light them instead, whether `on` or not: the angle
    // between a voxel's turned normal and `direction` picks one of `game_sections` brightness
    // sections (0 facing away, the last facing the light), whose table gives the palette index
    // drawn. A section beyond the tables leaves the voxel undrawn, as in the games.
    std::shared_ptr<const VoxelLightTables> tables;
    std::uint32_t game_sections = 32; // Tiberian Sun picks from 16, Red Alert 2 from 32
};

// The light directions of the games' voxels, in the terms of Lighting::direction, for the
// camera the games draw with; see docs/formats.md for where they come from.
enum class LightPreset { tiberian_sun, red_alert_2 };
Vector3 light_direction_of(LightPreset preset);
std::uint32_t game_sections_of(LightPreset preset);

struct CanvasSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const CanvasSize&, const CanvasSize&) = default;
};

// How a picture looks, beyond what it shows. The default is the views' and the browser's picture
// as it has always been.
struct Look {
    // Drawn instead of the model's palette; the highlight palette is derived from it.
    std::optional<Palette> palette;
    // An entry of house_colour_table written over the house-colour range of the palette in use
    // (the model's already carries the one the document applied).
    // With game lighting, the range written is the tables' remap range.
    std::optional<int> house_colour;
    Lighting lighting;
    // Each voxel drawn in the colour of its normal's direction instead of its palette colour, the
    // light not applied: x, y and z in the section's own axes (those of its normals table) to red,
    // green and blue, each from -1 to 1 taken to 0 to 255 (normal_colour), so a wrong normal
    // stands out in any view. An index beyond its table, which has no direction, is mid grey.
    bool normal_colours = false;
    // Background pixels 0x00000000 instead of the background colour; drawn pixels keep alpha 0xff.
    bool transparent = false;
    // The background colour instead of the views' own, where the picture is not transparent.
    std::optional<Rgb> background;
    // The picture's size in pixels (unset: 512 by 512 for a view, 256 by 256 for the browser),
    // with the logical origin at pixel (width div 2 + pan_x, height div 2 + pan_y).
    std::optional<CanvasSize> canvas;
    int pan_x = 0;
    int pan_y = 0;
};

// The two palettes a frame is drawn in under `look`: the ordinary one and the highlight of
// selected sections.
struct FramePalettes {
    Palette ordinary;
    Palette highlight;
};
FramePalettes frame_palettes(const VoxelModel& model, const Look& look);

// The colour Look::normal_colours draws a normal in: each of x, y, z from [-1, 1] to [0, 255],
// rounded (values beyond are taken to the nearer end).
Rgb normal_colour(const Vector3& normal);
