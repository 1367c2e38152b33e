// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "cli/commands.h"
#include "cli/input_files.h"
#include "cli/look_options.h"
#include "cli/saved_palette.h"
#include "cli/thumbnail_picture.h"
#include "model/palette.h"
#include "render/picture_crop.h"
#include "tests/cli/view_command_fixture.h"
#include "tests/render/png_reading.h"
#include "tests/support/real_data.h"
#include "tests/support/sample_model.h"
#include "tests/support/vpl_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>

namespace {

using namespace view_command_test;

CommandResult thumbnail(const std::vector<std::string>& args) { return run(cli::thumbnail_command, args); }

PixelImage image_of(const std::vector<std::uint32_t>& pixels, int width, int height)
{
    PixelImage image(width, height);
    std::copy(pixels.begin(), pixels.end(), image.buffer().pixels);
    return image;
}

// The thumbnail at `path`, which must be a `size` by `size` RGBA PNG.
PixelImage read_thumbnail(const fs::path& path, int size)
{
    std::string error;
    const auto picture = png_reading::decode(png_reading::read_file(path.string()), error);
    EXPECT_TRUE(picture) << path << ": " << error;
    if (!picture)
        return PixelImage(1, 1);
    EXPECT_TRUE(picture->alpha) << path;
    EXPECT_EQ(picture->width, static_cast<std::uint32_t>(size)) << path;
    EXPECT_EQ(picture->height, static_cast<std::uint32_t>(size)) << path;
    return image_of(picture->pixels, static_cast<int>(picture->width), static_cast<int>(picture->height));
}

// Fitted: the drawn pixels reach two opposite sides and are centred the other way.
void expect_fitted(const PixelImage& picture, const std::string& what)
{
    const PixelRect drawn = drawn_rect(picture, 0);
    const int size = picture.width();
    EXPECT_TRUE(drawn.width == size || drawn.height == size) << what << ": drawn " << drawn.width << " x " << drawn.height;
    EXPECT_LE(std::abs(drawn.x - (size - drawn.x - drawn.width)), 1) << what;
    EXPECT_LE(std::abs(drawn.y - (size - drawn.y - drawn.height)), 1) << what;
}

TEST(ScaledToSquare, KeepsTheAspectAndCentres)
{
    constexpr std::uint32_t red = 0xffff0000u;
    struct Case {
        int width, height, size;
        PixelRect expected;
    };
    const Case cases[] = {
        {4, 2, 16, {0, 4, 16, 8}},     // wider: up, touching left and right
        {1, 3, 16, {5, 0, 5, 16}},     // taller, 16 / 3 columns rounded to 5
        {64, 32, 16, {0, 4, 16, 8}},   // down
        {33, 33, 16, {0, 0, 16, 16}},  // down by a factor that is no whole number
        {1000, 1, 16, {0, 7, 16, 1}},  // never thinner than one pixel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const PixelImage scaled = cli::scaled_to_square(PixelImage(c.width, c.height, red), c.size);
        ASSERT_EQ(scaled.width(), c.size);
        ASSERT_EQ(scaled.height(), c.size);
        EXPECT_EQ(drawn_rect(scaled, 0), c.expected);
        // A uniform picture stays uniform: every covered pixel is wholly the one colour.
        for (int y = c.expected.y; y < c.expected.y + c.expected.height; ++y)
            for (int x = c.expected.x; x < c.expected.x + c.expected.width; ++x)
                ASSERT_EQ(scaled.pixel(x, y), red) << x << ", " << y;
    }
}

TEST(ScaledToSquare, AveragesByAreaWithoutDarkeningTowardsTransparency)
{
    // Half red, half transparent: half as opaque and still wholly red, not a darker red.
    PixelImage edge(2, 1, 0);
    edge.buffer().pixels[0] = 0xffff0000u;
    EXPECT_EQ(cli::scaled_to_square(edge, 1).pixel(0, 0), 0x80ff0000u);

    // Both passes: red and blue columns meet in purple.
    PixelImage columns(2, 2, 0xff0000ffu);
    columns.buffer().row(0)[0] = columns.buffer().row(1)[0] = 0xffff0000u;
    EXPECT_EQ(cli::scaled_to_square(columns, 1).pixel(0, 0), 0xff800080u);

    // Three pixels into two: the middle one is shared half and half.
    PixelImage row(3, 1, 0xff000000u);
    row.buffer().pixels[1] = 0xff0000ccu;
    const PixelImage two = cli::scaled_to_square(row, 2);
    EXPECT_EQ(two.pixel(0, 0), 0xff000044u);
    EXPECT_EQ(two.pixel(1, 0), 0xff000044u);
}

// Every thumbnail test reads the window's settings from a folder of its own, never the user's.
class ThumbnailCommand : public ViewCommandTest {
protected:
    void SetUp() override
    {
        ViewCommandTest::SetUp();
        const char* before = std::getenv("XDG_CONFIG_HOME");
        saved_config_home = before != nullptr ? std::optional<std::string>(before) : std::nullopt;
        setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    }
    void TearDown() override
    {
        if (saved_config_home)
            setenv("XDG_CONFIG_HOME", saved_config_home->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        ViewCommandTest::TearDown();
    }

    // Writes the window's settings choosing `palette_file` for every model.
    void choose_palette_in_window_settings(const fs::path& palette_file)
    {
        fs::create_directories(dir / "config" / "Brannoc");
        write_text(dir / "config" / "Brannoc" / "ZelEdit.conf",
                   "[Palette]\nchoice=file\nfile=" + palette_file.string() + "\npreviewForColourless=true\n");
    }

    static void write_text(const fs::path& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }

    std::optional<std::string> saved_config_home;
};

TEST_F(ThumbnailCommand, WritesAFittedTransparentSquare)
{
    const fs::path out = dir / "thumb.png";
    for (const auto& [args, size] : {std::pair<std::vector<std::string>, int>{{hva, out.string()}, 256},
                                     {{"--size", "16", hva, out.string()}, 16},
                                     {{"--size=1024", hva, out.string()}, 1024},
                                     {{"--size", "100", hva, out.string()}, 100}}) {
        SCOPED_TRACE(size);
        const CommandResult r = thumbnail(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out + r.err, "");
        const PixelImage picture = read_thumbnail(out, size);
        expect_fitted(picture, "size " + std::to_string(size));
        EXPECT_TRUE(std::any_of(picture.pixels().begin(), picture.pixels().end(),
                                [](std::uint32_t p) { return (p >> 24) == 0xff; }));
    }
}

// A voxel file alone is one frame with every section where the file puts it: frame 0 of the
// fixture's animation moves nothing, so both give the same picture, whatever the file's name.
TEST_F(ThumbnailCommand, DrawsAVoxelFileAloneAsItStands)
{
    fs::copy_file(dir / "tank.vxl", dir / "tank.bin");
    const fs::path from_animation = dir / "a.png";
    ASSERT_EQ(thumbnail({"--size", "64", hva, from_animation.string()}).status, 0);
    const PixelImage expected = read_thumbnail(from_animation, 64);
    for (const char* input : {"tank.vxl", "tank.bin"}) {
        SCOPED_TRACE(input);
        const fs::path out = dir / (std::string(input) + ".png");
        const CommandResult r = thumbnail({"--size", "64", (dir / input).string(), out.string()});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(read_thumbnail(out, 64), expected);
    }
}

// A model whose palette is all black is drawn in the preview palette, not black.
TEST_F(ThumbnailCommand, GivesAModelWithoutColoursThePreviewPalette)
{
    test_support::VxlFile vxl = test_support::sample_vxl();
    vxl.palette = Palette{};
    write_file(dir / "plain.vxl", vxl.bytes());
    vxl.palette = preview_palette();
    write_file(dir / "preview.vxl", vxl.bytes());

    std::vector<PixelImage> pictures;
    for (const char* name : {"plain", "preview"}) {
        const fs::path out = dir / (std::string(name) + ".png");
        const CommandResult r = thumbnail({"--size", "128", (dir / (std::string(name) + ".vxl")).string(), out.string()});
        ASSERT_EQ(r.status, 0) << r.err;
        pictures.push_back(read_thumbnail(out, 128));
    }
    EXPECT_EQ(pictures[0], pictures[1]);
    for (std::uint32_t p : pictures[0].pixels()) {
        if ((p >> 24) != 0) {
            ASSERT_NE(p & 0xffffff, 0u) << std::hex << p;
        }
    }
}

// With a palette file chosen in the window, a model without colours is drawn in that palette.
TEST_F(ThumbnailCommand, GivesAModelWithoutColoursThePaletteChosenInTheWindow)
{
    test_support::VxlFile vxl = test_support::sample_vxl();
    vxl.palette = Palette{};
    write_file(dir / "plain.vxl", vxl.bytes());
    Palette reds;
    for (std::size_t i = 0; i < reds.entries.size(); ++i)
        reds[i] = Rgb{static_cast<std::uint8_t>(i), 0, 0};
    vxl.palette = reds;
    write_file(dir / "reds.vxl", vxl.bytes());
    std::string jasc = "JASC-PAL\n0100\n256\n";
    for (std::size_t i = 0; i < reds.entries.size(); ++i)
        jasc += std::to_string(i) + " 0 0\n";
    write_text(dir / "reds.pal", jasc);
    choose_palette_in_window_settings(dir / "reds.pal");

    std::vector<PixelImage> pictures;
    for (const char* name : {"plain", "reds"}) {
        const fs::path out = dir / (std::string(name) + ".png");
        const CommandResult r = thumbnail({(dir / (std::string(name) + ".vxl")).string(), out.string()});
        ASSERT_EQ(r.status, 0) << r.err;
        pictures.push_back(read_thumbnail(out, 256));
    }
    EXPECT_EQ(pictures[0], pictures[1]);

    // A chosen file that has gone since leaves the preview palette, as the window lets it go too.
    fs::remove(dir / "reds.pal");
    const fs::path out = dir / "gone.png";
    ASSERT_EQ(thumbnail({(dir / "plain.vxl").string(), out.string()}).status, 0);
    EXPECT_NE(read_thumbnail(out, 256), pictures[0]);
}

TEST(SavedPalette, ReadsTheChosenFileAsTheWindowWritesIt)
{
    struct Case {
        const char* ini;
        std::optional<std::string> file;
    };
    const Case cases[] = {
        {"[Palette]\nchoice=file\nfile=/pal/unittem.pal\n", "/pal/unittem.pal"},
        {"[General]\nx=1\n\n[Palette]\r\nchoice = file\r\nfile=\"/my pals/a,b.pal\"\r\n", "/my pals/a,b.pal"},
        {"[Palette]\nfile=\"/a\\\\b \\\"q\\\".pal\"\nchoice=file\n", "/a\\b \"q\".pal"},
        {"[Palette]\nchoice=model\nfile=/pal/unittem.pal\n", std::nullopt},
        {"[Palette]\nchoice=file\n", std::nullopt},
        {"[Other]\nchoice=file\nfile=/pal/unittem.pal\n", std::nullopt},
        {"[Palette]\nchoice=file\nfile=@Variant(\\0\\0)\n", std::nullopt},
        {"[Palette]\nchoice=file\nfile=\"/unclosed.pal\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cli::chosen_palette_file(c.ini), c.file) << c.ini;
}

TEST_F(ThumbnailCommand, RefusesWhatItCannotDrawAndWritesNothing)
{
    const fs::path out = dir / "thumb.png";
    std::string cut = test_support::sample_vxl().bytes();
    cut.resize(cut.size() / 2);
    write_file(dir / "cut.vxl", cut);
    write_file(dir / "cut.hva", test_support::sample_hva().bytes());
    write_file(dir / "lonely.hva", test_support::sample_hva().bytes());
    write_file(dir / "notes.vxl", "Voxel notes\n");
    test_support::VxlFile empty;
    empty.sections = {test_support::VxlSection::sized("Empty", 2, 2, 2)};
    write_file(dir / "empty.vxl", empty.bytes());
    fs::create_directory(dir / "folder.png");

    struct Case {
        std::string input;
        std::string output;
        std::string reason; // in the one line on standard error
    };
    const std::string folder = (dir / "folder.png").string();
    const Case cases[] = {
        {(dir / "cut.hva").string(), out.string(), "cut.vxl: is not a valid VXL voxel model file"},
        {(dir / "cut.vxl").string(), out.string(), "cut.vxl: is not a valid VXL voxel model file"},
        {(dir / "notes.vxl").string(), out.string(), "notes.vxl: is not a valid VXL voxel model file"},
        {hva + ".bak", out.string(), "tank.hva.bak: cannot be opened"},
        {(dir / "lonely.hva").string(), out.string(), "lonely.vxl: cannot be opened: No such file or directory"},
        {(dir / "empty.vxl").string(), out.string(), "empty.vxl: has nothing to draw in its first frame"},
        {hva, folder, "folder.png: cannot be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const CommandResult r = thumbnail({c.input, c.output});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(one_line(r.err)) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(out));
        EXPECT_TRUE(fs::is_empty(dir / "folder.png"));
    }
}

TEST_F(ThumbnailCommand, RefusesWrongUsageAndWritesNothing)
{
    const std::string out = (dir / "thumb.png").string();
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"--size", "15", hva, out}, "--size must be a number from 16 to 1024, not '15'"},
        {{"--size", "1025", hva, out}, "--size must be a number from 16 to 1024, not '1025'"},
        {{"--size", "big", hva, out}, "--size must be a number from 16 to 1024, not 'big'"},
        {{hva}, "expected INPUT OUTPUT.png, got 1 word"},
        {{hva, out, out}, "expected INPUT OUTPUT.png, got 3 words"},
        {{"--light-preset", "sun", hva, out}, "--light-preset takes ts (Tiberian Sun) or ra2 (Red Alert 2), not 'sun'"},
    };
    for (const auto& [args, reason] : cases) {
        SCOPED_TRACE(reason);
        const CommandResult r = thumbnail(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "zeledit-cli thumbnail: " + reason + " (see 'zeledit-cli thumbnail --help')\n");
        EXPECT_FALSE(fs::exists(out));
    }
}

// --vpl and --light-preset light the thumbnail as render lights a picture with the same options:
// its frame before scaling is render's picture of the games' camera at the zoom the thumbnail took,
// cropped alike, and the thumbnail written is that frame scaled.
TEST_F(ThumbnailCommand, LightsThroughAVoxelLightingFileAsRenderDoes)
{
    write_file(dir / "sample.vxl", test_support::sample_vxl().bytes());
    write_file(dir / "sample.hva", test_support::sample_hva().bytes());
    const std::string sample = (dir / "sample.hva").string();
    const fs::path vpl = dir / "few.vpl";
    write_file(vpl, test_support::vpl_bytes(test_support::shifted_tables(12))); // 12 of 16 or 32 sections
    VoxelAnimation animation;
    VoxelModel model;
    ASSERT_FALSE(cli::load_pair(sample, std::nullopt, animation, model));
    const int size = 256;

    const fs::path plain_out = dir / "plain.png";
    ASSERT_EQ(thumbnail({"--size", "256", sample, plain_out.string()}).status, 0);
    const PixelImage plain = read_thumbnail(plain_out, size);

    const std::vector<std::vector<std::string>> cases{
        {"--vpl", vpl.string()},
        {"--vpl", vpl.string(), "--light-preset", "ts"},
        {"--light-preset", "ra2"},
    };
    for (const std::vector<std::string>& options : cases) {
        SCOPED_TRACE(::testing::PrintToString(options));
        const fs::path out = dir / "lit.png";
        std::vector<std::string> args = options;
        args.insert(args.end(), {"--size", "256", sample, out.string()});
        const CommandResult r = thumbnail(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const PixelImage written = read_thumbnail(out, size);
        EXPECT_NE(written, plain);

        cli::LookOptions look_options;
        look_options.vpl = options.front() == "--vpl" ? std::optional(vpl.string()) : std::nullopt;
        if (options.size() > 2 || options.front() == "--light-preset")
            look_options.light_preset = options.back() == "ts" ? LightPreset::tiberian_sun : LightPreset::red_alert_2;
        Look look;
        ASSERT_EQ(cli::make_look(look_options, look), std::nullopt);
        const cli::ThumbnailFrame frame = cli::draw_thumbnail_frame(model, animation, size, std::nullopt, look.lighting);
        ASSERT_TRUE(frame.picture);
        EXPECT_EQ(written, cli::scaled_to_square(*frame.picture, size));

        ASSERT_EQ(frame.zoom.denominator(), 1);
        const fs::path rendered = dir / "rendered.png";
        std::vector<std::string> render_args{sample, "--view", "game", "--zoom", std::to_string(frame.zoom.numerator()),
                                             "--transparent", "--crop", "--output", rendered.string()};
        if (is_all_zero(model.palette))
            render_args.insert(render_args.end(), {"--palette", "preview"});
        render_args.insert(render_args.end(), options.begin(), options.end());
        const CommandResult drawn = run(cli::render_command, render_args);
        ASSERT_EQ(drawn.status, 0) << drawn.err;
        std::string error;
        const auto picture = png_reading::decode(png_reading::read_file(rendered.string()), error);
        ASSERT_TRUE(picture) << error;
        const PixelRect kept = drawn_rect(*frame.picture, 0);
        EXPECT_EQ(cropped(*frame.picture, kept),
                  image_of(picture->pixels, static_cast<int>(picture->width), static_cast<int>(picture->height)));
    }

    write_file(dir / "broken.vpl", "not a lighting file");
    const fs::path out = dir / "refused.png";
    const CommandResult refused = thumbnail({"--vpl", (dir / "broken.vpl").string(), sample, out.string()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(one_line(refused.err)) << refused.err;
    EXPECT_NE(refused.err.find("broken.vpl"), std::string::npos) << refused.err;
    EXPECT_FALSE(fs::exists(out));
}

TEST(ThumbnailRealFiles, DrawsEveryRealModelAndRefusesTheForeignOne)
{
    REQUIRE_REAL_DATA();
    const fs::path real = test_support::real_data_dir();
    const fs::path dir = fs::temp_directory_path() / ("zeledit-thumb-real-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path out = dir / "thumb.png";
    for (const char* name : {"cc.hva", "legs.hva", "big.hva", "rgb.vxl", "simple.vxl"}) {
        SCOPED_TRACE(name);
        const CommandResult r = thumbnail({(real / name).string(), out.string()});
        ASSERT_EQ(r.status, 0) << r.err;
        const PixelImage picture = read_thumbnail(out, 256);
        expect_fitted(picture, name);
        for (int corner = 0; corner < 4; ++corner)
            EXPECT_EQ(picture.pixel(corner % 2 * 255, corner / 2 * 255), 0u) << "corner " << corner;
        // cc and legs carry no colours; none of the five is drawn black.
        EXPECT_TRUE(std::any_of(picture.pixels().begin(), picture.pixels().end(),
                                [](std::uint32_t p) { return (p >> 24) != 0 && (p & 0xffffff) != 0; }));
    }
    fs::remove(out);
    const CommandResult r = thumbnail({(real / "aceofspades.vxl").string(), out.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(one_line(r.err)) << r.err;
    EXPECT_FALSE(fs::exists(out));
    fs::remove_all(dir);
}

} // namespace
