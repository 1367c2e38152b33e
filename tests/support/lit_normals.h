// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "model/matrix34.h"
#include "model/normals_table.h"
#include "model/vpl_file.h"
#include "render/lighting.h"
#include "render/look.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace test_support {

// Of the normals of a table as `view` turns them and `tables` light them: their sections, the
// normal lit brightest and the one turned furthest away (index 0 aside).
struct LitAndAway {
    ShadeLevels sections{};
    std::uint8_t lit = 0;
    std::uint8_t away = 0;
};

inline LitAndAway lit_and_away(std::uint8_t normals_mode, const Matrix34& view, VoxelLightTables tables)
{
    Lighting lighting;
    lighting.tables = std::make_shared<const VoxelLightTables>(std::move(tables));
    LitAndAway found;
    found.sections = *game_sections(normals_mode, view, lighting);
    const auto count = static_cast<std::uint8_t>(normals_table(normals_mode).size());
    for (std::uint8_t n = 1; n < count; ++n) {
        found.lit = found.sections[n] > found.sections[found.lit] ? n : found.lit;
        found.away = found.sections[n] < found.sections[found.away] ? n : found.away;
    }
    return found;
}

} // namespace test_support
