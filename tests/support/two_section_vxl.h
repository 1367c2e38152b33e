// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "model/matrix34.h"
#include "tests/support/vxl_writer.h"

namespace test_support {

// Two sections holding every kind of column: spans with gaps, a full column, empty ones,
// a (0, 0, 0) span, a column ending in a skip. The turret's fields all differ from a new section's.
inline VxlFile two_section_file()
{
    VxlFile f;
    f.palette = ramp_palette(3);
    f.remap_start = 40;
    f.remap_end = 55;

    VxlSection turret = VxlSection::sized("turret", 3, 2, 5);
    turret.scale = 0.5f;
    turret.transform = Matrix34::from_angles({0.1f, 0.2f, 0.3f});
    turret.transform(1, 3) = -7.25f;
    turret.min_bounds = {-1.5f, -1.0f, 0.0f};
    turret.max_bounds = {1.5f, 1.0f, 5.0f};
    turret.normals_mode = 4;
    turret.set_column(0, 0, {{0, {{10, 1}, {11, 2}}}, {3, {}}});
    turret.set_column(2, 0, {{1, {{12, 3}}}, {1, {{13, 4}, {14, 5}}}});
    turret.set_column(1, 1, {{0, {{20, 0}, {21, 0}, {22, 0}, {23, 0}, {24, 0}}}});
    turret.set_column(2, 1, {{0, {}}, {5, {}}});

    VxlSection hull = VxlSection::sized("hull", 2, 2, 3);
    hull.scale = 1.0f / 12.0f;
    hull.min_bounds = {-12.0f, -8.0f, 2.0f};
    hull.max_bounds = {12.0f, 8.0f, 10.0f};
    hull.set_column(1, 0, {{2, {{30, 7}}}});
    hull.set_column(0, 1, {{0, {{31, 8}}}, {2, {}}});

    f.sections = {turret, hull};
    return f;
}

} // namespace test_support
