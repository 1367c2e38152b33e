// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "model/section_edit.h"

#include "model/voxel_model.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

VoxelSection section()
{
    VoxelSection s;
    s.name = "hull";
    s.x_size = 4;
    s.y_size = 2;
    s.z_size = 5;
    s.min_bounds = {-2.0f, -1.0f, 0.0f};
    s.max_bounds = {6.0f, 1.0f, 5.0f};
    return s;
}

// One corner alone is checked against the section's other corner.
TEST(SectionEdit, ACornerGivenAloneMustStayOnItsSideOfTheOther)
{
    SectionEdit low;
    low.min_bounds = Vector3{-3.0f, -1.0f, 5.0f};
    EXPECT_EQ(low.why_refused(section()).value_or("taken"),
              "the bounds' minimum must be below their maximum on every axis, but on the z axis 5 is not below 5");
    low.min_bounds->z = 4.0f;
    EXPECT_EQ(low.why_refused(section()), std::nullopt);

    SectionEdit high;
    high.max_bounds = Vector3{-2.5f, 1.0f, 5.0f};
    EXPECT_EQ(high.why_refused(section()).value_or("taken"),
              "the bounds' minimum must be below their maximum on every axis, but on the x axis -2 is not below -2.5");
    EXPECT_EQ(high.why_refused(VoxelSection{}).value_or("taken"),
              "the bounds' minimum must be below their maximum on every axis, but on the x axis 0 is not below -2.5");
}

TEST(SectionEdit, SetsOnlyTheValuesGiven)
{
    VoxelSection s = section();
    const VoxelSection before = s;
    SectionEdit nothing;
    EXPECT_TRUE(nothing.empty());
    nothing.apply_to(s);
    EXPECT_TRUE(same_contents(s, before));

    SectionEdit edit;
    edit.max_bounds = Vector3{2.0f, 1.0f, 10.0f};
    edit.normals_mode = 4;
    EXPECT_FALSE(edit.empty());
    edit.apply_to(s);
    VoxelSection expected = before;
    expected.max_bounds = {2.0f, 1.0f, 10.0f};
    expected.normals_mode = 4;
    EXPECT_TRUE(same_contents(s, expected));
}

TEST(SectionEdit, TheVoxelSizeIsTheBoundsSpanOverTheCells)
{
    VoxelSection s = section();
    EXPECT_EQ(voxel_size(s), Vector3(2.0f, 1.0f, 1.0f));
    s.z_size = 0;
    s.min_bounds.x = 6.0f;
    EXPECT_EQ(voxel_size(s), Vector3(0.0f, 1.0f, 0.0f));
}

} // namespace
