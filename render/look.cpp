// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "render/look.h"

#include "model/voxel_model.h"

#include <algorithm>
#include <cmath>

FramePalettes frame_palettes(const VoxelModel& model, const Look& look)
{
    if (!look.palette && !look.house_colour)
        return {model.palette, model.highlight_palette};
    // A model without sections carries just the palettes and the house-colour range, so the
    // highlight and the house colours come about exactly as they do for the model itself.
    VoxelModel colours;
    colours.remap_start = model.remap_start;
    colours.remap_end = model.remap_end;
    // The games remap the index the tables give, within the range the tables are made for.
    if (const auto& tables = look.lighting.tables) {
        colours.remap_start = static_cast<std::uint8_t>(tables->remap_first);
        colours.remap_end = static_cast<std::uint8_t>(tables->remap_last);
    }
    if (look.palette) {
        colours.set_palette(*look.palette);
    } else {
        colours.palette = model.palette;
        colours.highlight_palette = model.highlight_palette;
    }
    if (look.house_colour)
        colours.set_house_colour(*look.house_colour);
    return {colours.palette, colours.highlight_palette};
}

Rgb normal_colour(const Vector3& normal)
{
    const auto channel = [](float c) {
        const float clamped = std::clamp(c, -1.0f, 1.0f);
        return static_cast<std::uint8_t>(std::lround((clamped + 1.0f) * 127.5f));
    };
    return {channel(normal.x), channel(normal.y), channel(normal.z)};
}

Vector3 light_direction_of(LightPreset preset)
{
    // Towards the light, in screen terms (x right, y up, z towards the viewer); derived in
    // docs/formats.md from the direction each game lights its voxels from.
    switch (preset) {
    case LightPreset::tiberian_sun: return {-0.5f, 0.362f, 0.787f};
    case LightPreset::red_alert_2: return {-0.785f, 0.061f, 0.615f};
    }
    return Lighting{}.direction;
}

std::uint32_t game_sections_of(LightPreset preset)
{
    return preset == LightPreset::tiberian_sun ? 16 : 32;
}
