// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "model/normals_estimate.h"
#include "model/normals_table.h"
#include "render/draw_entry.h"
#include "render/frame_drawing.h"
#include "render/lighting.h"
#include "render/png_writer.h"
#include "render/section_drawing.h"
#include "render/view_orientation.h"
#include "render/view_picture.h"
#include "tests/render/render_fixtures.h"
#include "tests/support/analytic_shapes.h"
#include "tests/support/real_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

using namespace render_test;
using test_support::Voxel;

constexpr Rgb orange{200, 120, 40};

double length(const Vector3& v) { return std::sqrt(double{v.x} * v.x + double{v.y} * v.y + double{v.z} * v.z); }
double dot(const Vector3& a, const Vector3& b) { return double{a.x} * b.x + double{a.y} * b.y + double{a.z} * b.z; }

// The level (in 256ths) lighting gives a normal n: ambient + diffuse x max(0, n . axis), where
// `axis` is the section direction the view turns towards the light.
int expected_level(const Vector3& n, const Vector3& axis, double ambient = 0.4, double diffuse = 0.6)
{
    return static_cast<int>(std::lround((ambient + diffuse * std::max(0.0, dot(n, axis) / length(n))) * 256.0));
}

int channel_at(int value, int level) { return std::min(255, static_cast<int>(std::lround(value * level / 256.0))); }

// A ball of radius 6 around the origin, colour index 1; each voxel's normal is the table entry
// nearest its outward direction, as a modelling tool gives it.
VoxelSection ball(std::uint8_t mode)
{
    const std::span<const Vector3> normals = normals_table(mode);
    VoxelSection s = make_voxel_section(
        13, 13, 13,
        [&](int x, int y, int z) -> std::optional<Voxel> {
            const Vector3 out(static_cast<float>(x - 6), static_cast<float>(y - 6), static_cast<float>(z - 6));
            if (dot(out, out) > 36.5)
                return std::nullopt;
            std::size_t nearest = 0;
            for (std::size_t i = 1; i < normals.size(); ++i)
                if (dot(normals[i], out) > dot(normals[nearest], out))
                    nearest = i;
            return Voxel{1, static_cast<std::uint8_t>(nearest)};
        },
        {-6.5f, -6.5f, -6.5f});
    s.normals_mode = mode;
    return s;
}

Palette orange_palette()
{
    Palette p = index_palette();
    p[1] = orange;
    return p;
}

// The level of an orange pixel, or -1 when no level gives it.
int level_of(Rgb c)
{
    for (int level = 0; level <= 512; ++level)
        if (channel_at(orange.red, level) == c.red && channel_at(orange.green, level) == c.green &&
            channel_at(orange.blue, level) == c.blue)
            return level;
    return -1;
}

TEST(NormalsTable, HoldsTheUnitNormalsOfBothGamesAndNoneForOtherModes)
{
    EXPECT_EQ(normals_table(2).size(), 36u);
    EXPECT_EQ(normals_table(4).size(), 244u);
    for (std::uint8_t mode : {0, 1, 3, 5, 255})
        EXPECT_TRUE(normals_table(mode).empty()) << int{mode};
    for (std::uint8_t mode : {2, 4})
        for (const Vector3& n : normals_table(mode))
            ASSERT_NEAR(length(n), 1.0, 0.01) << "mode " << int{mode};
}

// The published numbers, each of the 6 decimals they are given with: the first and last entry
// of each table, and a fingerprint that changes with any digit, any entry out of its place and
// any two coordinates swapped: the sum over the entries i (from 0) of (i + 1) x (x + 3y + 7z),
// in millionths. The constants were worked out once from the tables as published.
TEST(NormalsTable, HoldsThePublishedNumbersInTheirOrder)
{
    const auto millionths = [](float v) { return static_cast<std::int64_t>(std::lround(double{v} * 1e6)); };
    const struct {
        std::uint8_t mode;
        std::int64_t fingerprint;
        Vector3 first, last;
    } tables[] = {
        {2, 1'370'833'435, {0.671214f, 0.198492f, -0.714194f}, {0.070569f, -0.478474f, 0.875262f}},
        {4, 53'326'694'667, {0.526578f, -0.359621f, -0.770317f}, {-0.328188f, 0.140251f, 0.934143f}},
    };
    for (const auto& t : tables) {
        const std::span<const Vector3> normals = normals_table(t.mode);
        ASSERT_FALSE(normals.empty());
        std::int64_t fingerprint = 0;
        for (std::size_t i = 0; i < normals.size(); ++i) {
            const Vector3& n = normals[i];
            fingerprint += static_cast<std::int64_t>(i + 1) * (millionths(n.x) + 3 * millionths(n.y) + 7 * millionths(n.z));
        }
        EXPECT_EQ(fingerprint, t.fingerprint) << "mode " << int{t.mode};
        for (const auto& [entry, expected] : {std::pair{normals.front(), t.first}, std::pair{normals.back(), t.last}}) {
            EXPECT_EQ(entry.x, expected.x) << "mode " << int{t.mode};
            EXPECT_EQ(entry.y, expected.y) << "mode " << int{t.mode};
            EXPECT_EQ(entry.z, expected.z) << "mode " << int{t.mode};
        }
    }
}

// The ball in several views: lighting fills exactly the flat picture's pixels, each in its flat
// colour times one level between ambient and ambient + diffuse, brightest towards the upper left.
TEST(Lighting, LitPictureCoversTheFlatPixelsScaledByOneFactorBrightestTowardsTheLight)
{
    for (std::uint8_t mode : {2, 4}) {
        const VoxelModel model = model_of({ball(mode)});
        const VoxelAnimation animation = animation_of(1, 1, {Matrix34::identity()});
        Look look;
        look.palette = orange_palette();
        look.transparent = true;
        look.canvas = CanvasSize{96, 96};
        for (ViewDirection direction : {ViewDirection::current, ViewDirection::top, ViewDirection::front,
                                        ViewDirection::game}) {
            for (int zoom : {1, 3, 4}) {
                const ViewState view{orientation_of(direction), zoom};
                const PixelImage flat = render_view_picture(view, {model, animation, 0, {}, {}}, look);
                Look lit_look = look;
                lit_look.lighting.on = true;
                const PixelImage lit = render_view_picture(view, {model, animation, 0, {}, {}}, lit_look);
                const std::string where = "mode " + std::to_string(mode) + ", direction " +
                                          std::to_string(static_cast<int>(direction)) + ", zoom " + std::to_string(zoom);
                struct Lit {
                    int x, y, level;
                };
                std::vector<Lit> drawn;
                for (int y = 0; y < 96; ++y)
                    for (int x = 0; x < 96; ++x) {
                        ASSERT_EQ(flat.pixel(x, y) >> 24, lit.pixel(x, y) >> 24) << where << " at " << x << ", " << y;
                        if (flat.pixel(x, y) == 0)
                            continue;
                        ASSERT_EQ(flat.pixel(x, y), to_pixel(orange)) << where;
                        const int level = level_of(from_pixel(lit.pixel(x, y)));
                        ASSERT_GE(level, 102) << where << " at " << x << ", " << y; // 0.4 x 256
                        ASSERT_LE(level, 256) << where << " at " << x << ", " << y;
                        drawn.push_back({x, y, level});
                    }
                ASSERT_FALSE(drawn.empty()) << where;
                // Around the middle of the drawn pixels: the upper left quarter against the lower right.
                double cx = 0, cy = 0;
                for (const Lit& d : drawn) {
                    cx += d.x;
                    cy += d.y;
                }
                cx /= static_cast<double>(drawn.size());
                cy /= static_cast<double>(drawn.size());
                int lowest = 1000, highest = -1;
                double upper_left = 0, lower_right = 0;
                int upper_left_count = 0, lower_right_count = 0;
                for (const Lit& d : drawn) {
                    lowest = std::min(lowest, d.level);
                    highest = std::max(highest, d.level);
                    if (d.x < cx && d.y < cy) {
                        upper_left += d.level;
                        ++upper_left_count;
                    } else if (d.x > cx && d.y > cy) {
                        lower_right += d.level;
                        ++lower_right_count;
                    }
                }
                EXPECT_LE(lowest, 103) << where;  // faces turned away get the ambient light alone
                EXPECT_GE(highest, 230) << where; // the face towards the light nearly all of it
                ASSERT_GT(upper_left_count, 0) << where;
                ASSERT_GT(lower_right_count, 0) << where;
                EXPECT_GT(upper_left / upper_left_count, lower_right / lower_right_count + 40) << where;
            }
        }
    }
}

// One voxel per normal index, lit from a single screen direction: the level follows the table's
// normal along the section axis the view turns towards the light.
TEST(Lighting, LightFromTheScreenMeetsTheSectionAxisTheViewTurnsTowardsIt)
{
    const Vector3 right{1, 0, 0}, up{0, 1, 0}, towards{0, 0, 1};
    const struct {
        ViewDirection direction;
        Vector3 light;        // screen: x right, y up, z towards the viewer
        Vector3 section_axis; // the section direction the view turns that way
        float ambient, diffuse;
    } cases[] = {
        {ViewDirection::xz, right, {1, 0, 0}, 0.4f, 0.6f},
        {ViewDirection::xz, up, {0, 0, 1}, 0.4f, 0.6f},
        {ViewDirection::xz, towards, {0, 1, 0}, 0.4f, 0.6f},
        {ViewDirection::top, towards, {0, 0, 1}, 0.4f, 0.6f},
        {ViewDirection::top, up, {0, -1, 0}, 0.4f, 0.6f},
        {ViewDirection::front, towards, {1, 0, 0}, 0.4f, 0.6f},
        {ViewDirection::front, right, {0, -1, 0}, 0.4f, 0.6f},
        {ViewDirection::xz, {0, 2.5f, 0}, {0, 0, 1}, 0.2f, 1.5f}, // any length; past full light channels saturate
    };
    const Palette white = [] {
        Palette p;
        p.entries.fill({255, 255, 255});
        return p;
    }();
    for (const auto& c : cases) {
        Lighting lighting;
        lighting.on = true;
        lighting.direction = c.light;
        lighting.ambient = c.ambient;
        lighting.diffuse = c.diffuse;
        for (std::uint8_t mode : {2, 4}) {
            const std::span<const Vector3> normals = normals_table(mode);
            for (std::size_t i = 0; i < normals.size(); ++i) {
                VoxelSection s = make_voxel_section(1, 1, 1, [i](int, int, int) {
                    return std::optional<Voxel>(Voxel{7, static_cast<std::uint8_t>(i)});
                });
                s.normals_mode = mode;
                RecordingSurface surface;
                draw_section(s, surface, white, orientation_of(c.direction), lighting);
                ASSERT_EQ(surface.fills.size(), 1u);
                const int expected = channel_at(255, expected_level(normals[i], c.section_axis, c.ambient, c.diffuse));
                ASSERT_NEAR(surface.fills[0].colour.red, expected, 1)
                    << "direction " << static_cast<int>(c.direction) << ", mode " << int{mode} << ", normal " << i;
                ASSERT_EQ(surface.fills[0].colour.red, surface.fills[0].colour.blue);
            }
        }
    }
}

// Brighter than flat (ambient + diffuse above 1), on colours far from 255: each channel is
// multiplied by the brightness, rounded, up to 255 at most, and the brightness stops at
// max_shade_level (8191 / 256, about 32 times flat) however strong the light.
TEST(Lighting, BrighterThanFlatMultipliesTheColourUpToTheBrightestLevel)
{
    const struct {
        float ambient, diffuse;
        Rgb flat, lit;
    } cases[] = {
        {0.5f, 1.2f, {100, 60, 20}, {170, 102, 34}}, // level 435, 1.7 times: no channel reaches 255
        {20.0f, 20.0f, {1, 2, 7}, {32, 64, 224}},    // 40 times asked for, 8191 / 256 given
        {20.0f, 20.0f, {200, 100, 3}, {255, 255, 96}},
    };
    // Seen unturned, the section's axes are the screen's x, towards the viewer and up: the light
    // falls straight onto normal 0.
    const Vector3& normal = normals_table(2)[0];
    for (const auto& c : cases) {
        Lighting lighting;
        lighting.on = true;
        lighting.direction = {normal.x, normal.z, normal.y};
        lighting.ambient = c.ambient;
        lighting.diffuse = c.diffuse;
        VoxelSection s = make_voxel_section(1, 1, 1, [](int, int, int) { return std::optional<Voxel>(Voxel{1, 0}); });
        s.normals_mode = 2;
        Palette palette = index_palette();
        palette[1] = c.flat;
        RecordingSurface surface;
        draw_section(s, surface, palette, Matrix34::identity(), lighting);
        ASSERT_EQ(surface.fills.size(), 1u);
        EXPECT_EQ(surface.fills[0].colour, c.lit) << "ambient " << c.ambient << ", diffuse " << c.diffuse << ", flat "
                                                  << int{c.flat.red} << "/" << int{c.flat.green} << "/"
                                                  << int{c.flat.blue};
    }
}

TEST(Lighting, NormalsOutsideTheTableAndUnknownModesKeepTheFlatColour)
{
    const struct {
        std::uint8_t mode;
        std::uint8_t normal;
        bool lit;
    } cases[] = {{2, 0, true},   {2, 35, true},   {2, 36, false}, {2, 255, false}, {4, 36, true},
                 {4, 243, true}, {4, 244, false}, {0, 0, false},  {1, 5, false},   {3, 5, false}};
    Lighting lighting;
    lighting.on = true;
    for (const auto& c : cases) {
        VoxelSection s = make_voxel_section(1, 1, 1, [&](int, int, int) { return std::optional<Voxel>(Voxel{1, c.normal}); });
        s.normals_mode = c.mode;
        PixelImage picture(4, 4, 0);
        PixelSurface surface(picture.buffer(), 1, 1);
        draw_section(s, surface, orange_palette(), Matrix34::identity(), lighting);
        const Rgb drawn = from_pixel(picture.pixel(1, 1));
        if (c.lit)
            EXPECT_NE(drawn, orange) << "mode " << int{c.mode} << ", normal " << int{c.normal};
        else
            EXPECT_EQ(drawn, orange) << "mode " << int{c.mode} << ", normal " << int{c.normal};
        EXPECT_EQ(picture.pixel(1, 1) >> 24, 0xffu);
    }
}

TEST(Lighting, PixelSurfaceShortcutsGiveThePixelsOfPlainFills)
{
    const VoxelSection s = ball(4);
    Lighting lighting;
    lighting.on = true;
    lighting.ambient = 0.1f;
    lighting.diffuse = 1.3f; // some channels saturate
    const Matrix34 views[] = {orientation_of(ViewDirection::current), game_facing(3, 16),
                              orientation_of(ViewDirection::bottom)};
    for (int zoom = 1; zoom <= 8; ++zoom)
        for (const Matrix34& view : views)
            for (int origin : {8, 60}) { // the ball cut by the picture's edge, and wholly inside
                PixelImage fast(120, 120, 0);
                PixelImage plain(120, 120, 0);
                PixelSurface fast_surface = PixelSurface::for_zoom(fast.buffer(), origin, origin, zoom);
                PixelSurface plain_surface = PixelSurface::for_zoom(plain.buffer(), origin, origin, zoom);
                FillByFill one_by_one(plain_surface);
                draw_section(s, fast_surface, orange_palette(), view, lighting);
                draw_section(s, one_by_one, orange_palette(), view, lighting);
                ASSERT_EQ(fast, plain) << "zoom " << zoom << ", origin " << origin;
            }
}

// The sections of a frame share the rows of their levels; each is still lit as if drawn alone,
// whether it shares its turn and normals mode with the section drawn before it or not. Seen from
// above, side by side along x, the balls lie at one depth and are drawn in their order.
TEST(Lighting, SectionsOfAFrameAreLitAsEachAlone)
{
    const auto beside = [](float x, Matrix34 turn = Matrix34::identity()) {
        turn(0, 3) = x;
        return turn;
    };
    const struct {
        VoxelSection section;
        Matrix34 transform;
    } parts[] = {{ball(4), beside(-42)}, {ball(4), beside(-14)}, {ball(4), beside(14, game_facing(5, 16))},
                 {ball(2), beside(42, game_facing(5, 16))}};
    VoxelModel model;
    std::vector<Matrix34> transforms;
    for (const auto& part : parts) {
        model.sections.push_back(part.section);
        transforms.push_back(part.transform);
    }
    model.set_palette(orange_palette());
    const VoxelAnimation animation = animation_of(1, 4, transforms);
    Look look;
    look.lighting.on = true;
    const Matrix34 view = orientation_of(ViewDirection::top);

    PixelImage frame(160, 80, 0);
    PixelSurface frame_surface = PixelSurface::for_zoom(frame.buffer(), 80, 40, 1);
    draw_frame(model, 0, frame_surface, animation, view, look);
    PixelImage alone(160, 80, 0);
    PixelSurface alone_surface = PixelSurface::for_zoom(alone.buffer(), 80, 40, 1);
    const DrawList list = build_draw_list(model, 0, animation, view);
    std::vector<std::uint32_t> order;
    for (const DrawEntry& entry : list.entries) {
        order.push_back(entry.index);
        draw_section(model.sections[entry.index], alone_surface, orange_palette(), *entry.matrix, look.lighting);
    }
    ASSERT_EQ(order, (std::vector<std::uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(frame, alone);
    EXPECT_GT(std::count_if(frame.pixels().begin(), frame.pixels().end(), [](std::uint32_t p) { return p != 0; }), 400);
}

// Rows kept from earlier frames serve only the palette they were made for, under any lighting:
// one store goes through frames of other palettes, house colours, a selection (the highlight
// palette) and more lightings than it keeps palettes, and each frame gives the pixels of one
// drawn without it.
TEST(Lighting, PalettesKeptBetweenFramesGiveThePixelsOfFreshOnes)
{
    VoxelModel model;
    model.sections = {ball(4), ball(2)};
    model.set_palette(orange_palette());
    Matrix34 right = game_facing(3, 16);
    right(0, 3) = 14;
    const VoxelAnimation animation = animation_of(1, 2, {Matrix34::identity(), right});
    const Matrix34 view = orientation_of(ViewDirection::current);

    Palette blue = orange_palette();
    blue[1] = {40, 90, 220};
    Look first;
    first.lighting.on = true;
    std::vector<std::pair<Look, std::vector<std::uint8_t>>> frames{{first, {0, 0}}};
    const auto then = [&](auto change, std::vector<std::uint8_t> selected = {0, 0}) {
        Look look = frames.back().first;
        change(look);
        frames.push_back({look, std::move(selected)});
    };
    then([&](Look& l) { l.palette = blue; });
    then([](Look& l) { l.house_colour = 3; });
    then([](Look&) {}, {0, 1});
    for (float ambient : {0.1f, 0.2f, 0.3f, 0.5f, 0.6f})
        then([ambient](Look& l) { l.lighting.ambient = ambient; });
    then([](Look& l) { l.lighting.direction = {1, 0, 1}; }, {1, 0});
    frames.push_back(frames.front());
    ASSERT_GT(frames.size(), LitPaletteStore::most_kept + 2);

    LitPaletteStore store;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const auto& [look, selected] = frames[i];
        PixelImage kept(96, 64, 0);
        PixelSurface kept_surface = PixelSurface::for_zoom(kept.buffer(), 40, 32, 1);
        draw_frame(model, 0, kept_surface, animation, view, look, selected, {}, &store);
        PixelImage fresh(96, 64, 0);
        PixelSurface fresh_surface = PixelSurface::for_zoom(fresh.buffer(), 40, 32, 1);
        draw_frame(model, 0, fresh_surface, animation, view, look, selected);
        EXPECT_EQ(kept, fresh) << "frame " << i;
        EXPECT_GT(std::count_if(kept.pixels().begin(), kept.pixels().end(), [](std::uint32_t p) { return p != 0; }),
                  200);
    }
}

// The tables are given in the section's own axes: on the sample files, the voxels of a face that
// looks along one axis carry normals pointing along it.
// A sphere whose normals all point one way is lit flat; recomputed, it shades round. Its two
// pictures, and the recomputed normals' colours, for the README when ZELEDIT_SCREENSHOT_DIR names
// a folder.
TEST(Lighting, ARecomputedSphereShadesRound)
{
    const test_support::AnalyticShape shape = test_support::sphere(14);
    VoxelSection section = test_support::voxelised(shape, 4, 0);
    section.scale = 1.0f;
    const float half = static_cast<float>(shape.side) / 2;
    section.min_bounds = {-half, -half, -half};
    section.max_bounds = {half, half, half};
    VoxelModel model = model_of({section});
    Palette palette = model.palette;
    palette[1] = orange;
    model.set_palette(palette);
    const VoxelAnimation animation = animation_of(1, 1, {Matrix34::identity()});
    Look look;
    look.lighting.on = true;
    look.canvas = CanvasSize{240, 240};
    const ViewState view{orientation_of(ViewDirection::game), 4, false, false};
    // The distinct colours of the drawn pixels.
    const auto shades = [](const PixelImage& picture, std::uint32_t background) {
        std::set<std::uint32_t> colours(picture.pixels().begin(), picture.pixels().end());
        colours.erase(background);
        return colours.size();
    };
    const PixelImage flat = render_view_picture(view, {model, animation, 0, {}, {}}, look);
    recompute_normals(model.sections[0]);
    const PixelImage round = render_view_picture(view, {model, animation, 0, {}, {}}, look);
    const std::uint32_t background = flat.pixel(0, 0);
    EXPECT_EQ(shades(flat, background), 1u);
    EXPECT_GE(shades(round, background), 40u);

    const char* screenshots = std::getenv("ZELEDIT_SCREENSHOT_DIR");
    if (screenshots == nullptr)
        return;
    Look normal_colours = look;
    normal_colours.normal_colours = true;
    const PixelImage colours = render_view_picture(view, {model, animation, 0, {}, {}}, normal_colours);
    for (const auto& [name, picture] : {std::pair{"sphere-normals-before.png", &flat}, {"sphere-normals-after.png", &round},
                                        {"sphere-normals-colours.png", &colours}}) {
        const std::vector<std::uint8_t> png = encode_png(*picture);
        std::ofstream(std::string(screenshots) + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
}

TEST(RealFiles, NormalsPointAlongTheSectionAxesOfTheFacesTheyLieOn)
{
    REQUIRE_REAL_DATA();
    for (const char* stem : {"cc", "legs"}) {
        VoxelModel model;
        std::ifstream vxl(test_support::real_data_dir() / (std::string(stem) + ".vxl"), std::ios::binary);
        vxl >> model;
        ASSERT_FALSE(vxl.fail()) << stem;
        const VoxelSection& s = *std::max_element(model.sections.begin(), model.sections.end(),
                                                  [](const VoxelSection& a, const VoxelSection& b) {
                                                      return a.voxel_count() < b.voxel_count();
                                                  });
        const std::span<const Vector3> normals = normals_table(s.normals_mode);
        ASSERT_FALSE(normals.empty()) << stem;
        // Every voxel by its cell: column (x, y) walked up from z = 0.
        std::map<std::array<int, 3>, std::uint8_t> normal_at;
        for (int y = 0; y < s.y_size; ++y)
            for (int x = 0; x < s.x_size; ++x) {
                const VoxelColumn column = s.columns[static_cast<std::size_t>(x + y * s.x_size)];
                int z = 0;
                for (std::size_t at = 0; at + 2 < column.size(); at += 3 + 2 * std::size_t{column[at + 1]}) {
                    z += column[at];
                    for (int k = 0; k < column[at + 1]; ++k, ++z)
                        normal_at[{x, y, z}] = column[at + 3 + 2 * static_cast<std::size_t>(k)];
                }
            }
        const std::array<int, 3> faces[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (const auto& face : faces) {
            // Voxels open on this face alone: the face's direction is their outward direction.
            double along = 0;
            int count = 0;
            for (const auto& [cell, normal] : normal_at) {
                int open = 0;
                bool open_here = false;
                for (const auto& f : faces) {
                    const bool is_open = !normal_at.contains({cell[0] + f[0], cell[1] + f[1], cell[2] + f[2]});
                    open += is_open ? 1 : 0;
                    open_here = open_here || (is_open && f == face);
                }
                if (open != 1 || !open_here || normal >= normals.size())
                    continue;
                const Vector3& n = normals[normal];
                along += n.x * face[0] + n.y * face[1] + n.z * face[2];
                ++count;
            }
            ASSERT_GT(count, 20) << stem;
            EXPECT_GT(along / count, 0.6) << stem << ", face " << face[0] << " " << face[1] << " " << face[2];
        }
    }
}

} // namespace
