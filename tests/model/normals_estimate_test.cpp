// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "model/nearest_normal.h"
#include "model/normals_estimate.h"
#include "model/normals_table.h"
#include "model/voxel_model.h"
#include "tests/support/analytic_shapes.h"
#include "tests/support/vxl_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

#include <sched.h>

using namespace test_support;

namespace {

// Every voxel's (colour, normal), column by column, bottom up.
std::vector<Voxel> voxels_of(const VoxelSection& section)
{
    std::vector<Voxel> voxels;
    for (const VoxelColumn spans : section.columns)
        for (std::size_t i = 0; i + 2 < spans.size(); i += 3 + 2 * std::size_t{spans[i + 1]})
            for (std::size_t k = 0; k < spans[i + 1]; ++k)
                voxels.push_back({spans[i + 2 + 2 * k], spans[i + 3 + 2 * k]});
    return voxels;
}

// The normal of the voxel at (x, y, z), or nothing where there is none.
std::optional<std::uint8_t> normal_at(const VoxelSection& section, int x, int y, int z)
{
    const VoxelColumn spans = section.columns[static_cast<std::size_t>(x + y * section.x_size)];
    int cell = 0;
    for (std::size_t i = 0; i + 2 < spans.size(); i += 3 + 2 * std::size_t{spans[i + 1]}) {
        cell += spans[i];
        if (z >= cell && z < cell + spans[i + 1])
            return spans[i + 3 + 2 * static_cast<std::size_t>(z - cell)];
        cell += spans[i + 1];
    }
    return std::nullopt;
}

// A plate of `thickness` cells at the bottom of a 16 by 16 grid, every normal 0; as high as the
// plate itself when `grid_height` is set.
VoxelSection plate(int thickness, std::uint8_t mode, std::optional<std::uint8_t> grid_height = std::nullopt)
{
    VoxelSection s = voxelised({"plate", 16, [=](double, double, double z) { return z < thickness; }, {}}, mode);
    if (!grid_height)
        return s;
    VoxelColumns columns;
    for (std::size_t j = 0; j < s.columns.size(); ++j)
        columns.push_back(encode_cells(std::vector<std::optional<Voxel>>(*grid_height, Voxel{1, 0})));
    s.columns = std::move(columns);
    s.z_size = *grid_height;
    return s;
}

TEST(NearestNormal, AgreesWithTryingEveryVector)
{
    for (const std::uint8_t mode : {2, 4}) {
        const NearestNormal& nearest = *NearestNormal::of_mode(mode);
        const std::span<const Vector3> table = normals_table(mode);
        // Each vector is its own nearest, or one equal to it (table 4 ends in four equal ones).
        for (std::size_t i = 0; i < table.size(); ++i)
            EXPECT_EQ(table[nearest(table[i])], table[i]) << "mode " << int(mode) << " index " << i;
        // Directions over the whole sphere, on and between the cube map's cells and faces.
        int checked = 0;
        for (int a = -20; a <= 20; ++a)
            for (int b = -20; b <= 20; ++b)
                for (const float c : {-1.0f, 1.0f, 0.37f}) {
                    for (const Vector3 d : {Vector3(c, a / 20.0f, b / 20.0f), Vector3(a / 20.0f, c, b / 20.0f),
                                            Vector3(a / 20.0f, b / 20.0f, c), Vector3(a * 0.013f, b * 0.031f, c * 0.2f)}) {
                        ASSERT_EQ(nearest(d), nearest.by_every_vector(d)) << d.x << "," << d.y << "," << d.z;
                        ++checked;
                    }
                }
        EXPECT_GT(checked, 10000);
    }
    EXPECT_EQ(NearestNormal::of_mode(3), nullptr);
    EXPECT_EQ((*NearestNormal::of_mode(4))(Vector3(0, 0, 0)), 0);
    EXPECT_EQ((*NearestNormal::of_mode(4))(Vector3(NAN, 0, 1)), 0);
}

// The benchmark's goal is 1.25 on larger shapes; small ones, with more of their voxels on steps
// of the grid, are held to a looser bound.
TEST(RecomputeNormals, SmallShapesComeCloseToTheTablesFloor)
{
    for (const AnalyticShape& shape : {sphere(6), capped_cylinder(7, 6), torus(9, 4), ramp_30(18, 10)})
        for (const std::uint8_t mode : {2, 4}) {
            VoxelSection section = voxelised(shape, mode, 0);
            const NormalsQuality before = normals_quality(section, shape);
            recompute_normals(section);
            const NormalsQuality after = normals_quality(section, shape);
            SCOPED_TRACE(shape.name + " mode " + std::to_string(mode));
            ASSERT_GT(after.voxels, 50u);
            EXPECT_GT(before.mean_degrees, 40.0);
            EXPECT_LE(after.ratio(), 1.3) << after.mean_degrees << " against " << after.floor_degrees;
        }
}

TEST(RecomputeNormals, ChangesOnlyTheNormalsOfSurfaceVoxels)
{
    const AnalyticShape ball = sphere(6);
    // An index beyond the table, which no recomputed normal can be.
    constexpr std::uint8_t kept = 250;
    VoxelSection section = voxelised(ball, 4, kept);
    const VoxelSection before = section;
    recompute_normals(section);
    const std::vector<Voxel> old_voxels = voxels_of(before), new_voxels = voxels_of(section);
    ASSERT_EQ(old_voxels.size(), new_voxels.size());
    for (std::size_t i = 0; i < old_voxels.size(); ++i)
        EXPECT_EQ(new_voxels[i].colour, old_voxels[i].colour);
    const int side = ball.side;
    int inside = 0, surface = 0;
    for (int z = 0; z < side; ++z)
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                if (!normal_at(section, x, y, z))
                    continue;
                const bool enclosed = normal_at(section, x + 1, y, z) && normal_at(section, x - 1, y, z) &&
                                      normal_at(section, x, y + 1, z) && normal_at(section, x, y - 1, z) &&
                                      normal_at(section, x, y, z + 1) && normal_at(section, x, y, z - 1);
                if (enclosed) {
                    EXPECT_EQ(*normal_at(section, x, y, z), kept) << x << "," << y << "," << z;
                    ++inside;
                } else {
                    EXPECT_NE(*normal_at(section, x, y, z), kept) << x << "," << y << "," << z;
                    ++surface;
                }
            }
    EXPECT_GT(inside, 100);
    EXPECT_GT(surface, 100);
    EXPECT_EQ(section.columns.bytes().size(), before.columns.bytes().size());
}

// The surface voxels are estimated in blocks spread over the cores: a block that wrote another's
// normals, or that depended on which ran first, would differ from the run on one core.
TEST(RecomputeNormals, GivesTheSameNormalsOnOneCoreAsOnAll)
{
    cpu_set_t all;
    ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
    if (CPU_COUNT(&all) < 2)
        GTEST_SKIP() << "one core only";
    // Some 16,000 surface voxels: several blocks.
    VoxelSection many_cores = voxelised(sphere(40), 4, 0);
    VoxelSection one_core = many_cores;
    recompute_normals(many_cores);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);
    recompute_normals(one_core);
    ASSERT_EQ(::sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(one_core.columns, many_cores.columns);
}

TEST(RecomputeNormals, ThinPlatesFaceOutOfBothSides)
{
    for (const std::uint8_t mode : {2, 4}) {
        const std::span<const Vector3> table = normals_table(mode);
        const auto upness = [&](std::uint8_t index) { return table[index].z; };
        VoxelSection two = plate(2, mode);
        recompute_normals(two);
        VoxelSection one = plate(1, mode);
        recompute_normals(one);
        // Sections no higher than the plate: nothing above it in the grid either.
        VoxelSection flat_two = plate(2, mode, 2);
        recompute_normals(flat_two);
        VoxelSection flat_one = plate(1, mode, 1);
        recompute_normals(flat_one);
        // Away from the plates' rims, which face sideways too.
        for (int y = 4; y < 12; ++y)
            for (int x = 4; x < 12; ++x) {
                SCOPED_TRACE("mode " + std::to_string(mode) + " at " + std::to_string(x) + "," + std::to_string(y));
                for (const VoxelSection* s : {&two, &flat_two}) {
                    EXPECT_GT(upness(*normal_at(*s, x, y, 1)), 0.9f);
                    EXPECT_LT(upness(*normal_at(*s, x, y, 0)), -0.9f);
                }
                EXPECT_GT(std::abs(upness(*normal_at(one, x, y, 0))), 0.9f);
                EXPECT_GT(std::abs(upness(*normal_at(flat_one, x, y, 0))), 0.9f);
            }
    }
}

// The floor of a channel one cell thick, on the bottom of its grid between two high banks (a river
// cut into terrain): open above and, beyond the grid, below. It faces up, the side the games'
// camera sees, not away from the banks' mass.
TEST(RecomputeNormals, AFloorOneCellThickBetweenBanksFacesUp)
{
    for (const std::uint8_t mode : {2, 4}) {
        VoxelSection channel = voxelised(
            {"channel", 16, [](double x, double, double z) { return z < 1 || ((x < 4 || x > 12) && z < 6); }, {}},
            mode);
        recompute_normals(channel);
        for (int y = 4; y < 12; ++y)
            for (int x = 6; x < 11; ++x) {
                SCOPED_TRACE("mode " + std::to_string(mode) + " at " + std::to_string(x) + "," + std::to_string(y));
                EXPECT_GT(normals_table(mode)[*normal_at(channel, x, y, 0)].z, 0.9f);
            }
    }
}

TEST(RecomputeNormals, LeavesASectionWithoutATableOrWholeColumnsAsItIs)
{
    VoxelSection section = voxelised(sphere(4), 3, 9);
    const VoxelSection before = section;
    recompute_normals(section);
    EXPECT_EQ(section.columns, before.columns);
    EXPECT_EQ(section.normals_mode, 3);
    // Built by hand: a column cut short in the middle of the others.
    VoxelSection cut = voxelised(sphere(4), 2, 9);
    VoxelColumns columns;
    for (std::size_t j = 0; j < cut.columns.size(); ++j) {
        const VoxelColumn column = cut.columns[j];
        columns.push_back(j == 40 && !column.empty() ? column.first(column.size() - 1) : column);
    }
    cut.columns = columns;
    ASSERT_FALSE(cut.columns.spans_fill(cut.z_size));
    recompute_normals(cut);
    EXPECT_EQ(cut.columns, columns);
    convert_normals(cut, 4);
    EXPECT_EQ(cut.columns, columns);
    EXPECT_EQ(cut.normals_mode, 2);
}

TEST(ConvertNormals, TurnsEachNormalToTheNearestOfTheOtherTable)
{
    for (const auto& [from, to] : {std::pair<std::uint8_t, std::uint8_t>{2, 4}, {4, 2}}) {
        const std::span<const Vector3> source = normals_table(from);
        const std::span<const Vector3> target = normals_table(to);
        // One voxel for every index of the source table, and one beyond it.
        VoxelSection section = VoxelSection();
        section.x_size = 1;
        section.y_size = static_cast<std::uint8_t>(source.size() + 1);
        section.z_size = 1;
        section.normals_mode = from;
        for (std::size_t i = 0; i <= source.size(); ++i)
            section.columns.push_back(encode_cells({Voxel{5, static_cast<std::uint8_t>(i)}}));
        convert_normals(section, to);
        EXPECT_EQ(section.normals_mode, to);
        const std::vector<Voxel> voxels = voxels_of(section);
        ASSERT_EQ(voxels.size(), source.size() + 1);
        for (std::size_t i = 0; i < source.size(); ++i) {
            const Vector3& s = source[i];
            // No vector of the target lies nearer to the source's than the one chosen.
            const Vector3& chosen = target[voxels[i].normal];
            const float best = chosen.x * s.x + chosen.y * s.y + chosen.z * s.z;
            for (const Vector3& t : target)
                EXPECT_LE(t.x * s.x + t.y * s.y + t.z * s.z, best + 1e-6f) << "index " << i;
            EXPECT_EQ(voxels[i].colour, 5);
        }
        EXPECT_EQ(voxels.back().normal, source.size()) << "an index beyond the table stays";
    }
    VoxelSection section;
    EXPECT_THROW(convert_normals(section, 3), std::invalid_argument);
}

TEST(ConvertNormals, TiberianSunNormalsComeBackFromRedAlert2)
{
    VoxelSection section;
    section.x_size = 1;
    section.y_size = 36;
    section.z_size = 1;
    for (std::uint8_t i = 0; i < 36; ++i)
        section.columns.push_back(encode_cells({Voxel{1, i}}));
    const VoxelSection before = section;
    convert_normals(section, 4);
    convert_normals(section, 2);
    EXPECT_EQ(section.columns, before.columns);
}

} // namespace
