// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

// zeledit-cli convert on the real .vox and voxel files both ways, a game palette's house range,
// and what it refuses with nothing written.
#include "cli/commands.h"
#include "model/file_check.h"
#include "model/normals_table.h"
#include "model/vox_conversion.h"
#include "model/vox_file.h"
#include "model/voxel_grid.h"
#include "model/voxel_model.h"
#include "tests/cli/command_run.h"
#include "tests/support/real_data.h"
#include "tests/support/sample_model.h"
#include "tests/support/test_folder.h"
#include "tests/support/vox_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace test_support;

cli_test::CommandResult convert(const std::vector<std::string>& args)
{
    return cli_test::run(cli::convert_command, args);
}

VoxScene read_scene(const std::string& path)
{
    VoxReadResult read = read_vox(path);
    EXPECT_TRUE(read.ok()) << path << ": " << read.describe();
    return read.ok() ? *read.scene : VoxScene{};
}

// The same voxels moved so that their lowest corner is at 0, to compare shapes wherever they stand.
WorldVoxels from_lowest_corner(const WorldVoxels& voxels)
{
    Cell low{INT64_MAX, INT64_MAX, INT64_MAX};
    for (const auto& [cell, colour] : voxels)
        for (std::size_t axis = 0; axis < 3; ++axis)
            low[axis] = std::min(low[axis], cell[axis]);
    WorldVoxels moved;
    for (const auto& [cell, colour] : voxels)
        moved[{cell[0] - low[0], cell[1] - low[1], cell[2] - low[2]}] = colour;
    return moved;
}

// A section's voxels by the world cell its bounds give them, in cells of the usual scale.
void add_placed_voxels(const VoxelSection& section, WorldVoxels& voxels)
{
    const float cell = section.scale * bound_units_per_scale;
    const VoxelGrid grid = VoxelGrid::from_section(section);
    for (std::size_t x = 0; x < grid.x_size(); ++x)
        for (std::size_t y = 0; y < grid.y_size(); ++y)
            for (std::size_t z = 0; z < grid.z_size(); ++z)
                if (auto voxel = grid.at(x, y, z))
                    voxels[{std::llround(section.min_bounds.x / cell) + static_cast<std::int64_t>(x),
                            std::llround(section.min_bounds.y / cell) + static_cast<std::int64_t>(y),
                            std::llround(section.min_bounds.z / cell) + static_cast<std::int64_t>(z)}] = voxel->colour;
}

// The share of surface voxels whose normal points to the open side: towards the sum of the
// directions of their empty neighbours, cells beyond the grid empty.
double outward_share(const VoxelSection& section)
{
    const VoxelGrid grid = VoxelGrid::from_section(section);
    const auto table = normals_table(section.normals_mode);
    const auto filled = [&](std::int64_t x, std::int64_t y, std::int64_t z) {
        return x >= 0 && y >= 0 && z >= 0 && x < grid.x_size() && y < grid.y_size() && z < grid.z_size() &&
               grid.at(static_cast<std::size_t>(x), static_cast<std::size_t>(y), static_cast<std::size_t>(z));
    };
    std::size_t surface = 0;
    std::size_t outward = 0;
    for (std::int64_t x = 0; x < grid.x_size(); ++x)
        for (std::int64_t y = 0; y < grid.y_size(); ++y)
            for (std::int64_t z = 0; z < grid.z_size(); ++z) {
                if (!filled(x, y, z))
                    continue;
                const bool open[6] = {!filled(x + 1, y, z), !filled(x - 1, y, z), !filled(x, y + 1, z),
                                      !filled(x, y - 1, z), !filled(x, y, z + 1), !filled(x, y, z - 1)};
                // Inside, or one voxel thin on some axis, where out is either side.
                if (std::none_of(open, open + 6, [](bool b) { return b; }) || (open[0] && open[1]) ||
                    (open[2] && open[3]) || (open[4] && open[5]))
                    continue;
                const float open_x = float(open[0]) - float(open[1]);
                const float open_y = float(open[2]) - float(open[3]);
                const float open_z = float(open[4]) - float(open[5]);
                ++surface;
                const auto normal = grid.at(static_cast<std::size_t>(x), static_cast<std::size_t>(y),
                                            static_cast<std::size_t>(z))
                                        ->normal;
                if (normal < table.size()) {
                    const Vector3 n = table[normal];
                    outward += n.x * open_x + n.y * open_y + n.z * open_z > 0 ? 1 : 0;
                }
            }
    return surface == 0 ? 1.0 : static_cast<double>(outward) / static_cast<double>(surface);
}

bool has_errors_or_warnings(const CheckFindings& findings)
{
    return std::any_of(findings.begin(), findings.end(),
                       [](const CheckFinding& f) { return f.severity != CheckFinding::Severity::note; });
}

const char* const real_vox_files[] = {"8ontop.vox", "magicavoxel.vox", "rgb.vox", "rgb_small.vox", "robo.vox"};

TEST(ConvertCommand, RealVoxFilesBecomeCheckedVoxelFilesWithEveryVoxelWhereTheSceneHasIt)
{
    REQUIRE_REAL_DATA();
    const TestFolder folder{"zeledit-convert-vox"};
    for (const char* name : real_vox_files) {
        SCOPED_TRACE(name);
        const std::string input = (real_data_dir() / "vox" / name).string();
        const std::string vxl = folder.file("unit.vxl");
        const cli_test::CommandResult run = convert({input, vxl, "--keep-origin"});
        ASSERT_EQ(run.status, 0) << run.err;

        const ModelCheck model = check_model_file(file_contents(vxl));
        const AnimationCheck animation = check_animation_file(file_contents(folder.file("unit.hva")));
        ASSERT_TRUE(model.content && animation.content);
        EXPECT_FALSE(has_errors_or_warnings(model.findings));
        EXPECT_FALSE(has_errors_or_warnings(animation.findings));
        std::vector<std::string> names;
        for (const VoxelSection& section : model.content->sections)
            names.push_back(section.name);
        EXPECT_FALSE(has_errors_or_warnings(check_pair(*animation.content, names)));

        const VoxScene scene = read_scene(input);
        WorldVoxels placed;
        for (const VoxelSection& section : model.content->sections) {
            add_placed_voxels(section, placed);
            EXPECT_EQ(section.normals_mode, 4);
            const double share = outward_share(section);
            EXPECT_GE(share, 0.9) << section.name;

        }
        EXPECT_EQ(placed, world_voxels(scene));
        for (std::size_t i = 1; i < 256; ++i)
            EXPECT_EQ(model.content->palette[i], (Rgb{scene.palette[i].red, scene.palette[i].green, scene.palette[i].blue}));

        // And back: every voxel and colour, the model standing where the conversion put it.
        const std::string standing = folder.file("standing.vxl");
        ASSERT_EQ(convert({input, standing}).status, 0);
        const std::string back = folder.file("back.vox");
        const cli_test::CommandResult returned = convert({standing, back});
        ASSERT_EQ(returned.status, 0) << returned.err;
        const VoxScene again = read_scene(back);
        EXPECT_EQ(from_lowest_corner(world_voxels(again)), from_lowest_corner(world_voxels(scene)));
        EXPECT_EQ(again.instances.size(), scene.instances.size());
        for (std::size_t i = 1; i < 256; ++i)
            EXPECT_EQ(std::tie(again.palette[i].red, again.palette[i].green, again.palette[i].blue),
                      std::tie(scene.palette[i].red, scene.palette[i].green, scene.palette[i].blue));
    }
}

TEST(ConvertCommand, RealVoxelFilesBecomeVoxScenesOrAreRefusedForTheirTurns)
{
    REQUIRE_REAL_DATA();
    const TestFolder folder{"zeledit-convert-vxl"};
    for (const char* name : {"cc.vxl", "cc.hva", "rgb.vxl", "simple.vxl"}) {
        SCOPED_TRACE(name);
        const std::string out = folder.file("scene.vox");
        const cli_test::CommandResult run = convert({(real_data_dir() / name).string(), out});
        ASSERT_EQ(run.status, 0) << run.err;
        // rgb.vxl holds voxels of colour 0, which the .vox gives an unused index.
        EXPECT_EQ(run.err.find("colour index 0") != std::string::npos, std::string(name) == "rgb.vxl") << run.err;
        VoxelModel model;
        std::istringstream in(file_contents((real_data_dir() / (fs::path(name).stem().string() + ".vxl")).string()));
        ASSERT_FALSE(read_voxel_model(in, model));
        const VoxScene scene = read_scene(out);
        ASSERT_EQ(scene.models.size(), model.sections.size());
        for (std::size_t s = 0; s < model.sections.size(); ++s) {
            EXPECT_EQ(scene.models[s].voxels.size(), model.sections[s].voxel_count());
            EXPECT_EQ(scene.instances[s].name, model.sections[s].name);
        }
        // Every colour as it was, but the one given to the voxels of colour 0, which takes index 0's.
        std::array<bool, 256> in_model{};
        std::array<bool, 256> in_scene{};
        for (const VoxelSection& section : model.sections)
            section.columns.for_each_voxel(
                [&](std::size_t, std::uint32_t, std::uint8_t colour, std::uint8_t) { in_model[colour] = true; });
        for (const VoxModel& m : scene.models)
            for (const VoxVoxel& v : m.voxels)
                in_scene[v.colour] = true;
        for (std::size_t i = 1; i < 256; ++i) {
            const bool given_to_zero = in_scene[i] && !in_model[i];
            EXPECT_EQ((Rgb{scene.palette[i].red, scene.palette[i].green, scene.palette[i].blue}),
                      model.palette[given_to_zero ? 0 : i])
                << i;
        }
        fs::remove(out);
    }
    // legs.hva turns its sections by angles that are no quarter turns.
    const std::string out = folder.file("legs.vox");
    const cli_test::CommandResult legs = convert({(real_data_dir() / "legs.vxl").string(), out});
    EXPECT_EQ(legs.status, 1);
    EXPECT_NE(legs.err.find("not by quarter turns"), std::string::npos) << legs.err;
    EXPECT_FALSE(fs::exists(out));
}

TEST(ConvertCommand, AVoxelFileTakesTheAnimationBesideItInAnyCase)
{
    const std::string vxl_bytes = sample_vxl().bytes();
    const std::string hva_bytes = sample_hva().bytes();
    const TestFolder references{"zeledit-convert-pairing"};
    const std::string paired = references.file("paired.vox");
    const std::string alone = references.file("alone.vox");
    references.write("tank.vxl", vxl_bytes);
    ASSERT_EQ(convert({references.write("tank.hva", hva_bytes), paired}).status, 0);
    ASSERT_EQ(convert({references.write("single.vxl", vxl_bytes), alone}).status, 0);
    const VoxScene with_animation = read_scene(paired);
    // The sample's first frame moves its sections, so a model read alone shows where it was paired.
    ASSERT_NE(read_scene(alone), with_animation);

    const struct {
        std::string voxel_file;
        std::vector<std::string> animations;
        const VoxScene* wanted; // nothing: refused
    } cases[] = {
        {"tank.vxl", {"tank.hva"}, &with_animation},
        {"TANK.VXL", {"tank.hva"}, &with_animation},
        {"Tank.vxl", {"TANK.HVA", "tank.HVA", "other.hva"}, nullptr},
        {"TANK.VXL", {"TANK.HVA", "tank.hva"}, &with_animation}, // the exact name wins
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.voxel_file);
        const TestFolder folder{"zeledit-convert-pairing-case"};
        const std::string vxl = folder.write(c.voxel_file, vxl_bytes);
        for (const std::string& name : c.animations)
            folder.write(name, hva_bytes);
        const std::string out = folder.file("out.vox");
        const cli_test::CommandResult run = convert({vxl, out});
        if (c.wanted) {
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_EQ(read_scene(out), *c.wanted);
        } else {
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.err.find("its animation is unclear: " + folder.file("TANK.HVA") + ", " +
                                   folder.file("tank.HVA")),
                      std::string::npos)
                << run.err;
            EXPECT_FALSE(fs::exists(out));
        }
    }
}

VoxScene small_scene()
{
    VoxScene scene;
    scene.models = {{4, 1, 1, {{0, 0, 0, 1}, {1, 0, 0, 2}, {2, 0, 0, 3}, {3, 0, 0, 4}}}};
    scene.palette[1] = {250, 250, 250, 255};
    scene.palette[2] = {255, 0, 0, 255};
    scene.palette[3] = {128, 0, 0, 255};
    scene.palette[4] = {20, 200, 20, 255};
    VoxInstance instance;
    instance.models = {{0, 0}};
    instance.placements = {{}};
    scene.instances = {instance};
    return scene;
}

TEST(ConvertCommand, TheHouseRangeHoldsExactlyTheNamedColours)
{
    const TestFolder folder{"zeledit-convert-house"};
    const std::string vox = folder.write("tank.vox", vox_file_bytes(small_scene()));
    std::string game(768, '\0');
    for (std::size_t i = 0; i < 256; ++i) // a ramp of greys, but red in the house range
        game[3 * i] = game[3 * i + 1] = game[3 * i + 2] = static_cast<char>(i);
    for (std::size_t i = 16; i < 32; ++i)
        game[3 * i] = static_cast<char>(255 - 8 * (i - 16)), game[3 * i + 1] = game[3 * i + 2] = 0;
    const std::string palette = folder.write("unit.pal", game);
    const std::string vxl = folder.file("tank.vxl");
    const cli_test::CommandResult run = convert({vox, vxl, "--palette", palette, "--house-colours", "2-3"});
    ASSERT_EQ(run.status, 0) << run.err;
    VoxelModel model;
    std::istringstream in(file_contents(vxl));
    ASSERT_FALSE(read_voxel_model(in, model));
    std::vector<std::uint8_t> colours;
    model.sections[0].columns.for_each_voxel(
        [&](std::size_t, std::uint32_t, std::uint8_t colour, std::uint8_t) { colours.push_back(colour); });
    // Columns in order: x from 0 to 3. The red colour lands outside the range, though the range
    // holds nearer reds; the two house colours take its start and end, the brighter first.
    ASSERT_EQ(colours.size(), 4u);
    EXPECT_FALSE(colours[0] >= 16 && colours[0] <= 31);
    EXPECT_EQ(colours[1], 16);
    EXPECT_EQ(colours[2], 31);
    EXPECT_FALSE(colours[3] >= 16 && colours[3] <= 31);
    EXPECT_EQ(model.palette[16], (Rgb{255, 0, 0}));
}

TEST(ConvertCommand, RefusalsSayWhyAndWriteNothing)
{
    const TestFolder folder{"zeledit-convert-refused"};
    const std::string vox = folder.write("tank.vox", vox_file_bytes(small_scene()));
    VoxScene empty;
    empty.models = {{2, 2, 2, {}}};
    const std::string hollow = folder.write("hollow.vox", vox_file_bytes(empty));
    VoxScene wide = small_scene();
    wide.models = {{256, 1, 1, {{255, 0, 0, 1}}}};
    const std::string too_wide = folder.write("wide.vox", vox_file_bytes(wide));
    const std::string damaged = folder.write("damaged.vox", "VOX \x96");
    const std::string vxl = folder.file("out.vxl");
    const std::string out_vox = folder.file("out.vox");
    ASSERT_EQ(convert({vox, vxl}).status, 0);
    const std::string made_vxl = folder.write("made.vxl", file_contents(vxl));
    fs::remove(vxl);
    fs::remove(folder.file("out.hva"));

    const struct {
        std::vector<std::string> args;
        int status;
        std::string reason;
    } cases[] = {
        {{vox, folder.file("out.png")}, 2, "OUT must end in .vxl or .vox"},
        {{folder.file("in.txt"), vxl}, 2, "IN must end in .vox, .vxl or .hva"},
        {{vox, folder.file("other.vox")}, 2, "both .vox files"},
        {{made_vxl, folder.file("other.vxl")}, 2, "both voxel files"},
        {{made_vxl, out_vox, "--scale", "0.5"}, 2, "a conversion to .vox takes none"},
        {{made_vxl, out_vox, "--no-hva"}, 2, "a conversion to .vox takes none"},
        {{vox, vxl, "--house-colours", "2-3"}, 2, "--house-colours needs --palette"},
        {{vox, vxl, "--house-colours", "3-2", "--palette", vox}, 2, "1 <= I <= J <= 255"},
        {{vox, vxl, "--normals-mode", "3"}, 2, "must be 2 or 4"},
        {{vox, vxl, "--radius", "9"}, 2, "from 1 to 6"},
        {{vox, vxl, "--scale", "nan"}, 2, "a finite number above 0"},
        {{vox, vxl, "--palette", vox}, 1, "tank.vox"},
        {{folder.file("missing.vox"), vxl}, 1, "cannot be opened"},
        {{damaged, vxl}, 1, "is not a valid .vox file"},
        {{hollow, vxl}, 1, "the scene shows no voxels"},
        {{too_wide, vxl}, 1, "256 voxels along x"},
        {{vox, folder.file("tank.vxl"), "--no-hva"}, 0, ""},
        {{vox, folder.file("TANK.vxl"), "--palette", folder.file("tank.vxl")}, 1, "palette"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const std::size_t files_before = std::distance(fs::directory_iterator(folder.path()), {});
        const cli_test::CommandResult run = convert(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        if (c.status == 0) {
            EXPECT_TRUE(fs::exists(folder.file("tank.vxl")));
            EXPECT_FALSE(fs::exists(folder.file("tank.hva")));
            continue;
        }
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), {}), static_cast<std::ptrdiff_t>(files_before));
    }
    // An output that is the input, by another name, is refused before anything is written.
    fs::create_symlink(vox, folder.file("link.vxl"));
    const cli_test::CommandResult same = convert({vox, folder.file("link.vxl")});
    EXPECT_EQ(same.status, 1);
    EXPECT_NE(same.err.find("same file as the input"), std::string::npos) << same.err;
    EXPECT_EQ(file_contents(vox), vox_file_bytes(small_scene()));
}

} // namespace
