// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "model/vox_file.h"
#include "model/regular_file.h"
#include "tests/support/real_data.h"
#include "tests/support/test_folder.h"
#include "tests/support/vox_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace vox = test_support::vox;

VoxReadResult parse(const std::string& bytes)
{
    return parse_vox(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

VoxModel model_of(std::uint32_t x, std::uint32_t y, std::uint32_t z, std::vector<VoxVoxel> voxels)
{
    return {x, y, z, std::move(voxels)};
}

VoxRotation rotation(std::uint32_t byte)
{
    const auto r = VoxRotation::from_byte(byte);
    EXPECT_TRUE(r) << byte;
    return r.value_or(VoxRotation{});
}

VoxInstance still(std::uint32_t model, std::string name = {}, std::array<std::int32_t, 3> at = {})
{
    VoxInstance instance;
    instance.name = std::move(name);
    instance.models = {{0, model}};
    instance.placements = {{0, VoxRotation{}, at}};
    return instance;
}

// Scenes of every kind the writer must give back as they were.
std::vector<std::pair<const char*, VoxScene>> scenes_to_write()
{
    std::vector<std::pair<const char*, VoxScene>> scenes;
    scenes.emplace_back("nothing at all", VoxScene{});

    VoxScene one;
    one.models = {model_of(1, 1, 1, {{0, 0, 0, 255}})};
    one.instances = {still(0)};
    scenes.emplace_back("one voxel in the default palette", one);

    VoxScene largest;
    largest.models = {model_of(256, 256, 256, {{255, 255, 255, 1}, {0, 255, 0, 7}, {255, 255, 255, 9}})};
    largest.instances = {still(0, "corner", {-128, 5, 0})};
    scenes.emplace_back("the largest model, a cell given twice", largest);

    VoxScene colours;
    colours.models = {model_of(3, 1, 2, {{2, 0, 1, 1}, {0, 0, 0, 254}})};
    for (std::size_t i = 0; i < 256; ++i)
        colours.palette[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 7,
                              static_cast<std::uint8_t>(i ^ 0x5a)};
    colours.instances = {still(0)};
    scenes.emplace_back("a palette of its own, entry 0 included", colours);

    VoxScene parts;
    parts.models = {model_of(5, 4, 3, {{4, 3, 2, 10}, {0, 0, 0, 11}}), model_of(2, 2, 2, {{1, 1, 1, 12}}),
                    model_of(7, 1, 1, {})};
    VoxInstance body = still(0, "body", {0, 0, 2});
    VoxInstance turret = still(1, "turret", {1, -2, 6});
    turret.placements[0].rotation = rotation(17);
    VoxInstance barrel = still(1, "barrel layer");
    barrel.name_from_layer = true;
    barrel.hidden = true;
    barrel.placements[0].rotation = rotation(105);
    VoxInstance mirrored = still(2, std::string("odd \"name\"\x01", 12));
    mirrored.placements[0].rotation = rotation(4 | 0x10); // x mirrored
    VoxInstance same_layer = still(0, "barrel layer", {9, 9, 9});
    same_layer.name_from_layer = true;
    parts.instances = {body, turret, barrel, mirrored, same_layer, still(1)};
    scenes.emplace_back("named, layered, hidden, turned and mirrored instances; a model shown twice, one never",
                        parts);

    VoxScene moving;
    moving.models = {model_of(2, 1, 1, {{0, 0, 0, 3}}), model_of(1, 2, 1, {{0, 1, 0, 4}})};
    VoxInstance walker = still(0, "walker");
    walker.placements = {{2, VoxRotation{}, {0, 0, 0}}, {5, rotation(17), {3, 0, 0}}, {9, rotation(17), {3, 0, 0}}};
    walker.models = {{0, 1}, {4, 0}, {6, 1}};
    moving.instances = {walker, still(1, "still")};
    scenes.emplace_back("an animation that starts late and repeats a placement", moving);
    return scenes;
}

TEST(VoxFile, ScenesWrittenReadBackAsTheyWere)
{
    for (const auto& [what, scene] : scenes_to_write()) {
        SCOPED_TRACE(what);
        ASSERT_FALSE(vox_scene_fault(scene)) << *vox_scene_fault(scene);
        const std::string bytes = vox_file_bytes(scene);
        ASSERT_EQ(bytes.substr(0, 8), std::string("VOX \x96\0\0\0", 8));
        const VoxReadResult read = parse(bytes);
        ASSERT_TRUE(read.ok()) << read.describe();
        EXPECT_EQ(*read.scene, scene);
        EXPECT_EQ(vox_file_bytes(*read.scene), bytes);
    }

    const test_support::TestFolder folder("vox-save");
    const std::string path = folder.file("scene.vox");
    const VoxScene scene = scenes_to_write().back().second;
    ASSERT_TRUE(save_vox_file(path, scene).ok());
    const VoxReadResult from_file = read_vox(path);
    ASSERT_TRUE(from_file.ok()) << from_file.describe();
    EXPECT_EQ(*from_file.scene, scene);
    EXPECT_EQ(from_file.scene->frame_count(), 10);
}

TEST(VoxFile, WriterRefusesScenesAFileCannotHoldAsTheyAre)
{
    const VoxScene sound = scenes_to_write()[4].second;
    struct Case {
        const char* what;
        void (*spoil)(VoxScene&);
        const char* says;
    };
    const Case cases[] = {
        {"voxel outside", [](VoxScene& s) { s.models[1].voxels.push_back({2, 0, 0, 1}); }, "outside its size"},
        {"colour 0", [](VoxScene& s) { s.models[0].voxels[0].colour = 0; }, "colour index 0"},
        {"side 0", [](VoxScene& s) { s.models[2].size_y = 0; }, "a side of 0"},
        {"side 257", [](VoxScene& s) { s.models[2].size_z = 257; }, "a side of 257"},
        {"missing model", [](VoxScene& s) { s.instances[1].models[0].model = 3; }, "shows model 3"},
        {"no placement", [](VoxScene& s) { s.instances[0].placements.clear(); }, "is empty"},
        {"single placement late", [](VoxScene& s) { s.instances[0].placements[0].frame = 2; }, "instead of 0"},
        {"frames out of order",
         [](VoxScene& s) { s.instances[0].models = {{3, 0}, {1, 0}}; }, "rising frame order"},
        {"empty layer name",
         [](VoxScene& s) {
             s.instances[2].name.clear();
         },
         "empty name from its layer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VoxScene scene = sound;
        c.spoil(scene);
        const auto fault = vox_scene_fault(scene);
        ASSERT_TRUE(fault);
        EXPECT_NE(fault->find(c.says), std::string::npos) << *fault;
        EXPECT_THROW(vox_file_bytes(scene), std::invalid_argument);
    }
}

// Rows of the rotation's matrix, built from its definition rather than through the type.
using Matrix = std::array<std::array<int, 3>, 3>;

Matrix matrix_of(const VoxRotation& r)
{
    Matrix m{};
    for (std::size_t row = 0; row < 3; ++row)
        m[row][r.column[row]] = r.sign[row];
    return m;
}

int determinant(const Matrix& m)
{
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

TEST(VoxRotation, EveryByteNamesAQuarterTurnOrNothing)
{
    // The description's example: rows (0 1 0), (0 0 -1), (-1 0 0).
    EXPECT_EQ(matrix_of(rotation(1 | 2 << 2 | 1 << 5 | 1 << 6)), (Matrix{{{0, 1, 0}, {0, 0, -1}, {-1, 0, 0}}}));
    EXPECT_EQ(matrix_of(rotation(4)), (Matrix{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));

    std::vector<VoxRotation> all;
    std::set<Matrix> matrices;
    for (std::uint32_t byte = 0; byte < 512; ++byte) {
        const auto r = VoxRotation::from_byte(byte);
        const std::uint32_t first = byte & 3, second = (byte >> 2) & 3;
        EXPECT_EQ(r.has_value(), byte < 128 && first != 3 && second != 3 && first != second) << byte;
        if (!r)
            continue;
        EXPECT_EQ(r->byte(), byte);
        const Matrix m = matrix_of(*r);
        EXPECT_EQ(r->mirrors(), determinant(m) == -1) << byte;
        EXPECT_EQ(std::abs(determinant(m)), 1) << byte;
        matrices.insert(m);
        all.push_back(*r);
    }
    EXPECT_EQ(matrices.size(), 48u); // 6 orders of the axes, 8 signs

    for (const VoxRotation& a : all)
        for (const VoxRotation& b : all) {
            const Matrix ma = matrix_of(a), mb = matrix_of(b), product = matrix_of(a.then_inside(b));
            const std::array<std::int64_t, 3> v{3, -5, 11};
            for (std::size_t row = 0; row < 3; ++row) {
                for (std::size_t column = 0; column < 3; ++column) {
                    int sum = 0;
                    for (std::size_t k = 0; k < 3; ++k)
                        sum += ma[row][k] * mb[k][column];
                    ASSERT_EQ(product[row][column], sum) << int(a.byte()) << " x " << int(b.byte());
                }
                ASSERT_EQ(a.apply(v)[row], ma[row][0] * v[0] + ma[row][1] * v[1] + ma[row][2] * v[2]);
            }
        }
}

TEST(VoxWorldCell, TheBoxTurnsAboutItsCentreOntoWholeCells)
{
    const VoxModel box = model_of(4, 2, 3, {});
    VoxPlacement placement;
    placement.translation = {10, 20, 30};
    // Unturned, the cell at half the size lands on the translation.
    EXPECT_EQ(vox_world_cell(box, placement, {2, 1, 1, 1}), (std::array<std::int64_t, 3>{10, 20, 30}));
    EXPECT_EQ(vox_world_cell(box, placement, {0, 0, 0, 1}), (std::array<std::int64_t, 3>{8, 19, 29}));

    // Turned or mirrored, every cell lands on a distinct whole cell; on the axes of even sides
    // the box keeps its place.
    for (const std::uint32_t byte : {20u, 17u, 105u, 50u}) {
        SCOPED_TRACE(byte);
        placement.rotation = rotation(byte);
        std::set<std::array<std::int64_t, 3>> cells;
        for (std::uint8_t x = 0; x < 4; ++x)
            for (std::uint8_t y = 0; y < 2; ++y)
                for (std::uint8_t z = 0; z < 3; ++z)
                    cells.insert(vox_world_cell(box, placement, {x, y, z, 1}));
        EXPECT_EQ(cells.size(), 24u);
    }
    placement.rotation = rotation(4 | 0x10 | 0x20); // x and y mirrored: both sides even
    std::set<std::array<std::int64_t, 3>> before, after;
    VoxPlacement unturned = placement;
    unturned.rotation = VoxRotation{};
    for (std::uint8_t x = 0; x < 4; ++x)
        for (std::uint8_t y = 0; y < 2; ++y) {
            before.insert(vox_world_cell(box, unturned, {x, y, 0, 1}));
            after.insert(vox_world_cell(box, placement, {x, y, 0, 1}));
        }
    EXPECT_EQ(before, after);
}

TEST(VoxFile, SceneGraphPlacesNamesAndMovesEachShape)
{
    // The root turns everything a quarter turn about z (x to y) and moves it 10 along x.
    const std::string chunks =
        vox::size(2, 2, 2) + vox::voxels({{0, 0, 0, 1}, {1, 1, 1, 2}}) + vox::size(3, 1, 1) +
        vox::voxels({{2, 0, 0, 3}}) + vox::chunk("MATL", vox::int32(1) + vox::dictionary({{"_type", "_metal"}})) +
        vox::transform(0, {}, 1, -1, {{{"_r", "17"}, {"_t", "10 0 0"}}}) + vox::group(1, {2, 4, 6}) +
        vox::transform(2, {{"_name", "turret"}}, 3, 0, {{{"_t", "1 2  3"}, {"_f", "5"}}}) +
        vox::shape(3, {{0, {}}}) +
        vox::transform(4, {{"_name", ""}}, 5, 1, {{{"_t", "0 0 6"}, {"_f", "4"}}, {{"_t", "0 0 5"}, {"_f", "0"}}}) +
        vox::shape(5, {{1, {{"_f", "0"}}}, {0, {{"_f", "2"}}}}) +
        vox::transform(6, {{"_hidden", "1"}}, 8, 7, {{}}) + vox::group(8, {9}) +
        vox::transform(9, {}, 10, -1, {{{"_t", "1 0 0"}, {"_r", "20"}, {"_f", "1"}}, {{"_t", "-2 0 0"}, {"_f", "3"}}}) +
        vox::shape(10, {{1, {}}}) + vox::chunk("rOBJ", vox::dictionary({{"_type", "_bloom"}})) +
        vox::layer(0, {{"_name", "unused"}}) + vox::layer(1, {{"_name", "barrel"}, {"_hidden", "1"}}) +
        vox::chunk("ABCD", "xyz", vox::chunk("EFGH", "inside"));
    const VoxReadResult read = parse(vox::file(chunks, 200));
    ASSERT_TRUE(read.ok()) << read.describe();
    const VoxScene& scene = *read.scene;
    ASSERT_EQ(scene.models.size(), 2u);
    EXPECT_EQ(scene.models[1], model_of(3, 1, 1, {{2, 0, 0, 3}}));
    EXPECT_EQ(scene.palette, vox_default_palette());
    ASSERT_EQ(scene.instances.size(), 3u);

    const VoxRotation quarter = rotation(17);
    const VoxInstance& turret = scene.instances[0];
    EXPECT_EQ(turret.name, "turret");
    EXPECT_FALSE(turret.name_from_layer);
    EXPECT_FALSE(turret.hidden);
    EXPECT_EQ(turret.models, (std::vector<VoxShownModel>{{0, 0}}));
    // (1, 2, 3) turned is (-2, 1, 3); its single frame holds from frame 0.
    EXPECT_EQ(turret.placements, (std::vector<VoxPlacement>{{0, quarter, {8, 1, 3}}}));

    const VoxInstance& barrel = scene.instances[1];
    EXPECT_EQ(barrel.name, "barrel");
    EXPECT_TRUE(barrel.name_from_layer);
    EXPECT_TRUE(barrel.hidden);
    EXPECT_EQ(barrel.placements,
              (std::vector<VoxPlacement>{{0, quarter, {10, 0, 5}}, {4, quarter, {10, 0, 6}}}));
    EXPECT_EQ(barrel.models, (std::vector<VoxShownModel>{{0, 1}, {2, 0}}));
    EXPECT_EQ(barrel.model_at(1), 1u);
    EXPECT_EQ(barrel.model_at(3), 0u);
    EXPECT_EQ(barrel.placement_at(3).translation, (std::array<std::int32_t, 3>{10, 0, 5}));

    // Under a hidden transform, two levels down: moved at the frames the inner transform moves,
    // its own mirror (x to -x) applied before the root's turn: x takes -y, y takes -x.
    const VoxInstance& nested = scene.instances[2];
    EXPECT_EQ(nested.name, "");
    EXPECT_TRUE(nested.hidden);
    EXPECT_EQ(nested.placements,
              (std::vector<VoxPlacement>{{1, rotation(1 | 1 << 4 | 1 << 5), {10, 1, 0}}, {3, quarter, {10, -2, 0}}}));
    EXPECT_EQ(nested.placement_at(0), nested.placements[0]);
    EXPECT_EQ(scene.frame_count(), 5);
}

TEST(VoxFile, PaletteEntriesAreColoursOneToTwoFiftyFiveThenZero)
{
    std::string rgba(1024, '\0');
    rgba.replace(0, 4, "\x01\x02\x03\x04");
    rgba.replace(254 * 4, 4, "\x05\x06\x07\x08");
    rgba.replace(255 * 4, 4, "\x09\x09\x09\x09");
    const VoxReadResult read =
        parse(vox::file(vox::size(1, 1, 1) + vox::voxels({{0, 0, 0, 1}}) + vox::chunk("RGBA", rgba)));
    ASSERT_TRUE(read.ok()) << read.describe();
    const VoxPalette& palette = read.scene->palette;
    EXPECT_EQ(palette[1], (VoxColour{1, 2, 3, 4}));
    EXPECT_EQ(palette[255], (VoxColour{5, 6, 7, 8}));
    EXPECT_EQ(palette[0], (VoxColour{9, 9, 9, 9}));
    EXPECT_EQ(palette[2], VoxColour{});

    // Without a palette chunk: MagicaVoxel's own, white at index 1, then as published.
    const VoxPalette& standard = vox_default_palette();
    EXPECT_EQ(standard[0], VoxColour{});
    EXPECT_EQ(standard[1], (VoxColour{255, 255, 255, 255}));
    EXPECT_EQ(standard[2], (VoxColour{255, 255, 204, 255}));
    EXPECT_EQ(standard[37], (VoxColour{204, 255, 255, 255}));
    EXPECT_EQ(standard[255], (VoxColour{17, 17, 17, 255}));

    // The oldest layout, without a scene graph: each model once, unnamed, unmoved.
    const VoxReadResult old = parse(vox::file(vox::size(1, 1, 1) + vox::voxels({{0, 0, 0, 1}}) + vox::size(2, 1, 1) +
                                              vox::voxels({})));
    ASSERT_TRUE(old.ok()) << old.describe();
    EXPECT_EQ(old.scene->palette, standard);
    EXPECT_EQ(old.scene->instances, (std::vector<VoxInstance>{still(0), still(1)}));
}

std::string with_graph(const std::string& nodes, const std::string& models = vox::size(1, 1, 1) +
                                                                          vox::voxels({{0, 0, 0, 1}}))
{
    return vox::file(models + nodes);
}

// A chain of moving transforms, each nested in the last: every level moves at two new frames.
std::string deeply_nested_motion(int levels)
{
    std::string nodes;
    for (int level = 0; level < levels; ++level) {
        const int id = 2 * level;
        const std::string a = std::to_string(2 * level), b = std::to_string(2 * level + 1);
        nodes += vox::transform(id, {}, id + 1, -1, {{{"_f", a}, {"_t", "1 0 0"}}, {{"_f", b}, {"_t", "0 1 0"}}});
        nodes += level + 1 < levels ? vox::group(id + 1, {id + 2}) : vox::shape(id + 1, {{0, {}}});
    }
    return with_graph(nodes);
}

TEST(VoxFile, RefusesDamagedFilesSayingWhy)
{
    const std::string model = vox::size(2, 2, 2) + vox::voxels({{0, 0, 0, 1}});
    const std::string good = vox::file(model);
    ASSERT_TRUE(parse(good).ok());
    const std::string root_to_group = vox::transform(0, {}, 1, -1, {{}});
    auto under_root = [&](const std::string& nodes) { return with_graph(root_to_group + nodes); };
    auto frame = [&](const vox::Pairs& attributes) {
        return under_root(vox::group(1, {2}) + vox::transform(2, {}, 3, 0, {attributes}) + vox::shape(3, {{0, {}}}));
    };
    std::string huge_count = good;
    huge_count.replace(good.size() - 8, 4, vox::int32(1000));
    std::string negative_size = good;
    negative_size.replace(24, 4, vox::int32(-12));

    struct Case {
        const char* what;
        std::string bytes;
        ReadError::Kind kind;
        std::string says;
    };
    using K = ReadError::Kind;
    const Case cases[] = {
        {"empty", "", K::cut_short, "ends after 0 bytes, within the 8-byte header"},
        {"another format", std::string("RIFF\x10\0\0\0WAVEfmt ", 16), K::not_this_format, "starts with \"RIFF\""},
        {"no MAIN", good.substr(0, 14), K::cut_short, "within the header of its MAIN chunk"},
        {"another first chunk", "VOX " + vox::int32(150) + vox::chunk("PACK", vox::int32(1)), K::damaged,
         "the first chunk is \"PACK\""},
        {"bytes after MAIN", good + "junk", K::damaged, "4 bytes follow the MAIN chunk"},
        {"cut short", good.substr(0, good.size() - 2), K::cut_short, "bytes of chunks inside it"},
        {"chunk over the end", vox::file("SIZE" + vox::int32(40) + vox::int32(0) + std::string(12, '\1')),
         K::cut_short, "claims 40 bytes of content, but 12 bytes are left"},
        {"negative size", negative_size, K::damaged, "claims -12 bytes of content"},
        {"half a chunk header", vox::file(model + "XYZ"), K::cut_short, "runs over the end of the MAIN chunk"},
        {"side 0", vox::file(vox::size(2, 0, 2) + vox::voxels({})), K::damaged, "model 0 is 2 x 0 x 2 cells"},
        {"side 257", vox::file(model + vox::size(257, 1, 1) + vox::voxels({})), K::damaged,
         "model 1 is 257 x 1 x 1 cells; each side of a model is 1 to 256"},
        {"short size", vox::file(vox::chunk("SIZE", vox::int32(1) + vox::int32(1))), K::damaged,
         "ends within its size"},
        {"voxels without size", vox::file(vox::voxels({})), K::damaged, "no SIZE chunk before it"},
        {"size without voxels", vox::file(model + vox::size(1, 1, 1)), K::damaged,
         "gives model 1 a size but no XYZI chunk"},
        {"two sizes", vox::file(vox::size(1, 1, 1) + model), K::damaged, "follows another SIZE chunk"},
        {"voxel outside", vox::file(vox::size(2, 3, 2) + vox::voxels({{0, 0, 0, 1}, {1, 3, 0, 1}})), K::damaged,
         "model 0: voxel 1 at (1, 3, 0) lies outside its 2 x 3 x 2 cells"},
        {"colour index 0", vox::file(vox::size(2, 2, 2) + vox::voxels({{1, 1, 1, 0}})), K::damaged,
         "voxel 0 has colour index 0"},
        {"count past the chunk", huge_count, K::damaged, "gives 1,000 voxels, but 4 bytes are left"},
        {"more voxels than cells", vox::file(vox::size(1, 1, 1) + vox::voxels({{0, 0, 0, 1}, {0, 0, 0, 2}})),
         K::damaged, "holds 2 voxels, more than its 1 cell"},
        {"short palette", vox::file(model + vox::chunk("RGBA", std::string(1020, 'x'))), K::damaged,
         "ends within its 256 colours"},
        {"two palettes", vox::file(model + vox::palette({}) + vox::palette({})), K::damaged, "a second palette"},
        {"no node 0", with_graph(vox::transform(5, {}, 6, -1, {{}}) + vox::group(6, {})), K::damaged,
         "has no node 0"},
        {"root is a group", with_graph(vox::group(0, {})), K::damaged, "node 0, where the scene graph starts, is a group"},
        {"dangling child", with_graph(vox::transform(0, {}, 9, -1, {{}})), K::damaged,
         "node 0 names node 9 as its child, but the file has no such node"},
        {"loop", under_root(vox::group(1, {2}) + vox::transform(2, {}, 1, -1, {{}})), K::damaged,
         "node 2 names node 1 as its child, which lies above it: the scene graph loops"},
        {"shared child",
         under_root(vox::group(1, {2, 3}) + vox::transform(2, {}, 4, 0, {{}}) + vox::transform(3, {}, 4, 0, {{}}) +
                    vox::shape(4, {{0, {}}})),
         K::damaged, "node 4 is the child of both node 2 and node 3"},
        {"group holding a shape", under_root(vox::group(1, {2}) + vox::shape(2, {{0, {}}})), K::damaged,
         "node 1, a group, has the shape node 2 as its child, where a transform belongs"},
        {"transform holding a transform", with_graph(vox::transform(0, {}, 1, -1, {{}}) + vox::transform(1, {}, 2, -1, {{}})),
         K::damaged, "where a group or a shape belongs"},
        {"node given twice", under_root(vox::group(1, {}) + vox::group(1, {})), K::damaged, "gives node 1 again"},
        {"missing model", under_root(vox::shape(1, {{3, {}}})), K::damaged, "shows model 3, but the file holds 1 model"},
        {"shape of nothing", under_root(vox::shape(1, {})), K::damaged, "shows no model"},
        {"two translations", frame({{"_t", "1 2"}}), K::damaged, "the translation \"1 2\", where three whole numbers"},
        {"four translations", frame({{"_t", "1 2 3 4"}}), K::damaged, "the translation \"1 2 3 4\""},
        {"translation beyond 32 bits", frame({{"_t", "1 2 2147483648"}}), K::damaged, "the translation"},
        {"rotation with one column twice", frame({{"_r", "5"}}), K::damaged, "the rotation \"5\", which is no whole quarter turn"},
        {"rotation not a number", frame({{"_r", "4.0"}}), K::damaged, "the rotation \"4.0\""},
        {"frame index below 0", frame({{"_f", "-1"}}), K::damaged, "the frame index \"-1\""},
        {"frame given twice",
         under_root(vox::group(1, {2}) + vox::transform(2, {}, 3, 0, {{{"_f", "2"}}, {{"_f", "2"}}}) +
                    vox::shape(3, {{0, {}}})),
         K::damaged, "gives frame 2 twice"},
        {"absurd attribute count", with_graph(vox::chunk("nGRP", vox::int32(0) + vox::int32(100000))), K::damaged,
         "gives 100,000 attribute entries, but 0 bytes are left"},
        {"string past the chunk", with_graph(vox::chunk("LAYR", vox::int32(0) + vox::int32(1) + vox::int32(50) + "abcdefgh")),
         K::damaged, "gives a key of 50 bytes, but 8 bytes are left"},
        {"placed beyond 32 bits",
         with_graph(vox::transform(0, {}, 1, -1, {{{"_t", "2147483647 0 0"}}}) + vox::group(1, {2}) +
                    vox::transform(2, {}, 3, 0, {{{"_t", "1 0 0"}}}) + vox::shape(3, {{0, {}}})),
         K::damaged, "node 2 is placed beyond the 32-bit numbers"},
        {"motion nested past what the file can hold", deeply_nested_motion(200), K::damaged,
         "move at more frames than a file of"},
    };
    const test_support::TestFolder folder("vox-damaged");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const VoxReadResult read = parse(c.bytes);
        ASSERT_FALSE(read.ok());
        ASSERT_TRUE(read.error);
        EXPECT_EQ(read.error->kind, c.kind);
        EXPECT_GE(read.error->offset, 0);
        EXPECT_LE(read.error->offset, static_cast<std::int64_t>(c.bytes.size()));
        EXPECT_NE(read.describe().find(c.says), std::string::npos) << read.describe();
        // A file is read chunk by chunk from its stream, with every check the bytes in memory get.
        const VoxReadResult from_file = read_vox(folder.write("damaged.vox", c.bytes));
        ASSERT_TRUE(from_file.error) << from_file.describe();
        EXPECT_EQ(from_file.describe(), read.describe());
        EXPECT_EQ(from_file.error->kind, read.error->kind);
    }
    // Nested motion within bounds reads, every level's frames folded into the shape's.
    const VoxReadResult nested = parse(deeply_nested_motion(8));
    ASSERT_TRUE(nested.ok()) << nested.describe();
    EXPECT_EQ(nested.scene->instances.at(0).placements.size(), 16u);
}

TEST(VoxFile, AFileThatShrinksWhileItIsReadIsCutShort)
{
    const test_support::TestFolder folder("vox-shrinking");
    const std::string good = vox::file(vox::size(2, 2, 2) + vox::voxels({{0, 0, 0, 1}, {1, 1, 1, 2}}));
    const std::string path = folder.write("shrinking.vox", good);
    RegularFile file(path);
    ASSERT_TRUE(file.is_open());
    std::filesystem::resize_file(path, 30);
    const VoxReadResult read = read_vox(file);
    ASSERT_TRUE(read.error) << read.describe();
    EXPECT_EQ(read.error->kind, ReadError::Kind::cut_short);
    EXPECT_EQ(read.error->offset, 30);
    EXPECT_NE(read.describe().find("ends after 30 bytes, though it held " + std::to_string(good.size()) + " bytes"),
              std::string::npos)
        << read.describe();
}

TEST(VoxFile, RefusesWhatIsNoRegularFile)
{
    const test_support::TestFolder folder("vox-refused");
    for (const std::string& path : {folder.file("missing.vox"), folder.path().string()}) {
        SCOPED_TRACE(path);
        const VoxReadResult read = read_vox(path);
        EXPECT_FALSE(read.ok());
        EXPECT_FALSE(read.error);
        EXPECT_NE(read.describe().find("cannot be opened"), std::string::npos) << read.describe();
    }
}

struct RealVox {
    const char* file;
    std::size_t models;
    std::size_t voxels; // over all models
    std::size_t instances;
    std::uint32_t first_x, first_y, first_z;
    bool default_palette; // checked against the colours in the file
};

TEST(VoxFile, RealFilesReadAndWriteBackTheSameScene)
{
    REQUIRE_REAL_DATA();
    const RealVox cases[] = {
        {"magicavoxel.vox", 1, 398, 1, 20, 21, 20, false},
        {"rgb.vox", 1, 99, 1, 32, 32, 32, false},
        {"rgb_small.vox", 1, 3, 1, 3, 1, 1, false},
        {"robo.vox", 3, 186 + 63 + 1042, 3, 7, 9, 7, false},
        {"8ontop.vox", 8, 8 * 168, 72, 12, 14, 1, true},
    };
    for (const RealVox& c : cases) {
        SCOPED_TRACE(c.file);
        const VoxReadResult read = read_vox((test_support::real_data_dir() / "vox" / c.file).string());
        ASSERT_TRUE(read.ok()) << read.describe();
        const VoxScene& scene = *read.scene;
        EXPECT_EQ(scene.models.size(), c.models);
        std::size_t voxels = 0;
        for (const VoxModel& model : scene.models)
            voxels += model.voxels.size();
        EXPECT_EQ(voxels, c.voxels);
        EXPECT_EQ(scene.instances.size(), c.instances);
        EXPECT_EQ(scene.models[0].size_x, c.first_x);
        EXPECT_EQ(scene.models[0].size_y, c.first_y);
        EXPECT_EQ(scene.models[0].size_z, c.first_z);
        EXPECT_EQ(scene.palette == vox_default_palette(), c.default_palette);

        const VoxReadResult again = parse(vox_file_bytes(scene));
        ASSERT_TRUE(again.ok()) << again.describe();
        EXPECT_EQ(*again.scene, scene);
    }
}

TEST(VoxFile, RealScenesPlaceTheirModels)
{
    REQUIRE_REAL_DATA();
    auto read = [](const char* name) {
        VoxReadResult result = read_vox((test_support::real_data_dir() / "vox" / name).string());
        EXPECT_TRUE(result.ok()) << result.describe();
        return result.scene.value_or(VoxScene{});
    };

    // Three parts of a head, each named by its node and on a layer of the same name; the neck
    // stands on z = 0.
    const VoxScene robo = read("robo.vox");
    ASSERT_EQ(robo.instances.size(), 3u);
    const char* names[] = {"Head_Upper", "Head_Lower", "Head_Neck"};
    const std::array<std::int32_t, 3> places[] = {{-15, 12, 26}, {-15, 15, 23}, {-15, 15, 11}};
    for (std::uint32_t i = 0; i < 3; ++i) {
        const VoxInstance& part = robo.instances[i];
        EXPECT_EQ(part.name, names[i]);
        EXPECT_FALSE(part.name_from_layer);
        EXPECT_EQ(part.models, (std::vector<VoxShownModel>{{0, i}}));
        ASSERT_EQ(part.placements.size(), 1u);
        EXPECT_EQ(part.placements[0].translation, places[i]);
        EXPECT_EQ(part.placements[0].rotation, VoxRotation{});
    }
    std::int64_t lowest = 1000;
    for (const VoxVoxel& v : robo.models[2].voxels)
        lowest = std::min(lowest, vox_world_cell(robo.models[2], robo.instances[2].placements[0], v)[2]);
    EXPECT_EQ(lowest, 0);

    // Eight models placed nine times each, turned in whole quarter turns.
    const VoxScene stacked = read("8ontop.vox");
    ASSERT_EQ(stacked.instances.size(), 72u);
    std::vector<int> uses(8, 0);
    bool some_turned = false;
    for (const VoxInstance& instance : stacked.instances) {
        ASSERT_EQ(instance.models.size(), 1u);
        ++uses.at(instance.models[0].model);
        EXPECT_EQ(instance.name, std::to_string(8 - instance.models[0].model));
        some_turned = some_turned || instance.placements[0].rotation != VoxRotation{};
    }
    EXPECT_EQ(uses, std::vector<int>(8, 9));
    EXPECT_TRUE(some_turned);
    EXPECT_EQ(stacked.instances[0].placements[0], (VoxPlacement{0, rotation(40), {-44, 1, 29}}));
}

} // namespace
