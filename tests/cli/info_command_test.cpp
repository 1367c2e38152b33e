// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "cli/commands.h"

#include "model/shp_file.h"
#include "model/vox_file.h"
#include "tests/support/hva_builder.h"
#include "tests/support/test_folder.h"
#include "tests/support/real_data.h"
#include "tests/support/vxl_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using test_support::HvaFile;
using test_support::VxlFile;
using test_support::VxlSection;

namespace {

struct InfoResult {
    int status;
    std::string out;
    std::string err;
};

InfoResult info(const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    const int status = cli::info_command.run(args, out, err);
    return {status, out.str(), err.str()};
}

std::string real(const char* name) { return (test_support::real_data_dir() / name).string(); }

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The counts and voxel totals below were read from the files' bytes by hand, independently of the reader.
TEST(InfoCommand, DescribesRealFiles)
{
    REQUIRE_REAL_DATA();
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> expected; // each appears in the output
    };
    const Case cases[] = {
        {{real("cc.hva")},
         {"animation " + real("cc.hva") + "\n  name: \"\"\n  frames: 1\n  sections: 1\n  section 0: \"Body\"\n",
          "model " + real("cc.vxl") + "\n  remap start: 16\n  remap end: 31\n  sections: 1\n",
          "  section 0: \"Body\"\n    size: 69 x 39 x 17\n    scale: 0.83333\n    min bounds: -32.5 -19.5 0\n"
          "    max bounds: 36.5 19.5 17\n    normals mode: 2\n    voxels: 33005\n"}},
        {{real("rgb.vxl")}, {"model " + real("rgb.vxl") + "\n", "size: 32 x 32 x 32\n", "voxels: 99\n"}},
        {{"--json", real("cc.hva")},
         {"{\"animation\":{\"name\":\"\",\"frame_count\":1,\"section_count\":1,\"section_names\":[\"Body\"]},"
          "\"model\":{\"remap_start\":16,\"remap_end\":31,\"sections\":[{\"name\":\"Body\",\"x_size\":69,\"y_size\":39,"
          "\"z_size\":17,\"scale\":0.83333,\"min_bounds\":[-32.5,-19.5,0.0],\"max_bounds\":[36.5,19.5,17.0],"
          "\"normals_mode\":2,\"voxels\":33005}]}}\n"}},
        {{real("legs.hva"), "--json"},
         {"\"frame_count\":1,\"section_count\":18,\"section_names\":[\"UL 1\",\"UL 2\",",
          "\"LL 5\",\"LL 6\"]},\"model\":{\"remap_start\":16,\"remap_end\":31,\"sections\":[{\"name\":\"UL 1\","
          "\"x_size\":25,\"y_size\":9,\"z_size\":23,\"scale\":0.083333336,"}},
    };
    for (const Case& c : cases) {
        const InfoResult run = info(c.args);
        EXPECT_EQ(run.status, cli::exit_ok) << c.args[0];
        EXPECT_EQ(run.err, "");
        for (const std::string& part : c.expected)
            EXPECT_NE(run.out.find(part), std::string::npos) << part << "\nnot in:\n" << run.out;
    }
}

TEST(InfoCommand, JsonOfAVoxelFileAloneHasNoAnimation)
{
    REQUIRE_REAL_DATA();
    const InfoResult run = info({real("simple.vxl"), "--json"});
    EXPECT_EQ(run.status, cli::exit_ok);
    EXPECT_EQ(run.out, "{\"model\":{\"remap_start\":16,\"remap_end\":31,\"sections\":[{\"name\":\"Body\",\"x_size\":3,"
                       "\"y_size\":3,\"z_size\":3,\"scale\":0.83333,\"min_bounds\":[-1.5,-1.5,0.0],"
                       "\"max_bounds\":[1.5,1.5,3.0],\"normals_mode\":2,\"voxels\":9}]}}\n");
}

TEST(InfoCommand, EverySectionOfLegsIsListed)
{
    REQUIRE_REAL_DATA();
    const InfoResult run = info({real("legs.hva"), "--json"});
    // Three groups of six: upper, middle and lower leg parts.
    EXPECT_EQ(occurrences(run.out, "\"x_size\":25,\"y_size\":9,\"z_size\":23,"), 6u);
    EXPECT_EQ(occurrences(run.out, "\"x_size\":27,\"y_size\":9,\"z_size\":42,"), 6u);
    EXPECT_EQ(occurrences(run.out, "\"x_size\":52,\"y_size\":9,\"z_size\":73,"), 6u);
    EXPECT_EQ(occurrences(run.out, "\"voxels\":1516}"), 6u);
    EXPECT_EQ(occurrences(run.out, "\"voxels\":1632}"), 6u);
    EXPECT_EQ(occurrences(run.out, "\"voxels\":3642}"), 6u);
}

TEST(InfoCommand, RefusedFilesGiveStatusOneAndOneLine)
{
    REQUIRE_REAL_DATA();
    const std::string missing = real("no-such-file.hva");
    const std::string not_a_model =
        ": is not a valid VXL voxel model file: not a VXL file: it does not start with \"Voxel Animation\"\n";
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    const Case cases[] = {
        {{real("aceofspades.vxl")}, "zeledit-cli: " + real("aceofspades.vxl") + not_a_model},
        {{real("cc.hva"), "--vxl", real("aceofspades.vxl"), "--json"},
         "zeledit-cli: " + real("aceofspades.vxl") + not_a_model},
        {{missing}, "zeledit-cli: " + missing + ": cannot be opened: No such file or directory\n"},
        {{real("legs.hva"), "--vxl", real("cc.vxl")},
         "zeledit-cli: " + real("legs.hva") +
             ": The voxel animation belongs to a different voxel than the one opened. Please ensure that the "
             "correct voxel file is placed in the same directory as the HVA. (" +
             real("legs.hva") + " has 18 sections, " + real("cc.vxl") + " has 1 section)\n"},
        // The words after "--" are files even when they look like options.
        {{"--", "--json.vxl"}, "zeledit-cli: --json.vxl: cannot be opened: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        const InfoResult run = info(c.args);
        EXPECT_EQ(run.status, cli::exit_bad_file) << c.line;
        EXPECT_EQ(run.err, c.line);
        EXPECT_EQ(run.out, "");
    }
}

TEST(InfoCommand, WrongUsageGivesStatusTwo)
{
    const std::vector<std::string> cases[] = {
        {},
        {"--json"},
        {"--frames", "tank.hva"},
        {"tank.hva", "other.hva"},
        {"tank.hva", "--vxl"},
        {"tank.hva", "--vxl", "a.vxl", "--vxl", "b.vxl"},
        {"tank.vxl", "--vxl", "other.vxl"},
        {"tank.shp", "--vxl", "other.vxl"},
        {"tank.shp", "--unit"},
        {"tank.vox", "--vxl", "other.vxl"},
        {"tank.VOX", "--unit"},
        {"notes.txt"},
        {"--json", "--"},
    };
    for (const auto& args : cases) {
        const InfoResult run = info(args);
        EXPECT_EQ(run.status, cli::exit_usage) << testing::PrintToString(args);
        EXPECT_NE(run.err.find("usage: zeledit-cli info FILE"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST(InfoCommand, HelpGoesToStandardOutput)
{
    const InfoResult run = info({"--help"});
    EXPECT_EQ(run.status, cli::exit_ok);
    EXPECT_EQ(run.out.rfind("usage: zeledit-cli info FILE", 0), 0u);
    EXPECT_EQ(run.err, "");
}

class InfoCommandFixture : public testing::Test {
protected:
    std::string write(const std::string& name, const std::string& bytes) { return folder_.write(name, bytes); }

    test_support::TestFolder folder_{"zeledit-info"};
};

TEST_F(InfoCommandFixture, NameBytesComeOutAsLatin1AndNonFiniteFloatsAsNull)
{
    // Upper-case extension: the voxel file beside it is still found by replacing the last three characters.
    HvaFile animation;
    animation.name = "\xff";
    animation.section_names = {"\xe9t\xe9\x01\"\\"};
    animation.transforms = {Matrix34::identity()};
    const std::string animation_path = write("TANK.HVA", animation.bytes());

    VxlFile model;
    model.sections = {VxlSection::sized("\xe9t\xe9\x01\"\\", 1, 1, 1)};
    model.sections[0].min_bounds = {std::numeric_limits<float>::quiet_NaN(), -0.0f, 1e-45f};
    model.sections[0].max_bounds = {std::numeric_limits<float>::infinity(), 3.4028235e38f, 0.1f};
    write("TANK.vxl", model.bytes());

    const InfoResult json = info({"--json", animation_path});
    EXPECT_EQ(json.status, cli::exit_ok) << json.err;
    EXPECT_EQ(json.out, "{\"animation\":{\"name\":\"\xc3\xbf\",\"frame_count\":1,\"section_count\":1,"
                        "\"section_names\":[\"\xc3\xa9t\xc3\xa9\\u0001\\\"\\\\\"]},"
                        "\"model\":{\"remap_start\":16,\"remap_end\":31,\"sections\":[{\"name\":"
                        "\"\xc3\xa9t\xc3\xa9\\u0001\\\"\\\\\",\"x_size\":1,\"y_size\":1,\"z_size\":1,"
                        "\"scale\":0.083333336,\"min_bounds\":[null,-0.0,1e-45],\"max_bounds\":[null,3.4028235e+38,0.1],"
                        "\"normals_mode\":2,\"voxels\":0}]}}\n");

    const InfoResult text = info({animation_path});
    EXPECT_EQ(text.status, cli::exit_ok) << text.err;
    EXPECT_NE(text.out.find("  name: \"\xc3\xbf\"\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("  section 0: \"\xc3\xa9t\xc3\xa9\\u0001\\\"\\\\\"\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("    min bounds: nan -0 1e-45\n    max bounds: inf 3.4028235e+38 0.1\n"), std::string::npos)
        << text.out;
}

TEST_F(InfoCommandFixture, DescribesASpriteFrameByFrame)
{
    ShpFile shp;
    shp.width = 40;
    shp.height = 30;
    std::vector<std::uint8_t> picture(40 * 30, 0);
    for (int row = 10; row < 14; ++row)
        picture[row * 40 + 39] = 5; // a column on the right edge: raw is smaller
    for (int column = 0; column < 40; column += 13)
        picture[column] = 7; // dots along the top row, far apart: runs are smaller
    shp.frames.push_back(shp_frame_from_picture(std::span(picture).subspan(10 * 40), 40, 20));
    shp.frames.back().y += 10;
    shp.frames.push_back(shp_frame_from_picture(std::span(picture).first(40), 40, 1));
    shp.frames.back().radar_colour = {200, 100, 0, 0};
    shp.frames.emplace_back();
    const std::string path = folder_.file("Tank.SHP");
    ASSERT_TRUE(save_shp_file(path, shp).ok());

    const InfoResult text = info({path});
    EXPECT_EQ(text.status, cli::exit_ok) << text.err;
    EXPECT_EQ(text.out, "sprite " + path +
                            "\n"
                            "  canvas: 40 x 30\n"
                            "  frames: 3\n"
                            "  frame 0: 1 x 4 at 39, 10, raw (1), radar colour 0 0 0\n"
                            "  frame 1: 40 x 1 at 0, 0, transparent runs (3), radar colour 200 100 0\n"
                            "  frame 2: empty, radar colour 0 0 0\n");

    const InfoResult json = info({path, "--json"});
    EXPECT_EQ(json.status, cli::exit_ok) << json.err;
    EXPECT_EQ(json.out,
              "{\"sprite\":{\"width\":40,\"height\":30,\"frames\":["
              "{\"empty\":false,\"x\":39,\"y\":10,\"width\":1,\"height\":4,\"compression\":1,"
              "\"compression_name\":\"raw\",\"radar_colour\":[0,0,0]},"
              "{\"empty\":false,\"x\":0,\"y\":0,\"width\":40,\"height\":1,\"compression\":3,"
              "\"compression_name\":\"transparent runs\",\"radar_colour\":[200,100,0]},"
              "{\"empty\":true,\"x\":0,\"y\":0,\"width\":0,\"height\":0,\"compression\":0,"
              "\"compression_name\":\"raw\",\"radar_colour\":[0,0,0]}]}}\n");

    const std::string damaged = write("cut.shp", shp_bytes(shp).substr(0, 20));
    const InfoResult refused = info({damaged});
    EXPECT_EQ(refused.status, cli::exit_bad_file);
    EXPECT_EQ(refused.err, "zeledit-cli: " + damaged +
                               ": is not a valid SHP sprite file: the file ends after 20 bytes, in the headers of 3 frames\n");
    EXPECT_EQ(refused.out, "");
}

TEST_F(InfoCommandFixture, DescribesAVoxSceneInstanceByInstance)
{
    VoxScene scene;
    scene.models = {{3, 2, 1, {{0, 0, 0, 1}, {2, 1, 0, 2}}}, {1, 1, 1, {{0, 0, 0, 3}}}};
    VoxInstance body;
    body.name = "body";
    body.models = {{0, 0}};
    body.placements = {{0, *VoxRotation::from_byte(17), {1, -2, 3}}};
    VoxInstance gun;
    gun.name = "gun \xe2\x86\x92"; // UTF-8 stays as it is
    gun.name_from_layer = true;
    gun.hidden = true;
    gun.models = {{0, 1}, {2, 0}};
    gun.placements = {{0, VoxRotation{}, {0, 0, 5}}, {4, *VoxRotation::from_byte(4 | 0x10), {0, 0, 6}}};
    scene.instances = {body, gun};
    const std::string path = folder_.file("Tank.VOX");
    ASSERT_TRUE(save_vox_file(path, scene).ok());

    const InfoResult text = info({path});
    EXPECT_EQ(text.status, cli::exit_ok) << text.err;
    EXPECT_EQ(text.out, "scene " + path +
                            "\n"
                            "  models: 2\n"
                            "  model 0: 3 x 2 x 1, 2 voxels\n"
                            "  model 1: 1 x 1 x 1, 1 voxel\n"
                            "  frames: 5\n"
                            "  instances: 2\n"
                            "  instance 0: \"body\"\n"
                            "    model 0\n"
                            "    translation 1 -2 3, rotation 17 (-y, +x, +z)\n"
                            "  instance 1: \"gun \xe2\x86\x92\" (its layer's name), hidden\n"
                            "    model 1 from frame 0, model 0 from frame 2\n"
                            "    frame 0: translation 0 0 5\n"
                            "    frame 4: translation 0 0 6, rotation 20 (-x, +y, +z), mirrored\n");

    const InfoResult json = info({path, "--json"});
    EXPECT_EQ(json.status, cli::exit_ok) << json.err;
    EXPECT_EQ(json.out,
              "{\"scene\":{\"frame_count\":5,\"models\":[{\"x_size\":3,\"y_size\":2,\"z_size\":1,\"voxels\":2},"
              "{\"x_size\":1,\"y_size\":1,\"z_size\":1,\"voxels\":1}],\"instances\":["
              "{\"name\":\"body\",\"name_from_layer\":false,\"hidden\":false,\"models\":[{\"frame\":0,\"model\":0}],"
              "\"placements\":[{\"frame\":0,\"translation\":[1,-2,3],\"rotation\":17,\"mirrored\":false}]},"
              "{\"name\":\"gun \xe2\x86\x92\",\"name_from_layer\":true,\"hidden\":true,"
              "\"models\":[{\"frame\":0,\"model\":1},{\"frame\":2,\"model\":0}],"
              "\"placements\":[{\"frame\":0,\"translation\":[0,0,5],\"rotation\":4,\"mirrored\":false},"
              "{\"frame\":4,\"translation\":[0,0,6],\"rotation\":20,\"mirrored\":true}]}]}}\n");

    const std::string damaged = write("cut.vox", vox_file_bytes(scene).substr(0, 30));
    const InfoResult refused = info({damaged});
    EXPECT_EQ(refused.status, cli::exit_bad_file);
    EXPECT_EQ(refused.err, "zeledit-cli: " + damaged +
                               ": is not a valid .vox file: the \"MAIN\" chunk at byte 8 claims 1,582 bytes of chunks "
                               "inside it, but 10 bytes are left in the file\n");
    EXPECT_EQ(refused.out, "");
}

} // namespace
