// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

// Where a shadow falls: the light turned into the model's world, the projection onto the ground
// along it, and a part's placement taken into its shadow.
#include "render/shadow_picture.h"

#include "render/indexed_picture.h"
#include "render/lighting.h"
#include "render/picture_crop.h"
#include "render/view_orientation.h"
#include "tests/render/render_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace render_test;

// The games' lights for facing 0 of their camera, seen in the model's world: Tiberian Sun's from
// the south (the model's -x at facing 0 is the bottom left of the screen) 45 degrees up, Red Alert
// 2's about 21 degrees up; a quarter turn of the model turns the light a quarter back in its world.
// A light straight up the screen of the front view stands overhead; one down it, under the ground.
TEST(ShadowLight, TheGamesLightsStandWhereTheirSourcesSay)
{
    const struct {
        const char* what;
        Vector3 light;
        Matrix34 orientation;
        std::optional<Vector3> expected;
    } cases[] = {
        {"ts facing 0", light_direction_of(LightPreset::tiberian_sun), game_facing(0, 8), Vector3(-0.7071f, 0, 0.7071f)},
        {"ts facing 2", light_direction_of(LightPreset::tiberian_sun), game_facing(2, 8), Vector3(0, 0.7071f, 0.7071f)},
        {"ra2 facing 0", light_direction_of(LightPreset::red_alert_2), game_facing(0, 8), Vector3(-0.911f, -0.2f, 0.361f)},
        {"overhead", {0, 1, 0}, orientation_of(ViewDirection::front), Vector3(0, 0, 1)},
        {"under the ground", {0, -1, 0}, orientation_of(ViewDirection::front), std::nullopt},
        {"level with it", {1, 0, 0}, orientation_of(ViewDirection::front), std::nullopt},
        {"no direction", {0, 0, 0}, orientation_of(ViewDirection::front), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<Vector3> world = light_in_world(c.light, c.orientation);
        ASSERT_EQ(world.has_value(), c.expected.has_value());
        if (!world)
            continue;
        EXPECT_NEAR(world->x, c.expected->x, 0.002f);
        EXPECT_NEAR(world->y, c.expected->y, 0.002f);
        EXPECT_NEAR(world->z, c.expected->z, 0.002f);
    }
}

// Every point lands on z = 0, on the line through it along the light; points on the ground stay.
TEST(ShadowLight, ProjectionMovesPointsAlongTheLightOntoTheGround)
{
    const Vector3 lights[] = {{0, 0, 1}, {-0.7071f, 0, 0.7071f}, {0.3f, -0.8f, 0.2f}};
    const Vector3 points[] = {{0, 0, 0}, {3, -2, 0}, {1, 2, 5}, {-4, 0, -2}};
    for (const Vector3& l : lights)
        for (const Vector3& p : points) {
            const Vector3 q = ground_projection(l).transform_point(p);
            EXPECT_EQ(q.z, 0.0f);
            // p - q is a multiple of l: its cross product with l vanishes.
            const Vector3 d(p.x - q.x, p.y - q.y, p.z - q.z);
            EXPECT_NEAR(d.y * l.z - d.z * l.y, 0.0f, 1e-4f);
            EXPECT_NEAR(d.z * l.x - d.x * l.z, 0.0f, 1e-4f);
            EXPECT_NEAR(d.x * l.y - d.y * l.x, 0.0f, 1e-4f);
        }
}

// A part raised by its placement (as a turret is) throws its shadow where the same part raised by
// its own animation does: the placement goes in before the projection, not after it. Seen from
// the top under a slanting light, the raised shadow lies away from the unraised one, further the
// higher it is raised; and a shadow picture holds index 1 only.
TEST(ShadowRun, PlacementIsProjectedWithThePart)
{
    const VoxelModel model = model_of({make_section(2, 2, 1, [](int, int, int) { return std::optional<std::uint8_t>(9); })});
    const VoxelAnimation flat = animation_of(1, 1, {translation(0, 0, 0)});
    const VoxelAnimation raised = animation_of(1, 1, {translation(0, 0, 6)});
    Look look;
    look.lighting.direction = {-1.0f, 1.0f, 1.0f};
    const auto shadow_rect = [&](const VoxelAnimation& animation, std::optional<Matrix34> placement) {
        std::vector<DrawnPart> parts = single_part(model, animation);
        parts.front().placement = placement;
        const RunPictures run =
            indexed_run({parts, false, {orientation_of(ViewDirection::top), 2}, {orientation_of(ViewDirection::top)}, look, std::nullopt});
        const std::optional<RunPictures> shadow = shadow_run(run, 0);
        EXPECT_TRUE(shadow);
        const PixelImage picture = shadow->draw(0, 0);
        for (const std::uint8_t index : indices_of(picture))
            EXPECT_LE(index, 1);
        return drawn_rect(picture, shadow->background());
    };
    const PixelRect on_ground = shadow_rect(flat, std::nullopt);
    const PixelRect by_animation = shadow_rect(raised, std::nullopt);
    const PixelRect by_placement = shadow_rect(flat, translation(0, 0, 6));
    const PixelRect higher = shadow_rect(flat, translation(0, 0, 12));
    EXPECT_FALSE(on_ground.empty());
    EXPECT_EQ(by_placement, by_animation);
    EXPECT_NE(by_placement, on_ground);
    // The light comes from the upper left of the screen, so the shadow moves to the lower right.
    EXPECT_GT(by_placement.x, on_ground.x);
    EXPECT_GT(by_placement.y, on_ground.y);
    EXPECT_GT(higher.x, by_placement.x);
    EXPECT_GT(higher.y, by_placement.y);
}

} // namespace
