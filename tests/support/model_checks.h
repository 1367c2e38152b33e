// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "model/voxel_model.h"

#include <bit>
#include <cstring>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace test_support {

// The model a VXL file's bytes hold; a refusal fails the test that asked, naming `what`.
inline VoxelModel read_model_or_fail(const std::string& bytes, const std::string& what = "a valid file")
{
    std::istringstream in(bytes, std::ios::binary);
    VoxelModel model;
    const std::optional<ReadError> error = read_voxel_model(in, model);
    EXPECT_FALSE(error) << what << ": " << error->describe();
    return model;
}

// Field by field, so that a failure names the field; floats by their bits, as same_contents() compares.
inline void expect_same_matrix(const Matrix34& a, const Matrix34& b)
{
    EXPECT_EQ(0, std::memcmp(a.elements.data(), b.elements.data(), sizeof a.elements));
}

inline void expect_same_section(const VoxelSection& a, const VoxelSection& b)
{
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(a.scale), std::bit_cast<std::uint32_t>(b.scale));
    expect_same_matrix(a.transform, b.transform);
    EXPECT_EQ(0, std::memcmp(&a.min_bounds, &b.min_bounds, sizeof a.min_bounds));
    EXPECT_EQ(0, std::memcmp(&a.max_bounds, &b.max_bounds, sizeof a.max_bounds));
    EXPECT_EQ(a.x_size, b.x_size);
    EXPECT_EQ(a.y_size, b.y_size);
    EXPECT_EQ(a.z_size, b.z_size);
    EXPECT_EQ(a.normals_mode, b.normals_mode);
    EXPECT_EQ(a.header_unused_1, b.header_unused_1);
    EXPECT_EQ(a.header_unused_2, b.header_unused_2);
    EXPECT_EQ(a.columns, b.columns);
}

inline void expect_same_model(const VoxelModel& a, const VoxelModel& b)
{
    ASSERT_EQ(a.sections.size(), b.sections.size());
    for (std::size_t i = 0; i < a.sections.size(); ++i) {
        SCOPED_TRACE("section " + std::to_string(i));
        expect_same_section(a.sections[i], b.sections[i]);
    }
    EXPECT_EQ(a.palette, b.palette);
    EXPECT_EQ(a.highlight_palette, b.highlight_palette);
    EXPECT_EQ(a.remap_start, b.remap_start);
    EXPECT_EQ(a.remap_end, b.remap_end);
    EXPECT_TRUE(same_contents(a, b)); // and the program's own comparison agrees
}

} // namespace test_support
