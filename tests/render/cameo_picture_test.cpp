// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

// A cameo is the game view of a frame, at the largest zoom whose picture fits the cameo, centred
// on an opaque background.
#include "render/cameo_picture.h"

#include "render/indexed_picture.h"
#include "render/picture_crop.h"
#include "render/view_orientation.h"
#include "tests/render/render_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

using namespace render_test;

RunPictures indexed_game_view(const VoxelModel& model, const VoxelAnimation& animation)
{
    return indexed_run({single_part(model, animation), false, {}, {game_facing(0, 1)}, {}, std::nullopt});
}

// The indices a picture draws, cut to the rectangle of those that are not `background`.
struct DrawnIndices {
    PixelRect rect;
    PixelImage part{1, 1};
};

DrawnIndices drawn_part(const PixelImage& picture, std::uint32_t background)
{
    const PixelRect rect = drawn_rect(picture, background);
    if (rect.empty())
        return {rect};
    return {rect, cropped(picture, rect)};
}

std::string zoom_name(Zoom zoom)
{
    return std::to_string(zoom.numerator()) + "/" + std::to_string(zoom.denominator());
}

// One layer of voxels of colour 9, with one of colour 5 on top at a corner so that a turn or
// a mirror would show.
VoxelModel slab(std::uint8_t x_size, std::uint8_t y_size)
{
    return model_of({make_section(x_size, y_size, 2, [](int x, int y, int z) -> std::optional<std::uint8_t> {
        if (z == 0)
            return 9;
        if (x == 0 && y == 0)
            return 5;
        return std::nullopt;
    })});
}

TEST(CameoPicture, HoldsTheGameViewAtTheLargestZoomThatFitsCentred)
{
    const VoxelAnimation still = animation_of(1, 1, {Matrix34::identity()});
    // The zooms each fixture is meant to reach in Tiberian Sun's and Red Alert 2's cameo: above
    // 1, 1 and below 1, and one that only the wider cameo holds.
    const struct {
        std::uint8_t x_size;
        std::uint8_t y_size;
        Zoom ts_zoom;
        Zoom ra2_zoom;
    } cases[] = {{3, 2, Zoom(8), Zoom(8)},        {9, 5, Zoom(5), Zoom(5)},           {40, 4, Zoom(2), Zoom(1)},
                 {30, 20, Zoom(1), Zoom(1)},      {100, 8, Zoom(1, 2), Zoom(1, 2)},   {160, 100, Zoom(1, 4), Zoom(1, 4)}};
    for (const CameoGame game : {CameoGame::tiberian_sun, CameoGame::red_alert_2}) {
        const CanvasSize size = cameo_size(game);
        for (const auto& c : cases) {
            const Zoom meant = game == CameoGame::tiberian_sun ? c.ts_zoom : c.ra2_zoom;
            SCOPED_TRACE(std::to_string(c.x_size) + " x " + std::to_string(c.y_size) + " in " +
                         std::to_string(size.width) + " x " + std::to_string(size.height));
            const VoxelModel model = slab(c.x_size, c.y_size);
            RunPictures run = indexed_game_view(model, still);

            // The game view drawn at every zoom on a canvas that holds it whole: the largest
            // zoom whose drawn part fits the cameo is the one a cameo must take.
            std::optional<Zoom> fitting;
            DrawnIndices expected;
            for (const Zoom zoom : zoom_steps) {
                RunPictures whole = run;
                whole.view.zoom = zoom;
                whole.look.canvas = CanvasSize{1024, 1024};
                const DrawnIndices drawn = drawn_part(whole.draw(0, 0), whole.background());
                if (drawn.rect.width <= size.width && drawn.rect.height <= size.height) {
                    fitting = zoom;
                    expected = drawn;
                }
            }
            ASSERT_TRUE(fitting);
            EXPECT_EQ(zoom_name(*fitting), zoom_name(meant)) << "the fixture no longer reaches its zoom";

            const FittedCameo cameo = fit_cameo(run, 0, size);
            ASSERT_EQ(cameo.result, FittedCameo::Result::fitted);
            const PixelImage picture = cameo.run.draw(0, 0);
            ASSERT_EQ(picture.width(), size.width);
            ASSERT_EQ(picture.height(), size.height);
            const std::uint8_t background = cameo_background_index(*run.indexed);
            ASSERT_NE(background, 0);
            const std::vector<std::uint8_t> indices = indices_of(picture);
            const DrawnIndices drawn = drawn_part(picture, cameo.run.background());
            EXPECT_EQ(indices[0], background);
            EXPECT_EQ(drawn.rect.x, (size.width - expected.rect.width) / 2);
            EXPECT_EQ(drawn.rect.y, (size.height - expected.rect.height) / 2);
            ASSERT_EQ(drawn.rect.width, expected.rect.width);
            ASSERT_EQ(drawn.rect.height, expected.rect.height);
            // Within the drawn rectangle the background shows as the cameo's own index.
            std::vector<std::uint8_t> shown = indices_of(drawn.part);
            std::replace(shown.begin(), shown.end(), background, std::uint8_t{0});
            EXPECT_EQ(shown, indices_of(expected.part));
        }
    }
}

// A model wider than the cameo even at the smallest zoom is drawn there, centred, and said to be cut.
TEST(CameoPicture, ModelTooLargeEvenAtTheSmallestZoomIsCut)
{
    const VoxelModel model = slab(255, 255);
    const VoxelAnimation still = animation_of(1, 1, {Matrix34::identity()});
    const FittedCameo cameo = fit_cameo(indexed_game_view(model, still), 0, cameo_size(CameoGame::tiberian_sun));
    EXPECT_EQ(cameo.result, FittedCameo::Result::cut);
    EXPECT_EQ(zoom_name(cameo.run.view.zoom), zoom_name(zoom_steps.front()));
    const PixelImage picture = cameo.run.draw(0, 0);
    const PixelRect drawn = drawn_rect(picture, cameo.run.background());
    EXPECT_EQ(drawn.x, 0);
    EXPECT_EQ(drawn.width, 64);
}

TEST(CameoPicture, FrameThatDrawsNothingHasNoCameo)
{
    const VoxelModel model = slab(3, 2);
    const VoxelAnimation still = animation_of(1, 1, {Matrix34::identity()});
    const std::vector<std::uint8_t> hidden{1};
    RunPictures run{single_part(model, still, {}, hidden), false, {}, {game_facing(0, 1)}, {}, std::nullopt};
    EXPECT_EQ(fit_cameo(run, 0, cameo_size(CameoGame::red_alert_2)).result, FittedCameo::Result::nothing_drawn);
}

// The background is the darkest entry by luma, never index 0, the lowest index of equals.
TEST(CameoPicture, BackgroundIsTheDarkestEntryButIndexZero)
{
    Palette white;
    white.entries.fill({255, 255, 255});
    const auto with = [&white](std::initializer_list<std::pair<std::size_t, Rgb>> entries) {
        Palette p = white;
        for (const auto& [index, colour] : entries)
            p[index] = colour;
        return p;
    };
    const struct {
        const char* what;
        Palette palette;
        std::uint8_t index;
    } cases[] = {
        {"all black", Palette{}, 1},
        {"index 0 darker than all", with({{0, {0, 0, 0}}, {77, {90, 90, 90}}}), 77},
        {"equals", with({{30, {20, 20, 20}}, {31, {20, 20, 20}}, {200, {20, 20, 20}}}), 30},
        // by sum 20 would be darker; by luma blue is
        {"luma", with({{10, {0, 0, 200}}, {20, {40, 40, 40}}}), 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cameo_background_index(c.palette), c.index) << c.what;
}

} // namespace
