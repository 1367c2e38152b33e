// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

// The render command's options for sprites: palette, light, transparency, canvas size, crop,
// the games' facings and sheets.
#include "cli/commands.h"
#include "cli/input_files.h"
#include "model/palette_file.h"
#include "render/picture_crop.h"
#include "render/view_orientation.h"
#include "render/view_picture.h"
#include "tests/cli/render_run.h"
#include "tests/cli/view_command_fixture.h"
#include "tests/render/png_reading.h"
#include "tests/support/test_folder.h"
#include "tests/support/vpl_builder.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace {

using namespace view_command_test;
using namespace render_run;

// The pixels of `rect` of a picture.
std::vector<std::uint32_t> pixels_in(const png_reading::RgbPicture& picture, const PixelRect& rect)
{
    std::vector<std::uint32_t> pixels;
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        for (int x = rect.x; x < rect.x + rect.width; ++x)
            pixels.push_back(picture.pixels[static_cast<std::size_t>(y) * picture.width + static_cast<std::size_t>(x)]);
    return pixels;
}

PixelImage image_of(const png_reading::RgbPicture& picture)
{
    PixelImage image(static_cast<int>(picture.width), static_cast<int>(picture.height));
    std::copy(picture.pixels.begin(), picture.pixels.end(), image.buffer().pixels);
    return image;
}

using SpriteOptions = ViewCommandTest;

TEST_F(SpriteOptions, WrongUsageIsStatusTwoWithOneLineAndNothingWritten)
{
    const std::string out = (dir / "out.png").string();
    const std::string frames = (dir / "frames").string();
    const std::string sheet = (dir / "sheet.png").string();
    const std::vector<std::vector<std::string>> cases = {
        {hva, "--output", out, "--palette", ""},
        {hva, "--output", out, "--palette"},
        {hva, "--output", out, "--ambient", "-0.1"},
        {hva, "--output", out, "--ambient", "4.5"},
        {hva, "--output", out, "--ambient", "nan"},
        {hva, "--output", out, "--diffuse", "inf"},
        {hva, "--output", out, "--diffuse", "0.5x"},
        {hva, "--output", out, "--light-dir", "0,0,0"},
        {hva, "--output", out, "--light-dir", "1,2"},
        {hva, "--output", out, "--light-dir", "1,2,3,4"},
        {hva, "--output", out, "--light-dir", "1,,3"},
        {hva, "--output", out, "--light-dir", "1e39,0,0"},
        {hva, "--output", out, "--light", "--light"},
        {hva, "--output", out, "--light-preset", "ra3"},
        {hva, "--output", out, "--light-preset", "ts", "--light-dir", "1,0,0"},
        {hva, "--output", out, "--vpl", ""},
        {hva, "--output", out, "--normal-colours", "--light"},
        {hva, "--output", out, "--normal-colours", "--light-preset", "ra2"},
        {hva, "--output", out, "--normal-colours", "--vpl", "voxels.vpl"},
        {hva, "--output", out, "--normal-colours", "--indexed"},
        {hva, "--shp", (dir / "out.shp").string(), "--normal-colours"},
        {hva, "--output", out, "--transparent=yes"},
        {hva, "--output", out, "--size", "0,5"},
        {hva, "--output", out, "--size", "16385,5"},
        {hva, "--output", out, "--size", "64"},
        {hva, "--output", out, "--size", "64x64"},
        {hva, "--output", out, "--crop", "--grid"},
        {hva, "--output", out, "--view", "game", "--facings", "8"}, // one picture only
        {hva, "--all-frames", "--output-dir", frames, "--view", "game", "--facings", "12"},
        {hva, "--all-frames", "--output-dir", frames, "--facings", "8"}, // not the game's camera
        {hva, "--all-frames", "--output-dir", frames, "--view", "front", "--facings", "8"},
        {hva, "--sheet", sheet, "--output", out},
        {hva, "--sheet", sheet, "--all-frames"},
        {hva, "--sheet", sheet, "--output-dir", frames},
        {hva, "--sheet", (dir / "sheet.json").string()},
        {hva, "--sheet", ""},
        {hva, "--sheet", sheet, "--frame", "1", "--max-frames", "2"},
        {hva, "--sheet", sheet, "--max-frames", "2"}, // the animation has 3 frames
        {hva, "--sheet", sheet, "--size", "16384,16384"}, // 3 cells of 2^28 pixels
        {hva, "--sheet", sheet, "--size", "16384,16384", "--frame", "1", "--view", "game", "--facings", "8"},
    };
    for (const auto& args : cases) {
        const CommandResult r = render(args);
        EXPECT_EQ(r.status, 2) << ::testing::PrintToString(args);
        EXPECT_TRUE(one_line(r.err)) << r.err;
        EXPECT_EQ(r.out, "");
        for (const std::string& written : {out, frames, sheet, (dir / "sheet.json").string()})
            EXPECT_FALSE(fs::exists(written)) << ::testing::PrintToString(args);
    }
    EXPECT_NE(render({hva, "--sheet", sheet, "--size", "16384,16384"}).err.find("give --crop"), std::string::npos);
}

// Each option gives the picture of the same Look through the render functions, and changes it.
TEST_F(SpriteOptions, EachLookOptionDrawsItsLook)
{
    const Loaded l = load(hva);
    const auto lit = [](float ambient, float diffuse, Vector3 direction) {
        Look look;
        look.lighting.on = true;
        look.lighting.ambient = ambient;
        look.lighting.diffuse = diffuse;
        look.lighting.direction = direction;
        return look;
    };
    Look preview;
    preview.palette = preview_palette();
    Look sized;
    sized.canvas = CanvasSize{100, 60};
    Look transparent;
    transparent.transparent = true;
    Look normals;
    normals.normal_colours = true;
    const Lighting defaults;
    const struct {
        std::vector<std::string> args;
        Look look;
    } cases[] = {
        {{"--light"}, lit(defaults.ambient, defaults.diffuse, defaults.direction)},
        {{"--ambient", "0.25"}, lit(0.25f, defaults.diffuse, defaults.direction)},
        {{"--diffuse=2"}, lit(defaults.ambient, 2.0f, defaults.direction)},
        {{"--light", "--light-dir", "0,-1,0.5"}, lit(defaults.ambient, defaults.diffuse, {0, -1, 0.5f})},
        {{"--palette", "preview"}, preview},
        {{"--size", "100,60"}, sized},
        {{"--transparent"}, transparent},
        {{"--normal-colours"}, normals},
    };
    const ViewState side{orientation_of(ViewDirection::xz), 8, false, false};
    const PixelImage plain = render_view_picture(side, {l.model, l.animation, 0, {}, {}});
    const fs::path out = dir / "out.png";
    for (const auto& c : cases) {
        std::vector<std::string> args{hva, "--view", "xz", "--zoom", "8", "--output", out.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CommandResult r = render(args);
        ASSERT_EQ(r.status, 0) << ::testing::PrintToString(c.args) << r.err;
        const PixelImage expected = render_view_picture(side, {l.model, l.animation, 0, {}, {}}, c.look);
        const auto picture = read_png(out);
        EXPECT_EQ(picture.alpha, c.look.transparent) << ::testing::PrintToString(c.args);
        EXPECT_EQ(picture.width, static_cast<std::uint32_t>(expected.width()));
        EXPECT_EQ(picture.pixels, expected.pixels()) << ::testing::PrintToString(c.args);
        EXPECT_NE(picture.pixels, plain.pixels()) << ::testing::PrintToString(c.args);
    }
}

// --vpl lights through the file's tables, --light-preset sets the game's light (and with --vpl the
// game's number of sections); a file that is no voxel lighting file is status 1 and writes nothing.
TEST_F(SpriteOptions, GameLightingAndLightPresetsDrawTheirLook)
{
    const Loaded l = load(hva);
    const fs::path vpl = dir / "voxels.vpl";
    // Twelve sections of tables that shift each colour by its section.
    write_file(vpl, test_support::vpl_bytes(test_support::shifted_tables(12)));
    const auto tables = std::make_shared<const VoxelLightTables>(test_support::shifted_tables(12));
    const auto game_lit = [&](Vector3 direction, std::uint32_t sections, bool on) {
        Look look;
        look.lighting.on = on;
        look.lighting.tables = tables;
        look.lighting.direction = direction;
        look.lighting.game_sections = sections;
        return look;
    };
    Look ra2_light;
    ra2_light.lighting.on = true;
    ra2_light.lighting.direction = light_direction_of(LightPreset::red_alert_2);
    const Lighting defaults;
    const struct {
        std::vector<std::string> args;
        Look look;
    } cases[] = {
        {{"--vpl", vpl.string()}, game_lit(defaults.direction, 32, false)},
        {{"--vpl", vpl.string(), "--light-preset", "ts"},
         game_lit(light_direction_of(LightPreset::tiberian_sun), 16, true)},
        {{"--light-preset", "ra2"}, ra2_light},
    };
    const ViewState side{orientation_of(ViewDirection::xz), 8, false, false};
    const PixelImage plain = render_view_picture(side, {l.model, l.animation, 0, {}, {}});
    const fs::path out = dir / "out.png";
    std::vector<std::vector<std::uint32_t>> drawn;
    for (const auto& c : cases) {
        std::vector<std::string> args{hva, "--view", "xz", "--zoom", "8", "--output", out.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CommandResult r = render(args);
        ASSERT_EQ(r.status, 0) << ::testing::PrintToString(c.args) << r.err;
        const PixelImage expected = render_view_picture(side, {l.model, l.animation, 0, {}, {}}, c.look);
        const auto picture = read_png(out);
        EXPECT_EQ(picture.pixels, expected.pixels()) << ::testing::PrintToString(c.args);
        EXPECT_NE(picture.pixels, plain.pixels()) << ::testing::PrintToString(c.args);
        drawn.push_back(picture.pixels);
    }
    EXPECT_NE(drawn[0], drawn[1]); // the preset changes both the light and the sections

    // The file may not be the picture written, and a damaged one says where it goes wrong.
    const std::string good = test_support::file_contents(vpl.string());
    const CommandResult onto_itself = render({hva, "--output", vpl.string(), "--vpl", vpl.string()});
    EXPECT_NE(onto_itself.status, 0);
    EXPECT_EQ(test_support::file_contents(vpl.string()), good);
    std::string damaged = test_support::vpl_bytes(test_support::shifted_tables(12));
    damaged[8] = 40;
    write_file(vpl, damaged);
    fs::remove(out);
    const CommandResult refused = render({hva, "--output", out.string(), "--vpl", vpl.string()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "zeledit-cli: " + vpl.string() +
                               ": the header gives 40 sections; a voxel lighting file has 1 to 32 (byte 8)\n");
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(SpriteOptions, PaletteFileReplacesTheColoursAndTheHighlightDerivesFromIt)
{
    // Entry 20 (the hull) and entry 200 (the turret) in colours the model's palette does not have.
    std::string jasc = "JASC-PAL\r\n0100\r\n256\r\n";
    for (int i = 0; i < 256; ++i)
        jasc += i == 20 ? "10 20 30\r\n" : i == 200 ? "250 100 5\r\n" : "0 0 0\r\n";
    const fs::path palette = dir / "units.pal";
    write_file(palette, jasc);
    const fs::path out = dir / "out.png";
    const CommandResult r = render({hva, "--view", "xz", "--zoom", "8", "--select", "1", "--palette",
                                    palette.string(), "--output", out.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto picture = read_png(out);
    ASSERT_EQ(picture.pixels.size(), 512u * 512u);
    // Where the hull and the turret lie in the side view at zoom 8 (see render_command_test.cpp).
    EXPECT_EQ(picture.pixels[260u * 512 + 260], to_pixel({10, 20, 30}));
    EXPECT_EQ(picture.pixels[240u * 512 + 220], to_pixel(highlight_of({250, 100, 5})));

    // A house colour is written over the file's colours, not the model's.
    const CommandResult red = render({hva, "--view", "xz", "--zoom", "8", "--palette", palette.string(),
                                      "--house-colour", "red", "--output", out.string()});
    ASSERT_EQ(red.status, 0) << red.err;
    const Loaded l = load(hva);
    VoxelModel coloured;
    coloured.remap_start = l.model.remap_start;
    coloured.remap_end = l.model.remap_end;
    coloured.set_palette(read_palette_file(palette.string()).file->palette);
    coloured.set_house_colour(1);
    EXPECT_EQ(read_png(out).pixels[260u * 512 + 260], to_pixel(coloured.palette[20]));
}

TEST_F(SpriteOptions, RefusedPaletteFileIsStatusOneWithTheReadersReason)
{
    const fs::path out = dir / "out.png";
    write_file(dir / "short.pal", std::string(700, '\x01'));
    write_file(dir / "bad.gpl", "GIMP Palette\n1 2 three\n");
    for (const fs::path& palette : {dir / "short.pal", dir / "bad.gpl", dir / "missing.pal", dir / "preview"}) {
        const PaletteFileResult read = read_palette_file(palette.string());
        ASSERT_FALSE(read.ok()) << palette;
        const CommandResult r = render({hva, "--palette", palette.string(), "--output", out.string()});
        EXPECT_EQ(r.status, 1) << palette;
        EXPECT_EQ(r.err, "zeledit-cli: " + palette.string() + ": " + read.error + "\n");
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST_F(SpriteOptions, TransparentBackgroundHasAlphaZeroAndDrawnPixelsAlphaFull)
{
    const fs::path out = dir / "out.png";
    ASSERT_EQ(render({hva, "--transparent", "--light", "--select", "0", "--output", out.string()}).status, 0);
    const auto picture = read_png(out);
    ASSERT_TRUE(picture.alpha);
    std::size_t drawn = 0;
    for (std::uint32_t pixel : picture.pixels) {
        const std::uint32_t alpha = pixel >> 24;
        EXPECT_TRUE(pixel == 0 || alpha == 0xff) << std::hex << pixel;
        drawn += alpha == 0xff;
    }
    EXPECT_GT(drawn, 0u);
    EXPECT_GT(picture.pixels.size() - drawn, drawn);
}

// A canvas of another size shows what the 512 by 512 one does, moved so that the origin
// stays at its centre; odd sides put it at width div 2.
TEST_F(SpriteOptions, SizePutsTheOriginAtTheCentre)
{
    const fs::path whole = dir / "whole.png";
    const fs::path small = dir / "small.png";
    ASSERT_EQ(render({hva, "--view", "xz", "--zoom", "8", "--output", whole.string()}).status, 0);
    for (const auto& [args, browser] : {std::pair{std::vector<std::string>{"--zoom", "8"}, false},
                                        std::pair{std::vector<std::string>{"--browser"}, true}}) {
        std::vector<std::string> all{hva, "--view", "xz", "--size", "101,61", "--output", small.string()};
        all.insert(all.end(), args.begin(), args.end());
        ASSERT_EQ(render(all).status, 0);
        const auto picture = read_png(small);
        ASSERT_EQ(picture.width, 101u);
        ASSERT_EQ(picture.height, 61u);
        if (browser) {
            // One pixel per unit: the hull's cells cover logical x 0..2, y -1..1 around (50, 30).
            EXPECT_EQ(picture.pixels[30u * 101 + 50], picture.pixels[31u * 101 + 51]);
            EXPECT_NE(picture.pixels[30u * 101 + 50], to_pixel(view_background));
            EXPECT_EQ(picture.pixels[28u * 101 + 50], to_pixel(view_background));
            EXPECT_EQ(picture.pixels[30u * 101 + 53], to_pixel(view_background));
        } else {
            EXPECT_EQ(picture.pixels, pixels_in(read_png(whole), {256 - 50, 256 - 30, 101, 61}));
        }
    }
}

// Every frame moves the hull 4 units along x: cropped frames keep one size and show the model
// where the whole pictures do, relative to one rectangle.
TEST_F(SpriteOptions, CropTrimsARunToOneRectangleAndKeepsItAligned)
{
    const fs::path whole = dir / "whole";
    const fs::path trimmed = dir / "trimmed";
    const std::vector<std::string> view{"--view", "xz", "--zoom", "2", "--light"};
    auto with = [&](std::vector<std::string> args) {
        args.insert(args.begin(), hva);
        args.insert(args.end(), view.begin(), view.end());
        return render(args);
    };
    // Without the turret, which stays put, every frame's own rectangle differs.
    ASSERT_EQ(with({"--all-frames", "--output-dir", whole.string(), "--hide", "1"}).status, 0);
    ASSERT_EQ(with({"--all-frames", "--output-dir", trimmed.string(), "--crop", "--hide", "1"}).status, 0);
    PixelRect common;
    std::vector<png_reading::RgbPicture> wholes;
    std::set<int> lefts;
    for (int f = 0; f < 3; ++f) {
        wholes.push_back(read_png(whole / ("frame-000" + std::to_string(f) + ".png")));
        const PixelRect own = drawn_rect(image_of(wholes.back()), to_pixel(view_background));
        lefts.insert(own.x);
        common = united(common, own);
    }
    ASSERT_EQ(lefts.size(), 3u);
    std::set<std::vector<std::uint32_t>> distinct;
    for (int f = 0; f < 3; ++f) {
        const auto picture = read_png(trimmed / ("frame-000" + std::to_string(f) + ".png"));
        EXPECT_EQ(picture.width, static_cast<std::uint32_t>(common.width));
        EXPECT_EQ(picture.height, static_cast<std::uint32_t>(common.height));
        EXPECT_EQ(picture.pixels, pixels_in(wholes[static_cast<std::size_t>(f)], common)) << "frame " << f;
        distinct.insert(picture.pixels);
    }
    EXPECT_EQ(distinct.size(), 3u) << "the hull moves from frame to frame";

    // One picture is trimmed to what it draws itself.
    const fs::path one = dir / "one.png";
    ASSERT_EQ(with({"--frame", "2", "--crop", "--hide", "1", "--output", one.string()}).status, 0);
    EXPECT_EQ(read_png(one).pixels,
              pixels_in(wholes[2], drawn_rect(image_of(wholes[2]), to_pixel(view_background))));

    // A run that draws nothing has nothing to keep: status 1, nothing written.
    const fs::path none = dir / "none";
    const struct {
        std::vector<std::string> args;
        std::string written;
    } empty_runs[] = {
        {{"--all-frames", "--output-dir", none.string()}, "no frames were written"},
        {{"--output", (none / "one.png").string()}, "no picture was written"},
        {{"--sheet", (none / "sheet.png").string()}, "no sheet was written"},
    };
    for (const auto& c : empty_runs) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--crop", "--hide", "0,1"});
        const CommandResult r = with(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "zeledit-cli: " + hva + ": nothing is drawn, so --crop has nothing to keep; " + c.written + "\n");
        EXPECT_FALSE(fs::exists(none));
    }
}

TEST_F(SpriteOptions, FacingsTurnTheModelAndFacingZeroIsTheGameView)
{
    const fs::path frames = dir / "frames";
    const fs::path game = dir / "game.png";
    ASSERT_EQ(render({hva, "--view", "game", "--frame", "1", "--output", game.string()}).status, 0);
    const CommandResult r = render({hva, "--view", "game", "--facings", "8", "--all-frames", "--output-dir",
                                    frames.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> expected_names;
    for (int f = 0; f < 3; ++f)
        for (int k = 0; k < 8; ++k)
            expected_names.push_back("frame-000" + std::to_string(f) + "-facing-0" + std::to_string(k) + ".png");
    EXPECT_EQ(names_in(frames), expected_names);

    const Loaded l = load(hva);
    std::set<std::vector<std::uint32_t>> distinct;
    for (int k = 0; k < 8; ++k) {
        const auto picture = read_png(frames / ("frame-0001-facing-0" + std::to_string(k) + ".png"));
        const ViewState view{game_facing(k, 8), 4, false, false};
        EXPECT_EQ(picture.pixels, render_view_picture(view, {l.model, l.animation, 1, {}, {}}).pixels()) << k;
        distinct.insert(picture.pixels);
    }
    EXPECT_EQ(distinct.size(), 8u);
    EXPECT_EQ(read_png(frames / "frame-0001-facing-00.png").pixels, read_png(game).pixels);
}

struct SheetCell {
    int x, y, frame, facing;
};

std::vector<SheetCell> cells_of(const std::string& json)
{
    static const std::regex cell(R"(\{"x": (\d+), "y": (\d+), "frame": (\d+), "facing": (\d+)\})");
    std::vector<SheetCell> cells;
    for (auto it = std::sregex_iterator(json.begin(), json.end(), cell); it != std::sregex_iterator(); ++it)
        cells.push_back({std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4])});
    return cells;
}

// The sheet holds exactly the pictures --all-frames writes, one row per frame and one column per
// facing, and its JSON says where each one is.
TEST_F(SpriteOptions, SheetPacksEveryPictureOfTheRunAndDescribesIt)
{
    const std::vector<std::string> look{"--view", "game", "--facings", "8", "--crop", "--transparent", "--light"};
    auto with = [&](std::vector<std::string> args) {
        args.insert(args.begin(), hva);
        args.insert(args.end(), look.begin(), look.end());
        const CommandResult r = render(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out + r.err, "");
    };
    const fs::path frames = dir / "frames";
    with({"--all-frames", "--output-dir", frames.string()});
    const auto first = read_png(frames / "frame-0000-facing-00.png");
    const int width = static_cast<int>(first.width);
    const int height = static_cast<int>(first.height);

    for (const auto& [frame_args, rows] : {std::pair{std::vector<std::string>{}, std::vector<int>{0, 1, 2}},
                                           std::pair{std::vector<std::string>{"--frame", "2"}, std::vector<int>{2}}}) {
        const fs::path sheet = dir / "units.png";
        std::vector<std::string> args{"--sheet", sheet.string()};
        args.insert(args.end(), frame_args.begin(), frame_args.end());
        with(args);
        const std::string json = test_support::file_contents((dir / "units.json").string());
        const auto picture = read_png(sheet);
        ASSERT_TRUE(picture.alpha);
        EXPECT_EQ(picture.width, 8u * static_cast<std::uint32_t>(width));
        EXPECT_EQ(picture.height, rows.size() * static_cast<std::uint32_t>(height));
        // The common rectangle of one frame alone can be smaller: compare sizes where they agree.
        const std::string head = "{\"image\": \"units.png\", \"cell_width\": " + std::to_string(width) +
                                 ", \"cell_height\": " + std::to_string(height) + ", \"columns\": 8, \"rows\": " +
                                 std::to_string(rows.size()) + ", \"origin_x\": ";
        if (rows.size() == 3) {
            EXPECT_EQ(json.substr(0, head.size()), head) << json;
        }
        const std::vector<SheetCell> cells = cells_of(json);
        ASSERT_EQ(cells.size(), 8 * rows.size()) << json;
        const int cell_width = static_cast<int>(picture.width) / 8;
        const int cell_height = static_cast<int>(picture.height / rows.size());
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const SheetCell& c = cells[i];
            EXPECT_EQ(c.frame, rows[i / 8]);
            EXPECT_EQ(c.facing, static_cast<int>(i % 8));
            EXPECT_EQ(c.x, c.facing * cell_width);
            EXPECT_EQ(c.y, static_cast<int>(i / 8) * cell_height);
            if (rows.size() == 3) {
                const auto single = read_png(frames / ("frame-000" + std::to_string(c.frame) + "-facing-0" +
                                                       std::to_string(c.facing) + ".png"));
                EXPECT_EQ(pixels_in(picture, {c.x, c.y, cell_width, cell_height}), single.pixels) << i;
            }
        }
    }
}

// Without --crop the cells are drawn straight into the sheet, several at once: each must hold
// exactly its own whole picture.
TEST_F(SpriteOptions, UncroppedSheetCellsAreTheWholePicturesOfTheirFrameAndFacing)
{
    const fs::path sheet = dir / "whole.png";
    const CommandResult r = render({hva, "--view", "game", "--facings", "8", "--sheet", sheet.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto picture = read_png(sheet);
    ASSERT_EQ(picture.width, 8u * 512u);
    ASSERT_EQ(picture.height, 3u * 512u);
    const Loaded l = load(hva);
    for (std::uint32_t frame = 0; frame < 3; ++frame) {
        for (int k = 0; k < 8; ++k) {
            const ViewState view{game_facing(k, 8), 4, false, false};
            const PixelRect cell{k * 512, static_cast<int>(frame) * 512, 512, 512};
            EXPECT_EQ(pixels_in(picture, cell),
                      render_view_picture(view, {l.model, l.animation, frame, {}, {}}).pixels())
                << "frame " << frame << ", facing " << k;
        }
    }
}

TEST_F(SpriteOptions, SheetOriginIsWhereTheModelsOriginLiesInEachCell)
{
    const fs::path sheet = dir / "side.png";
    ASSERT_EQ(render({hva, "--view", "xz", "--zoom", "8", "--frame", "0", "--crop", "--sheet", sheet.string()}).status,
              0);
    // Drawn: the turret from pixel (216, 232), the hull to (279, 271); the origin is pixel (256, 256).
    const std::string json = test_support::file_contents((dir / "side.json").string());
    EXPECT_NE(json.find("\"cell_width\": 64, \"cell_height\": 40, \"columns\": 1, \"rows\": 1, \"origin_x\": 40, "
                        "\"origin_y\": 24, \"cells\": [\n  {\"x\": 0, \"y\": 0, \"frame\": 0, \"facing\": 0}\n]}\n"),
              std::string::npos)
        << json;
}

TEST_F(SpriteOptions, SheetAndItsJsonAreWrittenBothOrNeither)
{
    const fs::path sheet = dir / "units.png";
    const fs::path json = dir / "units.json";
    // The picture cannot be written: the JSON that was there stays as it was.
    fs::create_directory(sheet);
    write_file(json, "old");
    CommandResult r = render({hva, "--sheet", sheet.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(one_line(r.err)) << r.err;
    EXPECT_NE(r.err.find(sheet.string() + ": cannot be written"), std::string::npos) << r.err;
    EXPECT_EQ(test_support::file_contents(json.string()), "old");
    // ... and where there was none, none is left.
    fs::remove(json);
    EXPECT_EQ(render({hva, "--sheet", sheet.string()}).status, 1);
    EXPECT_FALSE(fs::exists(json));
    // The JSON cannot be written: no picture either.
    fs::remove(sheet);
    fs::create_directory(json);
    r = render({hva, "--sheet", sheet.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(json.string() + ": cannot be written"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(sheet));
}

} // namespace
