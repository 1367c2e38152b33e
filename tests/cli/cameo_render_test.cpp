// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

// render --cameo: the game's cameo size in every file it writes, the same indices in each, and
// the combinations it refuses.
#include "model/shp_file.h"
#include "tests/cli/render_run.h"
#include "tests/cli/view_command_fixture.h"
#include "tests/render/png_reading.h"
#include "tests/support/vpl_builder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace view_command_test;
using namespace render_run;

using CameoRender = ViewCommandTest;

png_reading::IndexedPicture read_indexed(const fs::path& path)
{
    std::string error;
    auto picture = png_reading::decode_indexed(png_reading::read_file(path.string()), error);
    EXPECT_TRUE(picture) << path << ": " << error;
    return picture.value_or(png_reading::IndexedPicture{});
}

// The true-colour PNG, the indexed PNG and the SHP of one cameo: each of the game's size, the SHP
// one frame of exactly the indexed PNG's indices, the true-colour pixels the PNG's palette colours
// of them. Opaque, no pixel is index 0; transparent, the background is.
TEST_F(CameoRender, EveryFileHasTheGamesSizeAndTheSameIndices)
{
    const fs::path vpl = dir / "voxels.vpl";
    write_file(vpl, test_support::vpl_bytes(test_support::shifted_tables(12)));
    const struct {
        std::vector<std::string> options;
        std::uint32_t width;
        bool transparent;
    } cases[] = {
        {{}, 64, false},
        {{"--cameo-size", "ra2"}, 60, false},
        {{"--cameo-size", "ts"}, 64, false},
        {{"--light-preset", "ra2", "--vpl", vpl.string()}, 60, false},
        {{"--light-preset", "ra2", "--vpl", vpl.string(), "--cameo-size", "ts"}, 64, false},
        {{"--frame", "2", "--view", "game", "--turn", "clockwise"}, 64, false},
        {{"--transparent", "--cameo-size", "ra2"}, 60, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        std::vector<std::string> args{hva, "--house-colour", "red"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        // The ending is told in any case.
        const fs::path coloured = dir / "cameo.png", indexed = dir / "indexed.png", sprite = dir / "cameo.SHP";
        for (const auto& [path, extra] : {std::pair{coloured, std::vector<std::string>{}},
                                          std::pair{indexed, std::vector<std::string>{"--indexed"}},
                                          std::pair{sprite, std::vector<std::string>{}}}) {
            std::vector<std::string> with = args;
            with.insert(with.end(), extra.begin(), extra.end());
            with.insert(with.end(), {"--cameo", path.string()});
            const CommandResult r = render(with);
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "");
        }

        const png_reading::IndexedPicture png = read_indexed(indexed);
        ASSERT_EQ(png.width, c.width);
        ASSERT_EQ(png.height, 48u);
        std::ifstream in(sprite, std::ios::binary);
        ShpFile shp;
        const auto error = read_shp(in, shp);
        ASSERT_FALSE(error) << error->describe();
        ASSERT_EQ(shp.width, c.width);
        ASSERT_EQ(shp.height, 48);
        ASSERT_EQ(shp.frames.size(), 1u);
        const png_reading::RgbPicture picture = read_png(coloured);
        ASSERT_EQ(picture.width, c.width);
        ASSERT_EQ(picture.height, 48u);
        EXPECT_EQ(picture.alpha, c.transparent);

        const ShpFrame& frame = shp.frames[0];
        std::size_t drawn = 0;
        for (std::uint32_t y = 0; y < 48; ++y) {
            for (std::uint32_t x = 0; x < c.width; ++x) {
                const std::uint8_t index = png.indices[y * c.width + x];
                const bool in_frame = x >= frame.x && y >= frame.y && x < std::uint32_t{frame.x} + frame.width &&
                                      y < std::uint32_t{frame.y} + frame.height;
                const std::uint8_t held = in_frame ? frame.at(static_cast<std::uint16_t>(x - frame.x),
                                                              static_cast<std::uint16_t>(y - frame.y))
                                                   : 0;
                ASSERT_EQ(held, index) << "pixel " << x << "," << y;
                const png_color colour = png.palette.at(index);
                const std::uint32_t expected = index == 0 && c.transparent
                                                   ? 0x00000000u
                                                   : 0xff000000u | std::uint32_t{colour.red} << 16 |
                                                         std::uint32_t{colour.green} << 8 | colour.blue;
                ASSERT_EQ(picture.pixels[y * c.width + x], expected) << "pixel " << x << "," << y;
                if (!c.transparent) {
                    ASSERT_NE(index, 0) << "pixel " << x << "," << y;
                }
                drawn += index != png.indices[0];
            }
        }
        EXPECT_EQ(png.indices[0] == 0, c.transparent);
        EXPECT_GT(drawn, 0u);
    }
}

// What --cameo refuses is wrong usage (status 2), or for a run that cannot be drawn or written
// status 1; nothing is written either way.
TEST_F(CameoRender, Refusals)
{
    const fs::path png = dir / "cameo.png", shp = dir / "cameo.shp";
    const fs::path palette = dir / "palette.shp";
    write_file(palette, std::string(768, '\x10'));
    const struct {
        std::vector<std::string> args;
        int status;
        std::string said;
    } refused[] = {
        {{"--cameo", (dir / "cameo.gif").string()}, 2, "must end in .png or .shp"},
        {{"--cameo", png.string(), "--cameo-size", "nes"}, 2, "ts (Tiberian Sun, 64 by 48)"},
        {{"--cameo-size", "ra2", "--output", png.string()}, 2, "--cameo-size picks the size of --cameo"},
        {{"--cameo", png.string(), "--output", (dir / "a.png").string()}, 2, "not --output"},
        {{"--cameo", png.string(), "--sheet", (dir / "a.png").string()}, 2, "--sheet"},
        {{"--cameo", png.string(), "--shp", shp.string()}, 2, "--shp"},
        {{"--cameo", png.string(), "--all-frames", "--output-dir", (dir / "all").string()}, 2, "--all-frames"},
        {{"--cameo", png.string(), "--zoom", "2"}, 2, "--zoom does not apply"},
        {{"--cameo", png.string(), "--size", "64,48"}, 2, "--size does not apply"},
        {{"--cameo", png.string(), "--crop"}, 2, "--crop does not apply"},
        {{"--cameo", png.string(), "--view", "top"}, 2, "--view does not apply"},
        {{"--cameo", png.string(), "--browser"}, 2, "--browser does not apply"},
        {{"--cameo", png.string(), "--grid"}, 2, "--grid does not apply"},
        {{"--cameo", png.string(), "--view", "game", "--facings", "8"}, 2, "--facings does not apply"},
        {{"--cameo", shp.string(), "--light-preset", "ts"}, 2, "--light-preset without --vpl"},
        {{"--cameo", png.string(), "--indexed", "--light"}, 2, "--light without --vpl"},
        {{"--cameo", png.string(), "--hide", "0,1"}, 1, "frame 0 draws nothing"},
        {{"--cameo", palette.string(), "--palette", palette.string()}, 1, "same file as the input"},
    };
    const auto hva_bytes = png_reading::read_file(hva);
    for (const auto& c : refused) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        std::vector<std::string> args{hva};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CommandResult r = render(args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(png));
        EXPECT_FALSE(fs::exists(shp));
        EXPECT_FALSE(fs::exists(dir / "a.png"));
    }
    EXPECT_EQ(png_reading::read_file(hva), hva_bytes);
    EXPECT_EQ(png_reading::read_file(palette.string()), std::vector<std::uint8_t>(768, 0x10));
}

} // namespace
