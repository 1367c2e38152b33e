// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "cli/commands.h"
#include "cli/input_files.h"
#include "render/lighting.h"
#include "render/view_orientation.h"
#include "tests/support/lit_normals.h"
#include "tests/cli/view_command_fixture.h"
#include "tests/support/real_data.h"
#include "tests/support/vpl_builder.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

namespace {

using namespace view_command_test;

CommandResult pick(const std::vector<std::string>& args) { return run(cli::pick_command, args); }

using PickCommand = ViewCommandTest;

TEST_F(PickCommand, PrintsTheSectionUnderTheLogicalPoint)
{
    struct Case {
        std::vector<std::string> args;
        std::string printed;
    };
    const Case cases[] = {
        {{hva, "--view", "xz", "0", "0"}, "0\n"},
        {{hva, "--view", "xz", "-5", "-3"}, "1\n"},     // the turret, at negative coordinates
        {{hva, "--view", "xz", "-4", "-2"}, "1\n"},     // the lower right pixel of its square
        {{hva, "--view", "xz", "-3", "-2"}, "-1\n"},    // just right of it
        {{hva, "--view", "xz", "--hide", "1", "-5", "-3"}, "-1\n"},
        {{hva, "--view", "xz", "--", "-5", "-3"}, "1\n"},
        {{"--view=xz", "--frame", "2", hva, "8", "0"}, "0\n"}, // the hull moved 8 units in frame 2
        {{hva, "--view", "xz", "--frame", "5", "8", "0"}, "0\n"}, // frame 5 of 3 is frame 2
        {{hva, "--view", "xz", "--frame", "5", "0", "0"}, "-1\n"},
        {{hva, "--view", "top", "-5", "1"}, "1\n"},     // from the top the turret's cell lies at y 0..1
    };
    for (const Case& c : cases) {
        const CommandResult r = pick(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.printed) << ::testing::PrintToString(c.args);
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(PickCommand, AnswersLikeTheModelForEveryPointOfATurnedView)
{
    VoxelAnimation animation;
    VoxelModel model;
    ASSERT_FALSE(cli::load_pair(hva, std::nullopt, animation, model));
    Matrix34 view = orientation_of(ViewDirection::current);
    view *= turn_rotation(ViewTurn::clockwise);
    int hits = 0;
    for (int y = -8; y <= 8; ++y) {
        for (int x = -8; x <= 8; ++x) {
            const std::int32_t expected = model.pick_section(1, animation, view, {}, x, y);
            hits += expected >= 0 ? 1 : 0;
            const CommandResult r =
                pick({hva, "--frame", "1", "--turn", "clockwise", "--", std::to_string(x), std::to_string(y)});
            ASSERT_EQ(r.out, std::to_string(expected) + "\n") << x << ", " << y;
        }
    }
    EXPECT_GT(hits, 5);
}

TEST_F(PickCommand, WrongUsageIsStatusTwoWithOneLine)
{
    const std::vector<std::vector<std::string>> cases = {
        {},
        {hva},
        {hva, "1"},
        {hva, "1", "2", "3"},
        {hva, "one", "2"},
        {hva, "1", "2.5"},
        {hva, "1", "99999999999"},
        {hva, "--zoom", "2", "1", "2"},  // pick has no zoom: the point is logical
        {hva, "--grid", "1", "2"},
        {hva, "--view", "above", "1", "2"},
        {hva, "--turn", "up,sideways", "1", "2"},
        {hva, "--hide", "2", "1", "2"},  // the model has 2 sections
        {hva, "--hide", "", "1", "2"},
        {hva, "--frame", "-1", "1", "2"},
        {hva, "1", "2", "--view"},
        {hva, "--light-preset", "ts", "1", "2"}, // changes nothing without --vpl
    };
    for (const auto& args : cases) {
        const CommandResult r = pick(args);
        EXPECT_EQ(r.status, 2) << ::testing::PrintToString(args);
        EXPECT_TRUE(one_line(r.err)) << r.err;
        EXPECT_EQ(r.out, "");
    }
    const CommandResult help = pick({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: zeledit-cli pick"), std::string::npos);
}

TEST_F(PickCommand, UnreadableInputIsStatusOneNamingTheFile)
{
    const std::string missing = (dir / "missing.hva").string();
    write_file(dir / "broken.hva", "not an animation");
    const std::string broken = (dir / "broken.hva").string();
    for (const std::string& file : {missing, broken}) {
        const CommandResult r = pick({file, "0", "0"});
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(one_line(r.err)) << r.err;
        EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// With --vpl a voxel whose section the file lacks is not drawn, so a point on it finds the section
// behind it, or nothing when that one is hidden, as a click in the window does.
TEST_F(PickCommand, PassesOverVoxelsTheLightingFileLeavesUndrawn)
{
    const Matrix34 view = orientation_of(ViewDirection::top);
    // Of the normals as the top view turns them, the one lit brightest and the one turned furthest away.
    const auto [sections, lit, away] = test_support::lit_and_away(2, view, test_support::shifted_tables(4));
    ASSERT_GE(sections[lit], 4u) << "a section beyond the four tables";
    ASSERT_LT(sections[away], 4u);

    // One voxel turned away, and above it (in front, seen from the top) one facing the light.
    using test_support::Span;
    using test_support::Voxel;
    test_support::VxlFile vxl;
    vxl.palette = test_support::ramp_palette(3);
    for (const auto& [name, z, normal] : {std::tuple{"Below", 0.0f, away}, std::tuple{"Above", 4.0f, lit}}) {
        auto section = test_support::VxlSection::sized(name, 1, 1, 1);
        section.scale = 1.0f;
        section.min_bounds = {0, 0, z};
        section.max_bounds = {1, 1, z + 1};
        section.set_column(0, 0, {Span{0, {Voxel{40, normal}}}});
        vxl.sections.push_back(section);
    }
    test_support::HvaFile animation;
    animation.section_names = {"Below", "Above"};
    animation.transforms = {Matrix34::identity(), Matrix34::identity()};
    const std::string stacked = (dir / "stacked.hva").string();
    write_file(dir / "stacked.vxl", vxl.bytes());
    write_file(stacked, animation.bytes());
    const std::string vpl = (dir / "few.vpl").string();
    write_file(vpl, test_support::vpl_bytes(test_support::shifted_tables(4)));

    const auto picked = [&](std::vector<std::string> options, int x, int y) {
        options.insert(options.begin(), stacked);
        options.insert(options.end(), {"--view", "top", "--", std::to_string(x), std::to_string(y)});
        const CommandResult r = pick(options);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    };
    int on_the_upper_voxel = 0;
    for (int y = -3; y <= 3; ++y) {
        for (int x = -3; x <= 3; ++x) {
            const std::string plain = picked({}, x, y);
            if (plain == "-1\n")
                continue;
            ASSERT_EQ(plain, "1\n") << x << ", " << y << ": the upper voxel covers the lower one";
            ++on_the_upper_voxel;
            EXPECT_EQ(picked({"--vpl", vpl}, x, y), "0\n") << x << ", " << y;
            EXPECT_EQ(picked({"--vpl", vpl, "--hide", "0"}, x, y), "-1\n") << x << ", " << y;
        }
    }
    EXPECT_GT(on_the_upper_voxel, 0);

    write_file(dir / "broken.vpl", "not a lighting file");
    const CommandResult broken = pick({stacked, "--vpl", (dir / "broken.vpl").string(), "0", "0"});
    EXPECT_EQ(broken.status, 1);
    EXPECT_TRUE(one_line(broken.err)) << broken.err;
    EXPECT_NE(broken.err.find("broken.vpl"), std::string::npos) << broken.err;
    EXPECT_EQ(broken.out, "");
}

TEST(PickCommandRealFiles, AgreesWithTheModelOnRealFiles)
{
    REQUIRE_REAL_DATA();
    const std::string hva = (test_support::real_data_dir() / "legs.hva").string();
    VoxelAnimation animation;
    VoxelModel model;
    ASSERT_FALSE(cli::load_pair(hva, std::nullopt, animation, model));
    const Matrix34 view = orientation_of(ViewDirection::current);
    int hits = 0;
    for (int y = -60; y <= 60; y += 12) {
        for (int x = -60; x <= 60; x += 12) {
            const std::int32_t expected = model.pick_section(0, animation, view, {}, x, y);
            hits += expected >= 0 ? 1 : 0;
            EXPECT_EQ(run(cli::pick_command, {hva, std::to_string(x), std::to_string(y)}).out,
                      std::to_string(expected) + "\n");
        }
    }
    EXPECT_GT(hits, 3);
}

} // namespace
