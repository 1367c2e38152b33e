// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "model/palette.h"

#include <array>
#include <cstdint>
#include <optional>

// Colours of a model's own palette moved onto a game palette, as a modder does to take a model
// made elsewhere into the game: each colour to the game colour that looks nearest (CIEDE2000),
// the house colours onto the game's house-colour range and every other colour kept out of it.

// Colour indices first to last of the model's palette, both included.
struct ColourRange {
    std::uint8_t first = 0;
    std::uint8_t last = 0;

    bool holds(std::size_t index) const { return index >= first && index <= last; }
};

struct PaletteMappingRequest {
    Palette colours;    // the model's colours by index (index 0 is never mapped: no voxel has it)
    Palette game;       // the palette the games colour the model with
    ColourRange remap{16, 31}; // the game's house-colour range
    // The model's colours that are house colours. They take the remap range in order of
    // brightness, the brightest at its start, as the games' house ramps run from light to dark.
    std::optional<ColourRange> house;
};

// For each colour index of the model, the game palette's index it becomes: never 0 (the games'
// background), within `remap` exactly for the house colours. Index 0 maps to 0.
std::array<std::uint8_t, 256> map_onto_game_palette(const PaletteMappingRequest& request);
