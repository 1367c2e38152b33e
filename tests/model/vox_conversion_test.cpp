// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

// A .vox scene to a VXL model and its HVA and back: where every voxel lands, its colour, the
// sections' names and places, the frames, the palette mapped onto a game palette, and refusals.
#include "model/colour_difference.h"
#include "model/palette_mapping.h"
#include "model/vox_conversion.h"
#include "model/voxel_grid.h"
#include "tests/support/vox_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <tuple>

namespace {

using test_support::Cell;
using test_support::WorldVoxels;
using test_support::world_voxels;

// Every voxel of a converted model by the cell its bounds put it in (the first frame's
// transforms are checked to be identities), with its colour.
WorldVoxels placed_voxels(const VxlConversion& converted)
{
    WorldVoxels voxels;
    for (std::size_t s = 0; s < converted.model.sections.size(); ++s) {
        const VoxelSection& section = converted.model.sections[s];
        const Matrix34& m = converted.animation.transform(0, static_cast<std::uint32_t>(s));
        EXPECT_EQ(m.elements, Matrix34::identity().elements) << "section " << s;
        const float cell = section.scale * bound_units_per_scale;
        const VoxelGrid grid = VoxelGrid::from_section(section);
        for (std::size_t x = 0; x < grid.x_size(); ++x)
            for (std::size_t y = 0; y < grid.y_size(); ++y)
                for (std::size_t z = 0; z < grid.z_size(); ++z)
                    if (auto voxel = grid.at(x, y, z)) {
                        const Cell at{std::llround(section.min_bounds.x / cell) + static_cast<std::int64_t>(x),
                                      std::llround(section.min_bounds.y / cell) + static_cast<std::int64_t>(y),
                                      std::llround(section.min_bounds.z / cell) + static_cast<std::int64_t>(z)};
                        voxels[at] = voxel->colour;
                    }
    }
    return voxels;
}

VoxModel model_of(std::uint32_t x, std::uint32_t y, std::uint32_t z, std::vector<VoxVoxel> voxels)
{
    return {x, y, z, std::move(voxels)};
}

VoxInstance instance_of(std::string name, std::uint32_t model, std::array<std::int32_t, 3> translation,
                        std::uint8_t rotation = 4)
{
    VoxInstance instance;
    instance.name = std::move(name);
    instance.models = {{0, model}};
    instance.placements = {{0, *VoxRotation::from_byte(rotation), translation}};
    return instance;
}

// An L of four voxels in a box of odd sizes, so that a turn about the box's centre shows.
VoxModel l_shape() { return model_of(3, 2, 5, {{0, 0, 0, 1}, {1, 0, 0, 2}, {2, 0, 0, 3}, {2, 1, 4, 4}}); }

VoxConversionResult back_to_vox(const VxlConversion& converted)
{
    return vox_from_vxl(converted.model, converted.animation);
}

struct RoundTrip {
    const char* name;
    VoxScene scene;
};

std::vector<RoundTrip> round_trips()
{
    std::vector<RoundTrip> cases;
    {
        VoxScene scene;
        scene.models = {l_shape()};
        scene.instances = {instance_of("", 0, {0, 0, 0})};
        cases.push_back({"one model unplaced", scene});
    }
    {
        VoxScene scene;
        scene.models = {l_shape(), model_of(1, 1, 1, {{0, 0, 0, 200}})};
        scene.instances = {instance_of("hull", 0, {-7, 3, 2}), instance_of("flag", 1, {5, -4, 9})};
        cases.push_back({"two models apart", scene});
    }
    {
        // 17: a quarter turn about z; 40: x kept, y and z swapped with a sign; 20: a mirror image.
        VoxScene scene;
        scene.models = {l_shape()};
        scene.instances = {instance_of("a", 0, {0, 0, 0}, 17), instance_of("b", 0, {10, 0, 0}, 40),
                           instance_of("c", 0, {-10, 0, 0}, 20)};
        cases.push_back({"turned and mirrored instances of one model", scene});
    }
    {
        VoxScene scene;
        std::vector<VoxVoxel> line;
        for (std::uint8_t x = 0; x < 255; ++x)
            line.push_back({x, 0, 0, static_cast<std::uint8_t>(1 + x % 255)});
        scene.models = {model_of(255, 1, 1, line)};
        scene.instances = {instance_of("long", 0, {0, 0, 0}, 17)};
        cases.push_back({"a section of 255 cells", scene});
    }
    return cases;
}

TEST(VoxConversion, EveryVoxelLandsWhereTheSceneHasItAndComesBack)
{
    for (const RoundTrip& trip : round_trips()) {
        SCOPED_TRACE(trip.name);
        VoxToVxlOptions options;
        options.keep_origin = true;
        const VxlConversionResult result = vxl_from_vox(trip.scene, options);
        ASSERT_TRUE(result.ok()) << result.refusal;
        const WorldVoxels expected = world_voxels(trip.scene);
        EXPECT_EQ(placed_voxels(*result.converted), expected);

        const VoxConversionResult back = back_to_vox(*result.converted);
        ASSERT_TRUE(back.ok()) << back.refusal;
        EXPECT_EQ(world_voxels(*back.scene), expected);
        EXPECT_FALSE(vox_scene_fault(*back.scene));
        for (std::size_t i = 1; i < 256; ++i)
            EXPECT_EQ(std::tie(back.scene->palette[i].red, back.scene->palette[i].green, back.scene->palette[i].blue),
                      std::tie(trip.scene.palette[i].red, trip.scene.palette[i].green, trip.scene.palette[i].blue))
                << "colour " << i;
    }
}

TEST(VoxConversion, AnUnturnedModelComesBackWithItsSizeAndVoxels)
{
    VoxScene scene;
    scene.models = {l_shape()};
    scene.instances = {instance_of("hull", 0, {4, -2, 7})};
    const VxlConversionResult result = vxl_from_vox(scene, {});
    ASSERT_TRUE(result.ok()) << result.refusal;
    const VoxConversionResult back = back_to_vox(*result.converted);
    ASSERT_TRUE(back.ok()) << back.refusal;
    ASSERT_EQ(back.scene->models.size(), 1u);
    const VoxModel& model = back.scene->models[0];
    EXPECT_EQ(std::tie(model.size_x, model.size_y, model.size_z), std::tie(scene.models[0].size_x,
                                                                           scene.models[0].size_y,
                                                                           scene.models[0].size_z));
    std::vector<VoxVoxel> expected = scene.models[0].voxels;
    std::vector<VoxVoxel> got = model.voxels;
    const auto order = [](const VoxVoxel& a, const VoxVoxel& b) {
        return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
    };
    std::sort(expected.begin(), expected.end(), order);
    std::sort(got.begin(), got.end(), order);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(back.scene->instances[0].name, "hull");
}

TEST(VoxConversion, TheModelStandsOnTheGroundCentredUnlessTheOriginIsKept)
{
    VoxScene scene;
    scene.models = {l_shape(), model_of(2, 2, 2, {{1, 1, 1, 9}})};
    scene.instances = {instance_of("low", 0, {30, 40, 50}), instance_of("high", 1, {36, 44, 60})};
    VoxToVxlOptions options;
    options.scale = 0.25f; // a cell of 3 bound units
    const VxlConversionResult result = vxl_from_vox(scene, options);
    ASSERT_TRUE(result.ok()) << result.refusal;

    // Voxel cells, in bound units, over both sections: x from 29 to 37, y 39 to 45, z 48 to 60.
    const WorldVoxels world = world_voxels(scene);
    float low_z = 1e9f;
    Vector3 low{1e9f, 1e9f, 1e9f};
    Vector3 high{-1e9f, -1e9f, -1e9f};
    for (const VoxelSection& section : result.converted->model.sections) {
        EXPECT_EQ(section.scale, 0.25f);
        const VoxelGrid grid = VoxelGrid::from_section(section);
        for (std::size_t x = 0; x < grid.x_size(); ++x)
            for (std::size_t y = 0; y < grid.y_size(); ++y)
                for (std::size_t z = 0; z < grid.z_size(); ++z)
                    if (grid.at(x, y, z)) {
                        const Vector3 cell_low{section.min_bounds.x + 3.0f * static_cast<float>(x),
                                               section.min_bounds.y + 3.0f * static_cast<float>(y),
                                               section.min_bounds.z + 3.0f * static_cast<float>(z)};
                        low_z = std::min(low_z, cell_low.z);
                        low = {std::min(low.x, cell_low.x), std::min(low.y, cell_low.y), 0};
                        high = {std::max(high.x, cell_low.x + 3.0f), std::max(high.y, cell_low.y + 3.0f), 0};
                    }
        EXPECT_FLOAT_EQ(section.max_bounds.x - section.min_bounds.x, 3.0f * section.x_size);
        EXPECT_FLOAT_EQ(section.max_bounds.z - section.min_bounds.z, 3.0f * section.z_size);
    }
    EXPECT_FLOAT_EQ(low_z, 0.0f);
    EXPECT_FLOAT_EQ(low.x + high.x, 0.0f);
    EXPECT_FLOAT_EQ(low.y + high.y, 0.0f);
    EXPECT_EQ(world.size(), 5u);
}

TEST(VoxConversion, LaterFramesMoveAndTurnEachSectionInTheAnimation)
{
    VoxScene scene;
    scene.models = {l_shape()};
    VoxInstance moving = instance_of("arm", 0, {2, 0, 0});
    moving.placements.push_back({1, *VoxRotation::from_byte(17), {2, 6, 1}});
    scene.instances = {moving, instance_of("still", 0, {-8, 0, 0})};
    VoxToVxlOptions options;
    options.keep_origin = true;
    const VxlConversionResult result = vxl_from_vox(scene, options);
    ASSERT_TRUE(result.ok()) << result.refusal;
    const VxlConversion& converted = *result.converted;
    ASSERT_EQ(converted.animation.frame_count, 2u);
    EXPECT_EQ(converted.animation.section_names, (std::vector<std::string>{"arm", "still"}));
    EXPECT_EQ(converted.animation.transform(1, 1).elements, Matrix34::identity().elements);

    // Frame 1 of the arm: each voxel's cell centre, through the HVA matrix (the translation
    // times the scale, as the games apply it), lands on the centre of the cell the scene gives.
    const VoxelSection& arm = converted.model.sections[0];
    const Matrix34& m = converted.animation.transform(1, 0);
    const VoxModel& model = scene.models[0];
    for (const VoxVoxel& v : model.voxels) {
        const Cell first = vox_world_cell(model, scene.instances[0].placement_at(0), v);
        const Cell later = vox_world_cell(model, scene.instances[0].placement_at(1), v);
        const Vector3 centre{static_cast<float>(first[0]) + 0.5f, static_cast<float>(first[1]) + 0.5f,
                             static_cast<float>(first[2]) + 0.5f};
        Vector3 moved{0, 0, 0};
        for (int row = 0; row < 3; ++row) {
            const float value = m(row, 0) * centre.x + m(row, 1) * centre.y + m(row, 2) * centre.z +
                                m(row, 3) * arm.scale;
            (row == 0 ? moved.x : row == 1 ? moved.y : moved.z) = value;
        }
        EXPECT_NEAR(moved.x, static_cast<float>(later[0]) + 0.5f, 1e-4f);
        EXPECT_NEAR(moved.y, static_cast<float>(later[1]) + 0.5f, 1e-4f);
        EXPECT_NEAR(moved.z, static_cast<float>(later[2]) + 0.5f, 1e-4f);
    }
}

TEST(VoxConversion, SectionNamesAreCutMadeUniqueAndGivenWhereMissing)
{
    VoxScene scene;
    scene.models = {model_of(1, 1, 1, {{0, 0, 0, 1}})};
    scene.instances = {instance_of("Turret", 0, {0, 0, 0}), instance_of("Turret", 0, {1, 0, 0}),
                       instance_of("", 0, {2, 0, 0}), instance_of("a name far over sixteen", 0, {3, 0, 0}),
                       instance_of("a name far over sixteen bytes", 0, {4, 0, 0}),
                       instance_of("K\xc3\xb6rper", 0, {5, 0, 0})};
    const VxlConversionResult result = vxl_from_vox(scene, {});
    ASSERT_TRUE(result.ok()) << result.refusal;
    std::vector<std::string> names;
    for (const VoxelSection& section : result.converted->model.sections)
        names.push_back(section.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Turret", "Turret2", "SECTION3", "a name far over ",
                                               "a name far over2", "K\xf6rper"}));
}

TEST(VoxConversion, NormalsAreComputedInTheModeAsked)
{
    VoxScene scene;
    std::vector<VoxVoxel> cube;
    for (std::uint8_t x = 0; x < 9; ++x)
        for (std::uint8_t y = 0; y < 9; ++y)
            for (std::uint8_t z = 0; z < 9; ++z)
                cube.push_back({x, y, z, 5});
    scene.models = {model_of(9, 9, 9, cube)};
    scene.instances = {instance_of("cube", 0, {0, 0, 0})};
    for (std::uint8_t mode : {std::uint8_t{2}, std::uint8_t{4}}) {
        VoxToVxlOptions options;
        options.normals_mode = mode;
        const VxlConversionResult result = vxl_from_vox(scene, options);
        ASSERT_TRUE(result.ok()) << result.refusal;
        VoxelSection section = result.converted->model.sections[0];
        EXPECT_EQ(section.normals_mode, mode);
        VoxelSection expected = section;
        expected.columns = expected.columns.with_normals(std::vector<std::uint8_t>(section.voxel_count(), 0));
        recompute_normals(expected);
        EXPECT_TRUE(same_contents(section, expected));
        // The middle of the top face looks up, whatever the table.
        const VoxelGrid grid = VoxelGrid::from_section(section);
        EXPECT_NE(grid.at(4, 4, 8)->normal, grid.at(4, 4, 0)->normal);
        EXPECT_NE(grid.at(4, 4, 8)->normal, 0);
    }
}

struct Refusal {
    const char* name;
    VoxScene scene;
    const char* reason_holds;
};

TEST(VoxConversion, ScenesThatCannotBeConvertedAreRefusedWithTheReason)
{
    std::vector<Refusal> cases;
    {
        VoxScene scene;
        scene.models = {model_of(4, 4, 4, {})};
        scene.instances = {instance_of("", 0, {0, 0, 0})};
        cases.push_back({"no voxels", scene, "shows no voxels"});
    }
    {
        VoxScene scene;
        scene.models = {model_of(256, 1, 1, {{255, 0, 0, 1}})};
        scene.instances = {instance_of("wide", 0, {0, 0, 0}, 17)}; // turned: 256 along y
        cases.push_back({"a side of 256", scene, "256 voxels along y; a section holds at most 255"});
    }
    {
        VoxScene scene;
        scene.models = {l_shape(), l_shape()};
        VoxInstance swapping = instance_of("", 0, {0, 0, 0});
        swapping.models.push_back({3, 1});
        swapping.placements.push_back({3, VoxRotation{}, {0, 0, 0}});
        scene.instances = {swapping};
        cases.push_back({"another model later", scene, "shows another model from frame 3"});
    }
    {
        VoxScene scene;
        scene.models = {l_shape()};
        VoxInstance flipping = instance_of("", 0, {0, 0, 0});
        flipping.placements.push_back({2, *VoxRotation::from_byte(20), {0, 0, 0}});
        scene.instances = {flipping};
        cases.push_back({"mirrored later", scene, "mirrored in some frames only, from frame 2"});
    }
    {
        VoxScene scene;
        scene.models = {l_shape()};
        VoxInstance far = instance_of("", 0, {0, 0, 0});
        far.placements.push_back({std::numeric_limits<std::int32_t>::max(), VoxRotation{}, {1, 0, 0}});
        scene.instances = {far};
        cases.push_back({"a frame number far on", scene, "runs to frame 2147483647; at most 10000 frames"});
    }
    for (const Refusal& refusal : cases) {
        SCOPED_TRACE(refusal.name);
        ASSERT_FALSE(vox_scene_fault(refusal.scene)) << *vox_scene_fault(refusal.scene);
        const VxlConversionResult result = vxl_from_vox(refusal.scene, {});
        EXPECT_FALSE(result.ok());
        EXPECT_NE(result.refusal.find(refusal.reason_holds), std::string::npos) << result.refusal;
    }
}

TEST(VoxConversion, ModelsThatNoVoxFileHoldsAreRefused)
{
    VoxScene scene;
    scene.models = {l_shape()};
    scene.instances = {instance_of("body", 0, {0, 0, 0})};
    const VxlConversion converted = *vxl_from_vox(scene, {}).converted;

    VoxelAnimation turned = converted.animation;
    turned.transforms[0] = Matrix34::from_angles({0.0f, 0.0f, 0.5f});
    VoxelModel colourless = converted.model;
    VoxelGrid grid = VoxelGrid::from_section(colourless.sections[0]);
    grid.set(0, 0, 0, VoxelGrid::Voxel{0, 1});
    colourless.sections[0].columns = grid.to_columns();
    VoxelModel stretched = converted.model;
    stretched.sections[0].max_bounds.x = stretched.sections[0].min_bounds.x;

    const struct {
        const char* name;
        const VoxelModel& model;
        const VoxelAnimation& animation;
        const char* reason_holds;
    } cases[] = {
        {"a turn of 0.5 radians", converted.model, turned, "not by quarter turns"},
        {"bounds of no width", stretched, converted.animation, "no size along x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const VoxConversionResult result = vox_from_vxl(c.model, c.animation);
        EXPECT_FALSE(result.ok());
        EXPECT_NE(result.refusal.find(c.reason_holds), std::string::npos) << result.refusal;
    }
    // Voxels of colour 0 take the last index no voxel uses, in the colour of index 0.
    colourless.palette[0] = {1, 2, 3};
    const VoxConversionResult given = vox_from_vxl(colourless, converted.animation);
    ASSERT_TRUE(given.ok()) << given.refusal;
    EXPECT_EQ(given.colour_zero_as, std::optional<std::uint8_t>(255));
    EXPECT_EQ(given.scene->palette[255], (VoxColour{1, 2, 3, 255}));
    EXPECT_EQ(std::count_if(given.scene->models[0].voxels.begin(), given.scene->models[0].voxels.end(),
                            [](const VoxVoxel& v) { return v.colour == 255; }),
              1);

    // A quarter turn in the first frame goes into the voxels.
    VoxelAnimation quarter = converted.animation;
    quarter.transforms[0] = Matrix34::identity();
    quarter.transforms[0](0, 0) = 0.0f;
    quarter.transforms[0](0, 1) = -1.0f;
    quarter.transforms[0](1, 0) = 1.0f;
    quarter.transforms[0](1, 1) = 0.0f;
    const VoxConversionResult back = vox_from_vxl(converted.model, quarter);
    ASSERT_TRUE(back.ok()) << back.refusal;
    EXPECT_EQ(back.scene->models[0].size_x, scene.models[0].size_y);
    EXPECT_EQ(back.scene->models[0].size_y, scene.models[0].size_x);
}

// Sharma, Wu and Dalal (2005), table 1: pairs 1, 4, 7, 17, 25 and 34.
TEST(ColourDifference, Ciede2000GivesThePublishedTestData)
{
    const struct {
        LabColour first;
        LabColour second;
        double difference;
    } pairs[] = {
        {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
        {{50.0, -1.3802, -84.2814}, {50.0, 0.0, -82.7485}, 1.0000},
        {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
        {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    for (const auto& pair : pairs) {
        EXPECT_NEAR(ciede2000(pair.first, pair.second), pair.difference, 5e-5);
        EXPECT_NEAR(ciede2000(pair.second, pair.first), pair.difference, 5e-5);
    }
    const LabColour white = lab_of({255, 255, 255});
    EXPECT_NEAR(white.lightness, 100.0, 1e-3);
    EXPECT_NEAR(white.a, 0.0, 1e-2);
    EXPECT_NEAR(white.b, 0.0, 1e-2);
    EXPECT_NEAR(lab_of({0, 0, 0}).lightness, 0.0, 1e-9);
}

TEST(PaletteMapping, ColoursGoToTheNearestLookingColourOutsideTheHouseRange)
{
    PaletteMappingRequest request;
    request.game[0] = {200, 0, 0};   // the background: never taken
    request.game[20] = {200, 0, 0};  // in the house range: never taken by other colours
    request.game[40] = {160, 20, 20};
    request.game[41] = {0, 0, 255};
    // A dark blue and a grey as far from (0, 0, 100) in RGB: the eye takes the blue as nearer.
    request.game[50] = {0, 0, 160};
    request.game[51] = {60, 60, 70};
    request.colours[1] = {200, 0, 0};
    request.colours[2] = {0, 0, 100};
    const auto mapping = map_onto_game_palette(request);
    EXPECT_EQ(mapping[0], 0);
    EXPECT_EQ(mapping[1], 40);
    EXPECT_EQ(mapping[2], 50);
    for (std::size_t i = 1; i < mapping.size(); ++i) {
        EXPECT_NE(mapping[i], 0) << i;
        EXPECT_FALSE(request.remap.holds(mapping[i])) << i;
    }
}

TEST(PaletteMapping, HouseColoursFillTheRangeFromBrightestToDarkest)
{
    PaletteMappingRequest request;
    for (std::size_t i = 0; i < 256; ++i)
        request.game[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i)};
    // A ramp given dark to light, with one colour out of order.
    request.colours[100] = {40, 0, 0};
    request.colours[101] = {120, 0, 0};
    request.colours[102] = {250, 0, 0};
    request.colours[103] = {80, 0, 0};
    request.house = ColourRange{100, 103};
    const auto mapping = map_onto_game_palette(request);
    EXPECT_EQ(mapping[102], 16);
    EXPECT_EQ(mapping[101], 21);
    EXPECT_EQ(mapping[103], 26);
    EXPECT_EQ(mapping[100], 31);
    for (std::size_t i = 1; i < 256; ++i)
        if (!request.house->holds(i)) {
            EXPECT_FALSE(request.remap.holds(mapping[i])) << i;
        }
    request.house = ColourRange{7, 7};
    EXPECT_EQ(map_onto_game_palette(request)[7], 16);
}

TEST(VoxConversion, AGamePaletteBecomesTheModelsAndItsColoursTheVoxels)
{
    VoxScene scene;
    scene.models = {model_of(3, 1, 1, {{0, 0, 0, 1}, {1, 0, 0, 2}, {2, 0, 0, 3}})};
    scene.instances = {instance_of("", 0, {0, 0, 0})};
    scene.palette[1] = {250, 250, 250, 255};
    scene.palette[2] = {255, 0, 0, 255};
    scene.palette[3] = {90, 0, 0, 255};
    Palette game;
    for (std::size_t i = 0; i < 256; ++i)
        game[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i)};
    VoxToVxlOptions options;
    options.game_palette = game;
    options.house_colours = ColourRange{2, 3};
    const VxlConversionResult result = vxl_from_vox(scene, options);
    ASSERT_TRUE(result.ok()) << result.refusal;
    const VoxelModel& model = result.converted->model;
    EXPECT_EQ(model.palette, game);
    const VoxelGrid grid = VoxelGrid::from_section(model.sections[0]);
    EXPECT_EQ(grid.at(0, 0, 0)->colour, 250);
    EXPECT_EQ(grid.at(1, 0, 0)->colour, 16);
    EXPECT_EQ(grid.at(2, 0, 0)->colour, 31);

    // Without a game palette the scene's colours are the model's, index for index.
    const VoxelModel own = vxl_from_vox(scene, {}).converted->model;
    EXPECT_EQ(own.palette[2], (Rgb{255, 0, 0}));
    EXPECT_EQ(own.palette[0], (Rgb{0, 0, 0}));
    EXPECT_EQ(VoxelGrid::from_section(own.sections[0]).at(2, 0, 0)->colour, 3);
}

} // namespace
