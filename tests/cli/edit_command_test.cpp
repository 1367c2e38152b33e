// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

// zeledit-cli edit: the values given change and nothing else; a value refused writes nothing.
#include "cli/commands.h"
#include "model/voxel_model.h"
#include "model/vxl_writer.h"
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

// Two sections, the second in mode 4 with a normal index beyond the 36 of mode 2.
std::string original()
{
    VxlFile f;
    f.palette = ramp_palette(5);
    VxlSection hull = VxlSection::sized("hull", 2, 2, 3);
    hull.min_bounds = {-1.0f, -1.0f, 0.0f};
    hull.max_bounds = {1.0f, 1.0f, 3.0f};
    hull.set_column(0, 0, {{0, {{1, 2}, {3, 4}}}, {1, {}}});
    hull.set_column(1, 1, {{2, {{5, 6}}}});
    VxlSection turret = VxlSection::sized("turret", 1, 2, 2);
    turret.normals_mode = 4;
    turret.scale = 0.25f;
    turret.set_column(0, 1, {{0, {{7, 200}, {8, 30}}}});
    f.sections = {hull, turret};
    return f.bytes();
}

VoxelModel read_file(const std::string& path) { return read_model_or_fail(file_contents(path), path); }

class EditCommand : public ::testing::Test {
protected:
    void SetUp() override { input_ = folder_.write("tank.vxl", original()); }

    cli_test::CommandResult edit(std::vector<std::string> args) { return cli_test::run(cli::edit_command, args); }

    TestFolder folder_{"zeledit-edit"};
    std::string input_;
};

TEST_F(EditCommand, ChangesTheValuesGivenAndNothingElse)
{
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::function<void(VoxelModel&)> change;
    } cases[] = {
        {"nothing", {"--section", "1"}, [](VoxelModel&) {}},
        {"a name", {"--section", "0", "--name", "body"}, [](VoxelModel& m) { m.sections[0].name = "body"; }},
        {"a Latin-1 name of 16 characters in 17 bytes of UTF-8", {"--section", "1", "--name", "T\xc3\xbcrme of fifteen"},
         [](VoxelModel& m) { m.sections[1].name = "T\xfcrme of fifteen"; }},
        {"an empty name", {"--section", "1", "--name="}, [](VoxelModel& m) { m.sections[1].name = ""; }},
        {"a name that starts with a dash", {"--section", "0", "--name", "-x"},
         [](VoxelModel& m) { m.sections[0].name = "-x"; }},
        {"bounds", {"--section", "1", "--bounds", "-2.5,-1,0,2.5,1,1e3"},
         [](VoxelModel& m) {
             m.sections[1].min_bounds = {-2.5f, -1.0f, 0.0f};
             m.sections[1].max_bounds = {2.5f, 1.0f, 1000.0f};
         }},
        {"a scale", {"--section", "0", "--scale", "0.0833333"}, [](VoxelModel& m) { m.sections[0].scale = 0.0833333f; }},
        {"the normals mode, and not the normals", {"--section", "0", "--normals-mode", "4"},
         [](VoxelModel& m) { m.sections[0].normals_mode = 4; }},
        {"everything at once", {"--normals-mode", "2", "--scale", "2", "--name", "gun", "--section", "1", "--bounds",
                                "0,0,0,1,2,3"},
         [](VoxelModel& m) {
             VoxelSection& s = m.sections[1];
             s.normals_mode = 2;
             s.scale = 2.0f;
             s.name = "gun";
             s.min_bounds = {0.0f, 0.0f, 0.0f};
             s.max_bounds = {1.0f, 2.0f, 3.0f};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string output = folder_.file("out.vxl");
        fs::remove(output);
        std::vector<std::string> args{input_};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"--output", output});
        const cli_test::CommandResult run = edit(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "");
        VoxelModel expected = read_file(input_);
        c.change(expected);
        expect_same_model(read_file(output), expected);
        EXPECT_EQ(file_contents(input_), original());
    }
    // Unchanged, the file comes back byte for byte.
    EXPECT_EQ(edit({input_, "--section", "0", "--output", folder_.file("same.vxl")}).status, 0);
    EXPECT_EQ(file_contents(folder_.file("same.vxl")), original());
}

TEST_F(EditCommand, WritesTheInputInPlace)
{
    const cli_test::CommandResult run = edit({input_, "--section", "0", "--scale", "3", "--output", input_});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(input_).sections[0].scale, 3.0f);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()), 1);
}

TEST_F(EditCommand, WarnsOfNormalsBeyondTheNewTable)
{
    const std::string output = folder_.file("out.vxl");
    const cli_test::CommandResult run = edit({input_, "--section", "1", "--normals-mode", "2", "--output", output});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "zeledit-cli: warning: " + output +
                           ": section 1: 1 voxel has a normal index beyond the 36 normals of mode 2 (to turn the "
                           "normals as well, use 'zeledit-cli normals --convert-to 2' on the file as it was)\n");
    EXPECT_EQ(read_file(output).sections[1].normals_mode, 2);
    // Within the table, nothing to say.
    EXPECT_EQ(edit({input_, "--section", "0", "--normals-mode", "2", "--output", output}).err, "");
}

TEST_F(EditCommand, RefusesWhatTheFileOrTheGamesCannotTakeAndWritesNothing)
{
    const std::string missing = folder_.file("missing.vxl");
    const std::string foreign = folder_.write("map.vxl", std::string(2000, 'm'));
    const struct {
        std::vector<std::string> args; // after FILE and before --output; FILE is tank.vxl unless given first
        int status;
        std::string message;
    } cases[] = {
        {{"--section", "0", "--name", "seventeen bytes!!"}, 2,
         "the name is longer than 16 bytes, the most a section name holds"},
        {{"--section", "0", "--name", "\xe2\x82\xac"}, 2,
         "the name \"\xe2\x82\xac\" has a character outside Latin-1, which a section name cannot hold"},
        {{"--section", "0", "--scale", "nan"}, 2, "the scale must be a finite number above 0, not nan"},
        {{"--section", "0", "--scale", "-inf"}, 2, "the scale must be a finite number above 0, not -inf"},
        {{"--section", "0", "--scale", "0"}, 2, "the scale must be a finite number above 0, not 0"},
        {{"--section", "0", "--scale", "1e39"}, 2, "--scale takes a number that a 32-bit float holds, not '1e39'"},
        {{"--section", "0", "--bounds", "0,0,0,1,1,infinity"}, 2, "the bounds must be finite numbers, not 1,1,inf"},
        {{"--section", "0", "--bounds", "0,0,0,1,1"}, 2,
         "--bounds takes six numbers X0,Y0,Z0,X1,Y1,Z1 that 32-bit floats hold, not '0,0,0,1,1'"},
        {{"--section", "0", "--bounds", "0,3,0,1,-3,1"}, 2,
         "the bounds' minimum must be below their maximum on every axis, but on the y axis 3 is not below -3"},
        {{"--section", "0", "--bounds", "0,0,2,1,1,2"}, 2,
         "the bounds' minimum must be below their maximum on every axis, but on the z axis 2 is not below 2"},
        {{"--section", "0", "--normals-mode", "3"}, 2,
         "the normals mode must be 2 (Tiberian Sun) or 4 (Red Alert 2), not 3"},
        {{"--section", "0", "--normals-mode", "two"}, 2, "--normals-mode must be 2 or 4, not 'two'"},
        {{"--section", "2"}, 2, "section index 2 is out of range: " + folder_.file("tank.vxl") + " has 2 sections"},
        {{"--section", "-1"}, 2, "--section takes a section index, a whole number from 0 up, not '-1'"},
        {{"--name", "x"}, 2, "--section I names the section to change"},
        {{missing, "--section", "0"}, 1, "zeledit-cli: " + missing + ": cannot be opened: No such file or directory"},
        {{foreign, "--section", "0"}, 1, "zeledit-cli: " + foreign + ": is not a valid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        for (const std::string& output : {folder_.file("out.vxl"), input_}) {
            std::vector<std::string> args = c.args;
            if (args.front().starts_with("--"))
                args.insert(args.begin(), input_);
            args.insert(args.end(), {"--output", output});
            const cli_test::CommandResult run = edit(args);
            EXPECT_EQ(run.status, c.status);
            EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
            EXPECT_FALSE(fs::exists(folder_.file("out.vxl")));
            EXPECT_EQ(file_contents(input_), original());
        }
    }
    const cli_test::CommandResult no_output = edit({input_, "--section", "0"});
    EXPECT_EQ(no_output.status, 2);
    EXPECT_NE(no_output.err.find("--output OUT.vxl names the file to write"), std::string::npos) << no_output.err;
}

TEST_F(EditCommand, AFailedWriteSaysWhyAndLeavesNoFile)
{
    const std::string output = folder_.file("no folder/out.vxl");
    const cli_test::CommandResult run = edit({input_, "--section", "0", "--output", output});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "zeledit-cli: " + output + ": cannot be written: No such file or directory\n");
}

} // namespace
