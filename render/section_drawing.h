// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "model/matrix34.h"
#include "model/palette.h"
#include "render/lighting.h"
#include "render/look.h"
#include "render/pixel_surface.h"

#include <cstdint>
#include <optional>

class DrawSurface;
class VoxelSection;

// The colours the sections of one frame are filled with from one palette: its pixels, made once,
// and when lit, the rows of the levels the sections drawn so far have needed, from `store` when
// one is given (then they are kept for later frames).
class SectionColours {
public:
    SectionColours(const Palette& palette, const Lighting& lighting, LitPaletteStore* store = nullptr,
                   bool normal_colours = false);
    SectionColours(const SectionColours&) = delete; // it may point into itself
    SectionColours& operator=(const SectionColours&) = delete;

    const Lighting& lighting() const { return lighting_; }
    // Whether voxels take the colours of their normals instead (Look::normal_colours).
    bool normal_colours() const { return normal_colours_; }
    const PixelPalette& flat() const { return flat_; }
    // The palette at every level the sections need (made on first use).
    LitPalette& lit();
    // The palette through the lighting's tables (made on first use; only with tables).
    GameLitPalette& game_lit();

private:
    Lighting lighting_;
    bool normal_colours_;
    PixelPalette flat_;
    LitPaletteStore* store_;
    std::optional<LitPalette> own_lit_; // without a store
    LitPalette* lit_ = nullptr;         // once asked for: the store's or the own one
    std::optional<GameLitPalette> own_game_lit_; // without a store
    GameLitPalette* game_lit_ = nullptr;
};

// Draws the section exactly where and in the order VoxelSection::draw does; each voxel is filled
// with its palette colour, lit by its normal when the lighting is on or has the games' tables and
// the section's normals mode has a table; a voxel whose section the tables lack is left undrawn.
// With normal colours, each voxel is filled with its normal's colour instead, unlit.
void draw_section(const VoxelSection& section, DrawSurface& surface, SectionColours& colours, const Matrix34& matrix);
void draw_section(const VoxelSection& section, DrawSurface& surface, const Palette& palette, const Matrix34& matrix,
                  const Lighting& lighting);

// Whether a voxel that draw_section draws under `lighting` covers logical (x, y): VoxelSection::hit,
// passing over the voxels whose section the games' tables lack.
bool hit_drawn(const VoxelSection& section, std::int32_t x, std::int32_t y, const Matrix34& matrix,
               const Lighting& lighting);
