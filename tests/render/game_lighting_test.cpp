// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "model/normals_table.h"
#include "render/frame_drawing.h"
#include "render/lighting.h"
#include "render/look.h"
#include "render/section_drawing.h"
#include "render/unit_drawing.h"
#include "render/view_orientation.h"
#include "tests/render/render_fixtures.h"
#include "tests/support/vpl_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace render_test;
using test_support::Voxel;

constexpr std::uint32_t background = 0xff102030;

double dot(const Vector3& a, const Vector3& b) { return double{a.x} * b.x + double{a.y} * b.y + double{a.z} * b.z; }

Lighting game_lighting(VoxelLightTables tables, Vector3 light, std::uint32_t game_sections = 32)
{
    Lighting lighting;
    lighting.tables = std::make_shared<const VoxelLightTables>(std::move(tables));
    lighting.direction = light;
    lighting.game_sections = game_sections;
    return lighting;
}

VoxelSection one_voxel(std::uint8_t colour, std::uint8_t normal, std::uint8_t mode)
{
    VoxelSection s = make_voxel_section(1, 1, 1, [=](int, int, int) { return std::optional<Voxel>(Voxel{colour, normal}); });
    s.normals_mode = mode;
    return s;
}

// The pixel a single voxel leaves at the middle of a small picture, or the background.
std::uint32_t drawn_pixel(const VoxelSection& s, const Matrix34& view, const Lighting& lighting)
{
    PixelImage picture(4, 4, background);
    PixelSurface surface(picture.buffer(), 1, 1);
    draw_section(s, surface, index_palette(), view, lighting);
    return picture.pixel(1, 1);
}

// The section the range from -1 to 1 cut into `count` parts gives the cosine `facing`, or nothing
// when it lies so near a boundary that float rounding may take either side.
std::optional<int> clear_section(double facing, int count)
{
    const double at = (facing + 1.0) / 2.0 * count;
    if (std::abs(at - std::round(at)) < 1e-3)
        return std::nullopt;
    return std::clamp(static_cast<int>(std::floor(at)), 0, count - 1);
}

// Every normal of both games' tables, seen from three views: section s of tables that shift
// every colour by s draws index 7 + s, so the drawn colour tells the section picked. The normal
// facing the light gets the last, brightest section, the one facing away section 0, and the
// section rises with the cosine.
TEST(GameLighting, TheSectionFollowsTheTurnedNormalAgainstTheLight)
{
    const Vector3 right{1, 0, 0}, towards{0, 0, 1};
    const struct {
        ViewDirection view;
        Vector3 light;        // screen terms
        Vector3 section_axis; // the section direction the view turns that way
    } cases[] = {
        {ViewDirection::xz, right, {1, 0, 0}},
        {ViewDirection::top, towards, {0, 0, 1}},
        {ViewDirection::front, right, {0, -1, 0}},
        {ViewDirection::xz, {0, 3, 0}, {0, 0, 1}}, // any length
    };
    for (const auto& c : cases) {
        for (const std::uint32_t count : {16u, 32u}) {
            const Lighting lighting = game_lighting(test_support::shifted_tables(32), c.light, count);
            for (std::uint8_t mode : {2, 4}) {
                const std::span<const Vector3> normals = normals_table(mode);
                double most = -2, least = 2; // the cosines of the normals most towards and away
                int brightest = -1, darkest = 99;
                for (std::size_t i = 0; i < normals.size(); ++i) {
                    const Vector3& n = normals[i];
                    const double facing = dot(n, c.section_axis) / std::sqrt(dot(n, n));
                    RecordingSurface surface;
                    draw_section(one_voxel(7, static_cast<std::uint8_t>(i), mode), surface, index_palette(),
                                 orientation_of(c.view), lighting);
                    ASSERT_EQ(surface.fills.size(), 1u);
                    const int section = static_cast<int>(surface.fills[0].colour.red) - 7;
                    ASSERT_GE(section, 0);
                    ASSERT_LT(section, static_cast<int>(count));
                    if (const std::optional<int> expected = clear_section(facing, static_cast<int>(count))) {
                        ASSERT_EQ(section, *expected) << "view " << static_cast<int>(c.view) << ", mode " << int{mode}
                                                      << ", normal " << i << ", cosine " << facing;
                    }
                    if (facing > most)
                        std::tie(most, brightest) = std::pair(facing, section);
                    if (facing < least)
                        std::tie(least, darkest) = std::pair(facing, section);
                }
                EXPECT_EQ(brightest, static_cast<int>(count) - 1);
                EXPECT_EQ(darkest, 0);
            }
        }
    }
}

// Tables of 8 sections where the game picks from 32: a normal whose section lies beyond them is
// not drawn at all (the background, or what lies behind, stays), whatever surface it is drawn on.
TEST(GameLighting, ASectionTheTablesLackLeavesTheVoxelUndrawn)
{
    const Vector3& n0 = normals_table(2)[0];
    const Vector3 towards_normal{n0.x, n0.z, n0.y}; // unturned, screen y and z are view z and y
    const Lighting facing_light = game_lighting(test_support::shifted_tables(8), towards_normal);
    const Lighting facing_away = game_lighting(test_support::shifted_tables(8), {-n0.x, -n0.z, -n0.y});
    const VoxelSection s = one_voxel(7, 0, 2);

    EXPECT_EQ(drawn_pixel(s, Matrix34::identity(), facing_light), background);
    EXPECT_EQ(from_pixel(drawn_pixel(s, Matrix34::identity(), facing_away)), index_palette()[7]);

    RecordingSurface recorded;
    draw_section(s, recorded, index_palette(), Matrix34::identity(), facing_light);
    EXPECT_TRUE(recorded.fills.empty());
    draw_section(s, recorded, index_palette(), Matrix34::identity(), facing_away);
    EXPECT_EQ(recorded.fills.size(), 1u);

    // Zoomed in and with a column of voxels, the same: the fast fills pass it over too.
    VoxelSection column = make_voxel_section(4, 4, 4, [](int, int, int) { return std::optional<Voxel>(Voxel{7, 0}); });
    column.normals_mode = 2;
    for (const int factor : {1, 2, 4}) {
        PixelImage picture(64, 64, background);
        PixelSurface surface(picture.buffer(), factor, factor);
        draw_section(column, surface, index_palette(), Matrix34::identity(), facing_light);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                ASSERT_EQ(picture.pixel(x, y), background) << "factor " << factor << " at " << x << ", " << y;
    }
}

// The tables give an index in their remap range, and the house colour is written over that range
// (the tables', where they differ from the model's): a house-coloured voxel stays in the house
// colour's ramp at every section, as the games remap after the look-up.
TEST(GameLighting, HouseColoursRemapAfterTheLookUp)
{
    for (const std::uint32_t first : {16u, 64u}) {
        SCOPED_TRACE(first);
        VoxelLightTables tables = test_support::shifted_tables(32);
        tables.remap_first = first;
        tables.remap_last = first + 15;
        for (VoxelLightTables::Table& table : tables.sections)
            table[200] = static_cast<std::uint8_t>(first + 5); // a colour outside the range lights into it

        VoxelModel model = model_of({one_voxel(200, 0, 2)});
        const VoxelAnimation animation = animation_of(1, 1, {Matrix34::identity()});
        Look look;
        look.house_colour = 3;
        look.lighting = game_lighting(tables, {1, 1, 1});

        VoxelModel remapped;
        remapped.remap_start = static_cast<std::uint8_t>(first);
        remapped.remap_end = static_cast<std::uint8_t>(first + 15);
        remapped.set_palette(index_palette());
        remapped.set_house_colour(3);
        ASSERT_NE(remapped.palette[first + 5], index_palette()[first + 5]);

        PixelImage picture(8, 8, background);
        PixelSurface surface(picture.buffer(), 1, 1);
        draw_frame(model, 0, surface, animation, Matrix34::identity(), look);
        EXPECT_EQ(from_pixel(picture.pixel(1, 1)), remapped.palette[first + 5]);
    }
}

} // namespace

// Picking passes over the voxels the tables leave undrawn: a click finds what the picture shows
// there, the section behind or nothing, point by point, for one model and for the parts of a unit.
TEST(GameLighting, PickingFindsWhatTheTablesDraw)
{
    const std::span<const Vector3> normals = normals_table(2);
    const Vector3& n0 = normals[0];
    // The normal that faces furthest from normal 0: always section 0, which every table holds.
    std::uint8_t away = 0;
    for (std::uint8_t n = 1; n < normals.size(); ++n)
        if (dot(normals[n], n0) < dot(normals[away], n0))
            away = n;
    const Vector3 towards_n0{n0.x, n0.z, n0.y}; // unturned: screen y and z are view z and y

    // Behind: a 4 x 4 wall of colour 10 facing away. In front (greater depth): two columns of
    // colour 100, the left one facing the light along normal 0, the right one away.
    VoxelSection back = make_voxel_section(4, 1, 4, [=](int, int, int) { return std::optional<Voxel>(Voxel{10, away}); },
                                           {-2, 0, -2});
    VoxelSection front = make_voxel_section(
        2, 1, 2, [=](int x, int, int) { return std::optional<Voxel>(Voxel{100, x == 0 ? std::uint8_t{0} : away}); },
        {-1, 3, -1});
    back.normals_mode = front.normals_mode = 2;
    const VoxelModel model = model_of({back, front});
    const VoxelAnimation animation = animation_of(1, 2, {Matrix34::identity(), Matrix34::identity()});
    const std::vector<std::uint8_t> back_hidden{1, 0};

    const struct {
        const char* name;
        Lighting lighting;
        std::vector<std::uint8_t> hidden;
        bool front_passed_over; // some point of the front section's voxels finds what lies behind
    } cases[] = {
        {"no game lighting", Lighting{}, {}, false},
        {"tables of every section", game_lighting(test_support::shifted_tables(32), towards_n0), {}, false},
        {"8 tables of 32 sections", game_lighting(test_support::shifted_tables(8), towards_n0), {}, true},
        {"8 tables, the wall behind hidden", game_lighting(test_support::shifted_tables(8), towards_n0), back_hidden, true},
        {"8 tables of 8 sections", game_lighting(test_support::shifted_tables(8), towards_n0, 8), {}, false},
    };
    const int range = 8;
    const int side = 2 * range + 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Look look;
        look.lighting = c.lighting;
        PixelImage picture(side, side, background);
        PixelSurface surface(picture.buffer(), range, range);
        draw_frame(model, 0, surface, animation, Matrix34::identity(), look, {}, c.hidden);
        const DrawnPart part{model, animation, 0, std::nullopt, {}, c.hidden};
        int front_lost = 0;
        for (int y = -range; y <= range; ++y) {
            for (int x = -range; x <= range; ++x) {
                const std::uint32_t pixel = picture.pixel(x + range, y + range);
                // The tables shift a colour by its section; the two colours lie far apart.
                const int index = from_pixel(pixel).red;
                const std::int32_t shown = pixel == background ? -1 : index < 100 ? 0 : 1;
                const std::int32_t picked = pick_section(model, 0, animation, Matrix34::identity(), c.hidden, x, y,
                                                         c.lighting);
                ASSERT_EQ(picked, shown) << x << ", " << y;
                const std::optional<PartSection> part_picked =
                    pick_part_section({&part, 1}, Matrix34::identity(), x, y, c.lighting);
                ASSERT_EQ(part_picked ? static_cast<std::int32_t>(part_picked->section) : -1, shown) << x << ", " << y;
                front_lost += front.hit(x, y, Matrix34::identity()) && picked != 1 ? 1 : 0;
            }
        }
        EXPECT_EQ(front_lost > 0, c.front_passed_over) << front_lost;
    }
}
