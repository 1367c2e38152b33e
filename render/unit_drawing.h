// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "model/matrix34.h"
#include "render/drawn_part.h"
#include "render/look.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class DrawSurface;
class LitPaletteStore;
struct TurretPlacement;
struct Unit;

// Several models drawn as one picture, as the games draw a unit's body, turret and barrel: the
// sections of every part in one back-to-front order, each in its own model's palettes (those
// `look` gives, with the highlight of its selected sections), lit as one model is. One part
// without a placement is exactly draw_frame of its model: draw_frame is drawn this way.
void draw_parts(std::span<const DrawnPart> parts, DrawSurface& surface, const Matrix34& view, const Look& look,
                LitPaletteStore* lit_palettes = nullptr);

// A section of one of the parts.
struct PartSection {
    std::uint32_t part = 0;
    std::uint32_t section = 0;
    friend bool operator==(const PartSection&, const PartSection&) = default;
};

// The front-most visible section with a voxel over logical (x, y) that `lighting` draws, as
// pick_section for one model.
std::optional<PartSection> pick_part_section(std::span<const DrawnPart> parts, const Matrix34& view, std::int32_t x,
                                             std::int32_t y, const Lighting& lighting = {});

// The turret's (and the barrel's) placement: turned about the body's vertical axis, clockwise
// seen from above, then moved by the offset in bound units (forward along x, right along y, up
// along z).
Matrix34 placement_matrix(const TurretPlacement& placement);

// The unit's parts at `frame` of each one's animation (wrapping as one model's frames do): the
// body as it is, turret and barrel placed by the unit's turret placement, or as their files put
// them when it moves nothing. Flags are left empty; the parts refer into `unit`.
std::vector<DrawnPart> unit_parts(const Unit& unit, std::uint32_t frame);
