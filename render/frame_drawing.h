// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "model/matrix34.h"
#include "render/look.h"

#include <cstdint>
#include <span>

class DrawSurface;
class LitPaletteStore;
class VoxelAnimation;
class VoxelModel;

// Draws one frame back to front as VoxelModel::draw_frame does, in the colours `look` gives:
// its palettes and its lighting (its canvas, pan and transparency belong to the picture).
// Sections whose hidden flag is set are left out, selected ones drawn in the highlight palette
// (when lit: lit first, then brightened as the highlight palette is, so they stay visible);
// flags shorter than the model count their missing entries as clear. Lit frames take their
// palettes' rows from `lit_palettes` when it is given, and leave the rows they make there.
void draw_frame(const VoxelModel& model, std::uint32_t frame, DrawSurface& surface, const VoxelAnimation& animation,
                const Matrix34& view, const Look& look, std::span<const std::uint8_t> selected = {},
                std::span<const std::uint8_t> hidden = {}, LitPaletteStore* lit_palettes = nullptr);

// The front-most visible section with a voxel over logical (x, y) that `lighting` draws, or -1:
// VoxelModel::pick_section, passing over the voxels the games' tables leave undrawn.
std::int32_t pick_section(const VoxelModel& model, std::uint32_t frame, const VoxelAnimation& animation,
                          const Matrix34& view, std::span<const std::uint8_t> hidden, std::int32_t x, std::int32_t y,
                          const Lighting& lighting);
