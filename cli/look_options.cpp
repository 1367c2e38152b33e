// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "cli/look_options.h"

#include "model/palette_file.h"
#include "model/regular_file.h"
#include "model/vpl_file.h"
#include "render/view_picture.h"

#include <charconv>
#include <cmath>
#include <memory>

namespace cli {
namespace {

// A finite decimal number, the whole word; nothing otherwise.
std::optional<float> parse_float(const std::string& text)
{
    float value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The words between commas, exactly `count` of them, or nothing.
std::optional<std::vector<std::string>> comma_parts(const std::string& text, std::size_t count)
{
    std::vector<std::string> parts = split_commas(text);
    if (parts.size() != count)
        return std::nullopt;
    return parts;
}

Parser<float> light_part(std::string option)
{
    return [option](const std::string& word, float& value) -> Reason {
        const auto number = parse_float(word);
        if (!number || *number < 0.0f || *number > max_light_part)
            return option + " must be a number from 0 to 4, not '" + word + "'";
        value = *number;
        return std::nullopt;
    };
}

Reason light_direction(const std::string& word, Vector3& direction)
{
    const auto parts = comma_parts(word, 3);
    std::optional<float> xyz[3];
    if (parts)
        for (std::size_t i = 0; i < 3; ++i)
            xyz[i] = parse_float((*parts)[i]);
    if (!xyz[0] || !xyz[1] || !xyz[2])
        return "--light-dir takes three numbers X,Y,Z, not '" + word + "'";
    if (*xyz[0] == 0.0f && *xyz[1] == 0.0f && *xyz[2] == 0.0f)
        return std::string("--light-dir must point somewhere, not 0,0,0");
    direction = {*xyz[0], *xyz[1], *xyz[2]};
    return std::nullopt;
}

Reason light_preset_named(const std::string& word, LightPreset& preset)
{
    if (word == "ts")
        preset = LightPreset::tiberian_sun;
    else if (word == "ra2")
        preset = LightPreset::red_alert_2;
    else
        return "--light-preset takes ts (Tiberian Sun) or ra2 (Red Alert 2), not '" + word + "'";
    return std::nullopt;
}

Reason canvas_named(const std::string& word, CanvasSize& size)
{
    const auto parts = comma_parts(word, 2);
    std::optional<std::int64_t> sides[2];
    if (parts)
        for (std::size_t i = 0; i < 2; ++i)
            sides[i] = parse_integer((*parts)[i], 1, max_canvas_side);
    if (!sides[0] || !sides[1])
        return "--size takes WIDTH,HEIGHT, each from 1 to 16384 pixels, not '" + word + "'";
    size = {static_cast<int>(*sides[0]), static_cast<int>(*sides[1])};
    return std::nullopt;
}

} // namespace

const std::vector<Option<LookOptions>>& look_options()
{
    static const std::vector<Option<LookOptions>> options{
        value("palette", "FILE|preview", &LookOptions::palette,
              non_empty("option --palette needs a file name or 'preview'"))
            .offering({.file_endings = "pal|gpl", .words = {std::string(preview_palette_word)}}),
        flag("light", &LookOptions::light),
        value("ambient", "A", &LookOptions::ambient, light_part("--ambient")),
        value("diffuse", "D", &LookOptions::diffuse, light_part("--diffuse")),
        value("light-dir", "X,Y,Z", &LookOptions::light_dir, light_direction, "X,Y,Z"),
        value("light-preset", "ts|ra2", &LookOptions::light_preset, light_preset_named)
            .offering(one_of({"ts", "ra2"})),
        value("vpl", "FILE", &LookOptions::vpl, non_empty("option --vpl needs a voxel lighting file"))
            .offering(files("vpl")),
        flag("normal-colours", &LookOptions::normal_colours),
        flag("transparent", &LookOptions::transparent),
        value("size", "W,H", &LookOptions::size, canvas_named, "WIDTH,HEIGHT"),
    };
    return options;
}

const std::vector<Option<LookOptions>>& game_light_options()
{
    static const std::vector<Option<LookOptions>> options = [] {
        std::vector<Option<LookOptions>> chosen;
        for (const Option<LookOptions>& option : look_options())
            if (option.rule.name == "light-preset" || option.rule.name == "vpl")
                chosen.push_back(option);
        return chosen;
    }();
    return options;
}

std::optional<std::string> make_look(const LookOptions& options, Look& look, InputFiles* inputs)
{
    look = Look{};
    if (options.palette == preview_palette_word) {
        look.palette = preview_palette();
    } else if (options.palette) {
        RegularFile file(*options.palette);
        PaletteFileResult read = read_palette_file(file);
        if (read.ok() && inputs != nullptr)
            inputs->push_back({*options.palette, file.identity()});
        if (!read.ok())
            return "zeledit-cli: " + *options.palette + ": " + read.error;
        look.palette = read.file->palette;
    }
    if (options.vpl) {
        RegularFile file(*options.vpl);
        VoxelLightTablesResult read = read_voxel_light_tables(file);
        if (!read.ok())
            return "zeledit-cli: " + *options.vpl + ": " + read.describe();
        if (inputs != nullptr)
            inputs->push_back({*options.vpl, file.identity()});
        look.lighting.tables = std::make_shared<const VoxelLightTables>(std::move(*read.tables));
    }
    look.lighting.on = options.lit();
    look.lighting.ambient = options.ambient.value_or(look.lighting.ambient);
    look.lighting.diffuse = options.diffuse.value_or(look.lighting.diffuse);
    look.lighting.direction = options.light_dir.value_or(look.lighting.direction);
    if (options.light_preset) {
        look.lighting.direction = light_direction_of(*options.light_preset);
        look.lighting.game_sections = game_sections_of(*options.light_preset);
    }
    look.normal_colours = options.normal_colours;
    look.transparent = options.transparent;
    look.canvas = options.size;
    return std::nullopt;
}

} // namespace cli
