// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "model/shp_file.h"
#include "render/sprite_files.h"
#include "tests/cli/render_run.h"
#include "tests/cli/view_command_fixture.h"
#include "tests/render/png_reading.h"
#include "tests/support/post_model.h"
#include "tests/support/vpl_builder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <utility>

namespace {

using namespace view_command_test;
using namespace render_run;

using ShpRender = ViewCommandTest;

ShpFile read_back(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    ShpFile shp;
    const auto error = read_shp(in, shp);
    EXPECT_FALSE(error) << path << ": " << (error ? error->message : "");
    return shp;
}

// The index an SHP frame holds at a pixel of its canvas: 0 outside the frame's rectangle.
std::uint8_t index_at(const ShpFrame& frame, std::uint32_t x, std::uint32_t y)
{
    if (x < frame.x || y < frame.y || x >= std::uint32_t{frame.x} + frame.width ||
        y >= std::uint32_t{frame.y} + frame.height)
        return 0;
    return frame.at(static_cast<std::uint16_t>(x - frame.x), static_cast<std::uint16_t>(y - frame.y));
}

// The SHP holds, frame for frame and pixel for pixel, the indices of the --indexed pictures of the
// same run, in the order of a sheet's cells: one frame, every frame in 8 facings, each with and
// without --crop, flat and through a VPL.
TEST_F(ShpRender, HoldsTheIndicesOfTheIndexedPictures)
{
    const fs::path vpl = dir / "voxels.vpl";
    write_file(vpl, test_support::vpl_bytes(test_support::shifted_tables(12)));
    test_support::HvaFile still = tank_animation();
    still.transforms.resize(2);
    write_file(dir / "still.vxl", tank_model().bytes());
    write_file(dir / "still.hva", still.bytes());

    const struct {
        std::string file;
        std::vector<std::string> options;
        std::uint32_t frames;
        int facings;
    } cases[] = {
        {"still.hva", {}, 1, 1},
        {"still.hva", {"--crop"}, 1, 1},
        {"tank.hva", {"--view", "game", "--facings", "8"}, 3, 8},
        {"tank.hva", {"--view", "game", "--facings", "8", "--crop"}, 3, 8},
        {"tank.hva", {"--view", "game", "--facings", "8", "--crop", "--vpl", vpl.string(), "--light-preset", "ra2"}, 3, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + " " + ::testing::PrintToString(c.options));
        std::vector<std::string> args{(dir / c.file).string(), "--zoom", "3", "--house-colour", "red"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const fs::path shp_path = dir / "out.shp";
        const fs::path frames_dir = dir / "frames";
        fs::remove_all(frames_dir);
        std::vector<std::string> shp_args = args, png_args = args;
        shp_args.insert(shp_args.end(), {"--shp", shp_path.string()});
        png_args.insert(png_args.end(), {"--indexed", "--all-frames", "--output-dir", frames_dir.string()});
        const CommandResult shp_run = render(shp_args);
        ASSERT_EQ(shp_run.status, 0) << shp_run.err;
        const CommandResult png_run = render(png_args);
        ASSERT_EQ(png_run.status, 0) << png_run.err;

        const ShpFile shp = read_back(shp_path);
        ASSERT_EQ(shp.frames.size(), c.frames * std::size_t(c.facings));
        std::size_t drawn = 0;
        for (std::uint32_t frame = 0; frame < c.frames; ++frame) {
            for (int facing = 0; facing < c.facings; ++facing) {
                SCOPED_TRACE("frame " + std::to_string(frame) + " facing " + std::to_string(facing));
                const std::string name =
                    picture_file_name(frame, c.facings > 1 ? std::optional<std::size_t>(facing) : std::nullopt);
                std::string error;
                const auto png = png_reading::decode_indexed(png_reading::read_file((frames_dir / name).string()), error);
                ASSERT_TRUE(png) << error;
                ASSERT_EQ(shp.width, png->width);
                ASSERT_EQ(shp.height, png->height);
                const ShpFrame& shp_frame = shp.frames[frame * std::size_t(c.facings) + std::size_t(facing)];
                for (std::uint32_t y = 0; y < png->height; ++y)
                    for (std::uint32_t x = 0; x < png->width; ++x) {
                        const std::uint8_t index = png->indices[std::size_t{y} * png->width + x];
                        drawn += index != 0;
                        ASSERT_EQ(index_at(shp_frame, x, y), index) << "pixel " << x << "," << y;
                    }
            }
        }
        EXPECT_GT(drawn, 0u);
    }
}

// --shp takes the refusals of --indexed and goes with no other target, the input among them;
// --shadow goes only with it, and not with a light from under the ground; nothing is written.
TEST_F(ShpRender, Refusals)
{
    const fs::path out = dir / "out.shp";
    const struct {
        std::vector<std::string> args;
        int status;
        std::string said;
    } refused[] = {
        {{"--shp", out.string(), "--grid"}, 2, "--shp writes palette indices"},
        {{"--shp", out.string(), "--select", "0"}, 2, "highlight"},
        {{"--shp", out.string(), "--light"}, 2, "--light without --vpl"},
        {{"--shp", out.string(), "--output", (dir / "a.png").string()}, 2, "--output"},
        {{"--shp", out.string(), "--sheet", (dir / "a.png").string()}, 2, "--sheet"},
        {{"--shp", out.string(), "--all-frames"}, 2, "--all-frames"},
        {{"--shp", out.string(), "--frame", "1"}, 2, "--frame"},
        {{"--shp", hva}, 1, hva},
        {{"--shadow", "--output", (dir / "a.png").string()}, 2, "--shadow adds shadow frames"},
        {{"--shp", out.string(), "--shadow", "--view", "bottom"}, 2, "casts no shadow"},
    };
    const auto hva_bytes = png_reading::read_file(hva);
    for (const auto& c : refused) {
        std::vector<std::string> args{hva};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CommandResult r = render(args);
        EXPECT_EQ(r.status, c.status) << ::testing::PrintToString(c.args);
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(out)) << ::testing::PrintToString(c.args);
    }
    EXPECT_EQ(png_reading::read_file(hva), hva_bytes);
}

// The post on its slab (tests/support/post_model.h) beside the tank, and lighting tables of 32
// sections, so that every voxel is drawn under either game's light.
class ShpShadow : public ViewCommandTest {
protected:
    void SetUp() override
    {
        ViewCommandTest::SetUp();
        vpl = dir / "voxels.vpl";
        write_file(dir / "post.vxl", test_support::post_vxl().bytes());
        write_file(dir / "post.hva", test_support::post_hva().bytes());
        write_file(vpl, test_support::vpl_bytes(test_support::shifted_tables(32)));
    }

    // The SHP that render writes with `options` (and --shp), read back; empty when refused.
    ShpFile sprite(const std::string& file, std::vector<std::string> options)
    {
        const fs::path out = dir / "out.shp";
        fs::remove(out);
        options.insert(options.begin(), (dir / file).string());
        options.insert(options.end(), {"--shp", out.string()});
        last = render(options);
        EXPECT_EQ(last.status, 0) << last.err;
        return last.status == 0 ? read_back(out) : ShpFile{};
    }

    fs::path vpl; // in the test's own folder, set once SetUp has made it
    CommandResult last;
};

using Pixels = std::set<std::pair<int, int>>;

// The canvas pixels of a frame that hold an index other than 0.
Pixels drawn_pixels(const ShpFrame& frame)
{
    Pixels pixels;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            if (frame.at(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)) != 0)
                pixels.insert({frame.x + x, frame.y + y});
    return pixels;
}

// With --shadow the file holds twice the frames: the first half exactly the pictures without it,
// moved together by what the larger canvas or crop shifts (nothing when the canvas is the same),
// the second half one shadow per picture, of index 1 on index 0 only.
TEST_F(ShpShadow, ShadowFramesFollowTheirPictures)
{
    const struct {
        std::string file;
        std::vector<std::string> options;
    } cases[] = {
        {"post.hva", {}},
        {"post.hva", {"--crop"}},
        {"tank.hva", {"--view", "game", "--facings", "8", "--vpl", vpl.string(), "--light-preset", "ts"}},
        {"tank.hva", {"--view", "game", "--facings", "8", "--vpl", vpl.string(), "--light-preset", "ra2", "--crop"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + " " + ::testing::PrintToString(c.options));
        const ShpFile plain = sprite(c.file, c.options);
        std::vector<std::string> with_shadow = c.options;
        with_shadow.push_back("--shadow");
        const ShpFile shadowed = sprite(c.file, with_shadow);
        EXPECT_EQ(last.err, "");
        const std::size_t n = plain.frames.size();
        ASSERT_GT(n, 0u);
        ASSERT_EQ(shadowed.frames.size(), 2 * n);
        if (std::find(c.options.begin(), c.options.end(), "--crop") == c.options.end()) {
            EXPECT_EQ(shadowed.width, plain.width);
            EXPECT_EQ(shadowed.height, plain.height);
        }
        std::optional<std::pair<int, int>> shift;
        for (std::size_t i = 0; i < n; ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            const ShpFrame& before = plain.frames[i];
            const ShpFrame& after = shadowed.frames[i];
            ASSERT_EQ(after.width, before.width);
            ASSERT_EQ(after.height, before.height);
            EXPECT_EQ(after.pixels, before.pixels);
            if (!before.empty()) {
                const std::pair<int, int> moved{after.x - before.x, after.y - before.y};
                EXPECT_EQ(moved, shift.value_or(moved));
                shift = moved;
            }
            const ShpFrame& shadow = shadowed.frames[n + i];
            ASSERT_FALSE(shadow.empty());
            for (const std::uint8_t index : shadow.pixels)
                ASSERT_LE(index, 1);
        }
        if (std::find(c.options.begin(), c.options.end(), "--crop") == c.options.end()) {
            EXPECT_EQ(shift, std::pair(0, 0));
        }
    }
}

// Under a light straight overhead, seen from the top, the shadow covers exactly what the picture
// shows, hidden sections left out of both.
TEST_F(ShpShadow, OverheadLightCastsTheFootprint)
{
    for (const std::vector<std::string>& hide : {std::vector<std::string>{}, {"--hide", "1"}}) {
        SCOPED_TRACE(::testing::PrintToString(hide));
        std::vector<std::string> options{"--view", "top", "--vpl", vpl.string(), "--light-dir", "0,0,1", "--shadow"};
        options.insert(options.end(), hide.begin(), hide.end());
        const ShpFile shp = sprite("post.hva", options);
        ASSERT_EQ(shp.frames.size(), 2u);
        EXPECT_FALSE(shp.frames[0].empty());
        EXPECT_EQ(drawn_pixels(shp.frames[1]), drawn_pixels(shp.frames[0]));
    }
}

// In the games' view the light comes from the bottom left of the screen and above, so the shadow
// lies on the ground behind the model: no lower on screen than the model's lowest pixel, no higher
// than its highest, and reaching further right. Red Alert 2's light stands lower than Tiberian
// Sun's, so its shadow is the longer.
TEST_F(ShpShadow, ShadowFallsAwayFromTheLight)
{
    const auto shadow_of = [&](const std::string& preset) {
        const ShpFile shp =
            sprite("post.hva", {"--view", "game", "--vpl", vpl.string(), "--light-preset", preset, "--shadow"});
        EXPECT_EQ(shp.frames.size(), 2u);
        return shp;
    };
    const ShpFile ts = shadow_of("ts");
    const ShpFile ra2 = shadow_of("ra2");
    ASSERT_EQ(ts.frames.size(), 2u);
    ASSERT_EQ(ra2.frames.size(), 2u);
    EXPECT_EQ(drawn_pixels(ts.frames[0]), drawn_pixels(ra2.frames[0]));
    EXPECT_NE(drawn_pixels(ts.frames[1]), drawn_pixels(ra2.frames[1]));
    const ShpFrame& model = ts.frames[0];
    for (const ShpFile* shp : {&ts, &ra2}) {
        const ShpFrame& shadow = shp->frames[1];
        EXPECT_LE(shadow.y + shadow.height, model.y + model.height);
        EXPECT_GE(shadow.y, model.y);
        EXPECT_GT(shadow.x + shadow.width, model.x + model.width);
    }
    EXPECT_GT(ra2.frames[1].x + ra2.frames[1].width, ts.frames[1].x + ts.frames[1].width);
}

// A light 3 degrees over the ground throws the post's shadow far up the screen: the canvas grows
// until the shadow fits whole (as on a canvas far larger), though the picture alone fits the usual
// one. With --size that cuts the shadow, the warning says so, and --strict refuses.
TEST_F(ShpShadow, LongShadowsGrowTheCanvas)
{
    // Towards the viewer along the ground, 3 degrees up, in screen terms for the games' camera.
    const std::vector<std::string> low_light{"--view", "game", "--vpl", vpl.string(), "--light-dir", "0,-0.454,0.891"};
    const ShpFile plain = sprite("post.hva", low_light);
    EXPECT_EQ(plain.height, 512);
    std::vector<std::string> with_shadow = low_light;
    with_shadow.push_back("--shadow");
    const ShpFile grown = sprite("post.hva", with_shadow);
    EXPECT_EQ(last.err, "");
    ASSERT_EQ(grown.frames.size(), 2u);
    EXPECT_GT(grown.height, 512);
    const ShpFrame& shadow = grown.frames[1];
    EXPECT_GT(shadow.height, 256);
    // Each voxel throws a streak, not a dot: the shadow has no gaps along its length.
    for (std::uint16_t y = 0; y < shadow.height; ++y) {
        bool row_drawn = false;
        for (std::uint16_t x = 0; x < shadow.width; ++x)
            row_drawn = row_drawn || shadow.at(x, y) != 0;
        ASSERT_TRUE(row_drawn) << "row " << y << " of " << shadow.height;
    }
    std::vector<std::string> roomy = with_shadow;
    roomy.insert(roomy.end(), {"--size", "2048,2048"});
    const ShpFile whole = sprite("post.hva", roomy);
    ASSERT_EQ(whole.frames.size(), 2u);
    EXPECT_EQ(whole.frames[1].width, shadow.width);
    EXPECT_EQ(whole.frames[1].height, shadow.height);
    EXPECT_EQ(whole.frames[1].pixels, shadow.pixels);

    with_shadow.insert(with_shadow.end(), {"--size", "512,512"});
    const ShpFile cut = sprite("post.hva", with_shadow);
    EXPECT_NE(last.err.find("1 of 1 pictures or their shadows lose pixels"), std::string::npos) << last.err;
    EXPECT_EQ(cut.height, 512);
    with_shadow.push_back("--strict");
    const fs::path out = dir / "strict.shp";
    with_shadow.insert(with_shadow.begin(), (dir / "post.hva").string());
    with_shadow.insert(with_shadow.end(), {"--shp", out.string()});
    const CommandResult strict = render(with_shadow);
    EXPECT_EQ(strict.status, 1);
    EXPECT_FALSE(fs::exists(out));
}

} // namespace
