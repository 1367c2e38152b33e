// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "render/pixel_surface.h"
#include "render/view_orientation.h"
#include "render/view_picture.h"
#include "tests/render/render_fixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace render_test;

// Voxels of colour 9 (outside the house-colour range 16..31) at the origin, 16 at (4, 0) and 31 at (8, 0).
struct ThreeColours {
    VoxelModel model = model_of({single_voxel(9), make_section(1, 1, 1, [](int, int, int) {
                                     return std::optional<std::uint8_t>(16);
                                 }, {4, 0, 0}), make_section(1, 1, 1, [](int, int, int) {
                                     return std::optional<std::uint8_t>(31);
                                 }, {8, 0, 0})});
    VoxelAnimation animation = animation_of(1, 3, {Matrix34::identity(), Matrix34::identity(), Matrix34::identity()});

    // The colours of the three voxels in the view picture at zoom 1.
    std::array<std::uint32_t, 3> colours(const Look& look, std::span<const std::uint8_t> selected = {}) const
    {
        const PixelImage picture = render_view_picture(ViewState{Matrix34::identity(), 1}, {model, animation, 0, selected, {}}, look);
        return {picture.pixel(256, 256), picture.pixel(260, 256), picture.pixel(264, 256)};
    }
};

TEST(Look, ReplacementPaletteBringsItsHighlightAndTakesTheHouseColour)
{
    const ThreeColours scene;
    Palette replacement;
    for (int k = 0; k < 256; ++k)
        replacement[static_cast<std::size_t>(k)] = {static_cast<std::uint8_t>(255 - k), 30, static_cast<std::uint8_t>(k)};
    const Palette& own = scene.model.palette;
    const std::vector<std::uint8_t> all{1, 1, 1};
    const Rgb red_start{255, 0, 0}, red_end{38, 0, 0}; // house colour 1, "Red"

    Look look;
    EXPECT_EQ(scene.colours(look), (std::array{to_pixel(own[9]), to_pixel(own[16]), to_pixel(own[31])}));
    look.house_colour = 1;
    EXPECT_EQ(scene.colours(look), (std::array{to_pixel(own[9]), to_pixel(red_start), to_pixel(red_end)}));
    look.palette = replacement;
    EXPECT_EQ(scene.colours(look), (std::array{to_pixel(replacement[9]), to_pixel(red_start), to_pixel(red_end)}));
    EXPECT_EQ(scene.colours(look, all), (std::array{to_pixel(highlight_of(replacement[9])),
                                                    to_pixel(highlight_of(red_start)), to_pixel(highlight_of(red_end))}));
    look.house_colour.reset();
    EXPECT_EQ(scene.colours(look), (std::array{to_pixel(replacement[9]), to_pixel(replacement[16]),
                                               to_pixel(replacement[31])}));
    EXPECT_EQ(scene.colours(look, all)[1], to_pixel(highlight_of(replacement[16])));
    look.house_colour = 8;
    EXPECT_THROW(scene.colours(look), std::out_of_range);
}

// Transparent pictures are the opaque ones with the background made 0x00000000: the grid, the
// model and its highlight keep their colours and alpha 0xff.
TEST(Look, TransparentBackgroundLeavesEveryDrawnPixelAsItIs)
{
    const ThreeColours scene;
    const std::vector<std::uint8_t> selected{0, 1, 0};
    Look transparent;
    transparent.transparent = true;
    const struct {
        PixelImage opaque, clear;
        Rgb background;
    } pictures[] = {
        {render_view_picture({Matrix34::identity(), 4, true, true}, {scene.model, scene.animation, 0, selected, {}}),
         render_view_picture({Matrix34::identity(), 4, true, true}, {scene.model, scene.animation, 0, selected, {}},
                             transparent),
         focused_view_background},
        {render_browser_picture(scene.model, scene.animation, 0, Matrix34::identity()),
         render_browser_picture(scene.model, scene.animation, 0, Matrix34::identity(), transparent), view_background},
    };
    for (const auto& p : pictures) {
        int background = 0;
        for (int y = 0; y < p.opaque.height(); ++y)
            for (int x = 0; x < p.opaque.width(); ++x) {
                const bool is_background = p.opaque.pixel(x, y) == to_pixel(p.background);
                background += is_background ? 1 : 0;
                ASSERT_EQ(p.clear.pixel(x, y), is_background ? 0u : p.opaque.pixel(x, y)) << x << ", " << y;
                ASSERT_EQ(p.clear.pixel(x, y) >> 24, is_background ? 0u : 0xffu);
            }
        EXPECT_GT(background, 0);
        EXPECT_LE(background, p.opaque.width() * p.opaque.height() - 12); // three voxels of 4 pixels at least
    }
}

// Lit, a selected section is brightened after the light, as the highlight palette brightens a
// flat one: every pixel it covers is the highlight of the same pixel unselected, so it stands out
// even where its light is dim. Unlit pictures keep the highlight palette.
TEST(Look, ASelectedLitSectionIsTheLitPictureBrightened)
{
    // A 4 by 4 by 4 block whose voxels carry many normals (mode 4), in colours 1 to 4.
    VoxelSection block = make_voxel_section(4, 4, 4, [](int x, int y, int z) {
        return std::optional<test_support::Voxel>(
            {static_cast<std::uint8_t>(1 + (x + y + z) % 4), static_cast<std::uint8_t>((x * 16 + y * 4 + z) * 3)});
    }, {-2, -2, -2});
    block.normals_mode = 4;
    VoxelModel model = model_of({block});
    Palette palette;
    for (std::uint8_t c = 1; c <= 4; ++c)
        palette[c] = {static_cast<std::uint8_t>(60 * c), static_cast<std::uint8_t>(40 * c), static_cast<std::uint8_t>(200 - 30 * c)};
    model.set_palette(palette);
    const VoxelAnimation animation = animation_of(1, 1, {Matrix34::identity()});
    const std::uint8_t none[] = {0};
    const std::uint8_t selected[] = {1};

    Look lit;
    lit.lighting.on = true;
    for (const Zoom zoom : {Zoom(1), Zoom(4), Zoom(1, 2)}) {
        SCOPED_TRACE(zoom.numerator() * 10 + zoom.denominator());
        const ViewState view{orientation_of(ViewDirection::current), zoom};
        const PixelImage plain = render_view_picture(view, {model, animation, 0, none, {}}, lit);
        const PixelImage chosen = render_view_picture(view, {model, animation, 0, selected, {}}, lit);
        const std::uint32_t background = to_pixel(view_background);
        int covered = 0;
        int brighter = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x) {
                const std::uint32_t before = plain.pixel(x, y);
                if (before == background) {
                    ASSERT_EQ(chosen.pixel(x, y), background) << x << ", " << y;
                    continue;
                }
                ++covered;
                const Rgb colour = from_pixel(before);
                ASSERT_EQ(chosen.pixel(x, y), to_pixel(highlight_of(colour))) << x << ", " << y;
                const Rgb lifted = from_pixel(chosen.pixel(x, y));
                brighter += lifted.red + lifted.green + lifted.blue > colour.red + colour.green + colour.blue;
            }
        EXPECT_GT(covered, 0);
        EXPECT_EQ(brighter, covered) << "no channel of these colours is near 255";
    }

    // Unlit, the selection is drawn in the highlight palette, as it always was.
    const ViewState view{Matrix34::identity(), 1};
    const PixelImage flat = render_view_picture(view, {model, animation, 0, selected, {}}, Look{});
    VoxelModel highlighted = model;
    highlighted.set_palette(palette);
    highlighted.palette = model.highlight_palette;
    EXPECT_EQ(flat, render_view_picture(view, {highlighted, animation, 0, none, {}}, Look{}));
}

// One voxel per section, 4 units apart along x: its colour index, normals mode and normal, and
// the colour its normal is drawn in (each of x, y, z from -1..1 to 0..255, rounded).
TEST(Look, NormalColoursShowEachNormalsDirectionInEveryZoom)
{
    const struct {
        std::uint8_t colour;
        std::uint8_t mode;
        std::uint8_t normal;
        Rgb shown;
    } cases[] = {
        {9, 2, 0, {213, 153, 36}},     // (0.671, 0.198, -0.714)
        {40, 2, 0, {213, 153, 36}},    // the colour index does not count
        {9, 4, 243, {86, 145, 247}},   // (-0.328, 0.140, 0.934)
        {9, 2, 36, {128, 128, 128}},   // beyond table 2: no direction
        {9, 3, 5, {128, 128, 128}},    // a mode without a table
    };
    std::vector<VoxelSection> sections;
    std::vector<Matrix34> transforms;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        VoxelSection s = make_voxel_section(1, 1, 1, [&](int, int, int) {
            return std::optional<test_support::Voxel>({cases[k].colour, cases[k].normal});
        }, {4.0f * static_cast<float>(k), 0, 0});
        s.normals_mode = cases[k].mode;
        sections.push_back(std::move(s));
        transforms.push_back(Matrix34::identity());
    }
    const VoxelModel model = model_of(std::move(sections));
    const VoxelAnimation animation = animation_of(1, static_cast<std::uint32_t>(std::size(cases)), transforms);
    Look look;
    look.normal_colours = true;
    look.lighting.on = true; // changes nothing: the normals' colours are drawn unlit
    const std::vector<std::uint8_t> second_selected{0, 1};
    for (const int zoom : {1, 4}) {
        const PixelImage picture = render_view_picture(ViewState{Matrix34::identity(), zoom}, {model, animation, 0, {}, {}}, look);
        const PixelImage selected =
            render_view_picture(ViewState{Matrix34::identity(), zoom}, {model, animation, 0, second_selected, {}}, look);
        for (std::size_t k = 0; k < std::size(cases); ++k) {
            const int x = 256 + 4 * zoom * static_cast<int>(k);
            EXPECT_EQ(from_pixel(picture.pixel(x, 256)), cases[k].shown) << "case " << k << " at zoom " << zoom;
            const Rgb highlighted = k == 1 ? highlight_of(cases[k].shown) : cases[k].shown;
            EXPECT_EQ(from_pixel(selected.pixel(x, 256)), highlighted) << "case " << k << " selected, zoom " << zoom;
        }
    }
}

} // namespace
