// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "tests/support/hva_builder.h"
#include "tests/support/vxl_writer.h"

// A model whose shadow is easy to tell from its picture: section 0 "Slab", 6 x 6 x 1 cells of
// colour 20 lying on the ground (z 0 to 1, x and y -3 to 3), and section 1 "Post", a column of
// 8 cells of colour 200 standing on the slab's middle (x and y 0 to 1, z 1 to 9). One frame,
// both sections where their bounds put them; scale 1, so bound units are logical units.
namespace test_support {

VxlFile post_vxl();
HvaFile post_hva();

} // namespace test_support
