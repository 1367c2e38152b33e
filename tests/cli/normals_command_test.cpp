// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

// zeledit-cli normals: the sections asked for get the normals recompute_normals or convert_normals
// gives them, and nothing else changes; a refusal writes nothing.
#include "cli/commands.h"
#include "model/normals_estimate.h"
#include "model/voxel_model.h"
#include "tests/cli/command_run.h"
#include "tests/support/model_checks.h"
#include "tests/support/test_folder.h"
#include "tests/support/vxl_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace test_support;

// A block of 6 cells in mode 2 and one of 4 in mode 4, every normal 0: their faces all need others.
VxlSection block(const std::string& name, std::uint8_t side, std::uint8_t mode)
{
    VxlSection s = VxlSection::sized(name, side, side, side);
    s.normals_mode = mode;
    for (std::size_t y = 0; y < side; ++y)
        for (std::size_t x = 0; x < side; ++x)
            s.set_column(x, y, {{0, std::vector<Voxel>(side, Voxel{3, 0})}});
    return s;
}

std::string original(std::uint8_t second_mode = 4)
{
    VxlFile f;
    f.palette = ramp_palette(2);
    f.sections = {block("hull", 6, 2), block("turret", 4, second_mode)};
    return f.bytes();
}

VoxelModel read_file(const std::string& path) { return read_model_or_fail(file_contents(path), path); }

class NormalsCommand : public ::testing::Test {
protected:
    void SetUp() override { input_ = folder_.write("tank.vxl", original()); }

    cli_test::CommandResult normals(std::vector<std::string> args) { return cli_test::run(cli::normals_command, args); }

    TestFolder folder_{"zeledit-normals"};
    std::string input_;
};

TEST_F(NormalsCommand, ChangesTheNormalsOfTheSectionsAskedFor)
{
    const struct {
        std::vector<std::string> args;
        std::function<void(VoxelModel&)> change;
    } cases[] = {
        {{"--recompute"},
         [](VoxelModel& m) {
             for (VoxelSection& s : m.sections)
                 recompute_normals(s);
         }},
        {{"--recompute", "--radius", "1", "--sections", "1"}, [](VoxelModel& m) { recompute_normals(m.sections[1], 1); }},
        {{"--sections", "0,1", "--recompute", "--radius=5"},
         [](VoxelModel& m) {
             for (VoxelSection& s : m.sections)
                 recompute_normals(s, 5);
         }},
        {{"--convert-to", "4"},
         [](VoxelModel& m) {
             for (VoxelSection& s : m.sections)
                 convert_normals(s, 4);
         }},
        {{"--convert-to", "2", "--sections", "1"}, [](VoxelModel& m) { convert_normals(m.sections[1], 2); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const std::string output = folder_.file("out.vxl");
        std::vector<std::string> args{input_};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"--output", output});
        const cli_test::CommandResult run = normals(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
        VoxelModel expected = read_file(input_);
        c.change(expected);
        const VoxelModel written = read_file(output);
        expect_same_model(written, expected);
        EXPECT_FALSE(same_contents(written, read_file(input_)));
        EXPECT_EQ(file_contents(input_), original());
    }
}

TEST_F(NormalsCommand, WritesTheInputInPlace)
{
    const cli_test::CommandResult run = normals({input_, "--convert-to", "2", "--output", input_});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(input_).sections[1].normals_mode, 2);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()), 1);
}

TEST_F(NormalsCommand, RefusesWrongUsageAndSectionsWithoutATableAndWritesNothing)
{
    const std::string missing = folder_.file("missing.vxl");
    const std::string unknown_mode = folder_.write("mode3.vxl", original(3));
    const struct {
        std::vector<std::string> args; // after FILE and before --output; FILE is tank.vxl unless given first
        int status;
        std::string message;
    } cases[] = {
        {{"--recompute", "--convert-to", "2"}, 2, "give one of --recompute and --convert-to, not both"},
        {{"--sections", "0"}, 2, "--recompute or --convert-to 2|4 says what to do"},
        {{"--convert-to", "4", "--radius", "2"}, 2, "--radius says how far --recompute looks"},
        {{"--recompute", "--radius", "0"}, 2, "--radius must be a whole number from 1 to 6, not '0'"},
        {{"--recompute", "--radius", "7"}, 2, "--radius must be a whole number from 1 to 6, not '7'"},
        {{"--recompute", "--radius", "2.5"}, 2, "--radius must be a whole number from 1 to 6, not '2.5'"},
        {{"--convert-to", "3"}, 2, "--convert-to takes 2 (Tiberian Sun) or 4 (Red Alert 2), not '3'"},
        {{"--recompute", "--sections", "0,x"}, 2, "--sections takes section indices separated by commas, not '0,x'"},
        {{"--recompute", "--sections", "1,2"}, 2, "--sections names section 2, but the model has 2 sections"},
        {{unknown_mode, "--recompute"}, 1,
         "zeledit-cli: " + unknown_mode +
             ": section 1 has normals mode 3, which has no normals table; set it with 'zeledit-cli edit "
             "--normals-mode 2|4' first"},
        {{unknown_mode, "--convert-to", "2", "--sections", "1"}, 1, "section 1 has normals mode 3"},
        {{missing, "--recompute"}, 1, "zeledit-cli: " + missing + ": cannot be opened: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        std::vector<std::string> args = c.args;
        if (args.front().starts_with("--"))
            args.insert(args.begin(), input_);
        args.insert(args.end(), {"--output", folder_.file("out.vxl")});
        const cli_test::CommandResult run = normals(args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(folder_.file("out.vxl")));
        EXPECT_EQ(file_contents(input_), original());
        EXPECT_EQ(file_contents(unknown_mode), original(3));
    }
    // The sections without a table that are not asked for do not count.
    EXPECT_EQ(normals({unknown_mode, "--recompute", "--sections", "0", "--output", folder_.file("out.vxl")}).status, 0);
    const cli_test::CommandResult no_output = normals({input_, "--recompute"});
    EXPECT_EQ(no_output.status, 2);
    EXPECT_NE(no_output.err.find("--output OUT.vxl names the file to write"), std::string::npos) << no_output.err;
}

} // namespace
