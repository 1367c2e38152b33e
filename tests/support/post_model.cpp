// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "tests/support/post_model.h"

namespace test_support {

VxlFile post_vxl()
{
    VxlFile vxl;
    vxl.palette = ramp_palette(3);
    auto slab = VxlSection::sized("Slab", 6, 6, 1);
    slab.scale = 1.0f;
    slab.min_bounds = {-3, -3, 0};
    slab.max_bounds = {3, 3, 1};
    for (std::size_t x = 0; x < 6; ++x)
        for (std::size_t y = 0; y < 6; ++y)
            slab.set_column(x, y, {Span{0, {Voxel{20, 0}}}});
    auto post = VxlSection::sized("Post", 1, 1, 8);
    post.scale = 1.0f;
    post.min_bounds = {0, 0, 1};
    post.max_bounds = {1, 1, 9};
    post.set_column(0, 0, {Span{0, std::vector<Voxel>(8, Voxel{200, 0})}});
    vxl.sections = {slab, post};
    return vxl;
}

HvaFile post_hva()
{
    HvaFile hva;
    hva.section_names = {"Slab", "Post"};
    hva.transforms = {Matrix34::identity(), Matrix34::identity()};
    return hva;
}

} // namespace test_support
