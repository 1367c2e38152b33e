// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "cli/command_line.h"
#include "cli/input_files.h"
#include "model/vector3.h"
#include "render/look.h"

#include <optional>
#include <string>
#include <vector>

// The options that change how a picture looks rather than what it shows: palette, light, the
// colours of the normals, transparency and canvas size.
namespace cli {

// The word of --palette that names the program's own preview palette rather than a file.
inline constexpr std::string_view preview_palette_word = "preview";

// Ambient and diffuse light are at most this: enough to lighten a dark palette, not so much that
// every colour saturates.
inline constexpr float max_light_part = 4.0f;

struct LookOptions {
    std::optional<std::string> palette;  // --palette: a palette file, or "preview"
    bool light = false;                  // --light
    std::optional<float> ambient;        // --ambient
    std::optional<float> diffuse;        // --diffuse
    std::optional<Vector3> light_dir;    // --light-dir
    std::optional<LightPreset> light_preset; // --light-preset
    std::optional<std::string> vpl;      // --vpl: a voxel lighting file
    bool normal_colours = false;         // --normal-colours
    bool transparent = false;            // --transparent
    std::optional<CanvasSize> size;      // --size

    // --ambient, --diffuse, --light-dir and --light-preset each turn the light on as --light does.
    bool lit() const { return light || ambient || diffuse || light_dir || light_preset; }
};

// --palette, --light, --ambient, --diffuse, --light-dir, --light-preset, --vpl, --normal-colours,
// --transparent and --size.
const std::vector<Option<LookOptions>>& look_options();

// --light-preset and --vpl alone: the game lighting of the commands that take no other look option
// (thumbnail, and pick, whose hits pass over the voxels the tables leave undrawn).
const std::vector<Option<LookOptions>>& game_light_options();

// The look the options ask for, the palette and voxel lighting files read (and added to `inputs`
// when given); otherwise the one line that names the file and says why it was refused.
std::optional<std::string> make_look(const LookOptions& options, Look& look, InputFiles* inputs = nullptr);

} // namespace cli
