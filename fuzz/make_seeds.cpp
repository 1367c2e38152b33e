// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

// Writes the fuzz targets' seed corpus, made with the test fixture builders, into
// OUTPUT/hva, OUTPUT/vxl, OUTPUT/shp, OUTPUT/vpl, OUTPUT/ini and OUTPUT/vox: valid files of every shape the
// readers accept.
#include "model/shp_file.h"
#include "model/vox_file.h"
#include "tests/support/hva_builder.h"
#include "tests/support/sample_model.h"
#include "tests/support/vox_builder.h"
#include "tests/support/vpl_builder.h"
#include "tests/support/vxl_writer.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <cstring>
#include <map>
#include <vector>

using namespace test_support;

namespace {

std::map<std::string, std::string> vxl_seeds()
{
    std::map<std::string, std::string> seeds;
    VxlFile empty;
    empty.palette = ramp_palette(1);
    seeds["empty.vxl"] = empty.bytes();

    VxlFile example;
    VxlSection two = VxlSection::sized("example", 2, 1, 4);
    two.columns = {Bytes{0, 2, 10, 1, 11, 2, 2, 2, 0, 0}, std::nullopt};
    example.sections = {two};
    seeds["two_columns.vxl"] = example.bytes();

    VxlFile odd;
    VxlSection flat = VxlSection::sized("ABCDEFGHIJKLMNOP", 2, 2, 0);
    flat.columns = {Bytes{}, std::nullopt, Bytes{}, Bytes{}};
    VxlSection mixed = VxlSection::sized(std::string("x\0junk", 6), 3, 2, 5);
    mixed.set_column(0, 0, {{0, {{1, 1}, {2, 2}}}, {3, {}}});
    mixed.set_column(2, 0, {{0, {}}, {1, {{3, 3}}}, {0, {{4, 4}, {5, 5}, {6, 6}}}});
    mixed.set_column(1, 1, {{0, {{7, 7}, {8, 8}, {9, 9}, {10, 10}, {11, 11}}}});
    mixed.end_table = std::vector<std::int32_t>{5, -9, 77, 0, 1, 2};
    mixed.scale = 0.25f;
    mixed.normals_mode = 4;
    odd.sections = {flat, mixed};
    odd.remap_start = 200;
    odd.remap_end = 100;
    seeds["mixed.vxl"] = odd.bytes();

    seeds["sample.vxl"] = sample_vxl().bytes();
    return seeds;
}

std::map<std::string, std::string> hva_seeds()
{
    std::map<std::string, std::string> seeds;
    HvaFile empty;
    empty.name = "C:\\QZ\\ZELEDITOR";
    seeds["empty.hva"] = empty.bytes();

    HvaFile small;
    small.name = std::string("ABC\0junk", 8);
    small.section_names = {"ABCDEFGHIJKLMNOP", "b"};
    for (int i = 0; i < 6; ++i)
        small.transforms.push_back(translation(static_cast<float>(i), -1.0f, 0.5f));
    small.after_end = "trailing";
    seeds["small.hva"] = small.bytes();

    seeds["sample.hva"] = sample_hva().bytes();
    return seeds;
}

std::map<std::string, std::string> shp_seeds()
{
    std::map<std::string, std::string> seeds;
    seeds["empty.shp"] = shp_bytes(ShpFile{});

    // A raw frame, one of transparent runs, an empty one, and one at the canvas's far corner.
    ShpFile sprite;
    sprite.width = 300;
    sprite.height = 8;
    std::vector<std::uint8_t> sparse(300 * 3, 0);
    sparse[0] = 9;
    sparse[299] = 12;
    sparse[450] = 4;
    sprite.frames.push_back(shp_frame_from_picture(sparse, 300, 3));
    std::vector<std::uint8_t> solid(16);
    for (std::size_t i = 0; i < solid.size(); ++i)
        solid[i] = static_cast<std::uint8_t>(i + 1);
    sprite.frames.push_back(shp_frame_from_picture(solid, 4, 4));
    sprite.frames.back().radar_colour = {200, 100, 50, 0};
    sprite.frames.emplace_back();
    ShpFrame corner = shp_frame_from_picture(std::vector<std::uint8_t>{0, 3, 3, 0}, 2, 2);
    corner.x = 298;
    corner.y = 6;
    sprite.frames.push_back(corner);
    seeds["frames.shp"] = shp_bytes(sprite);

    // Rows stored with their lengths only, as some tools write them.
    std::string lines = shp_bytes(sprite);
    const std::size_t solid_header = 8 + 24;
    lines[solid_header + 8] = 2;
    std::uint32_t offset = 0;
    std::memcpy(&offset, lines.data() + solid_header + 20, 4);
    std::string rows;
    for (std::size_t row = 0; row < 4; ++row)
        rows += std::string("\x06\x00", 2) + std::string(solid.begin() + 4 * row, solid.begin() + 4 * row + 4);
    lines.replace(offset, 16, rows);
    const std::uint32_t corner_offset = static_cast<std::uint32_t>(offset + rows.size());
    std::memcpy(lines.data() + 8 + 3 * 24 + 20, &corner_offset, 4);
    seeds["line_lengths.shp"] = lines;
    return seeds;
}

std::map<std::string, std::string> vpl_seeds()
{
    return {{"one.vpl", vpl_bytes(shifted_tables(1))}, {"ts.vpl", vpl_bytes(shifted_tables(16))},
            {"ra2.vpl", vpl_bytes(shifted_tables(32))}};
}

// The quirks the games' INI reader knows: case, comments anywhere, repeats, CR LF, keys before
// any section, broken lines, booleans and offsets.
std::map<std::string, std::string> ini_seeds()
{
    return {{"rules.ini", "; rules\r\n[VehicleTypes]\r\n1=HTNK\r\n2=mtnk ; comment\r\n2=again\r\n[HTNK]\r\n"
                          "Turret=yes\r\nImage=HTNK2\r\n[htnk]\r\nTurret=maybe\r\n"},
            {"art.ini", "stray=1\n[HTNK2]\nVoxel=true\nTurretOffset=40,-8,12\n[MTNK]\nVoxel=1\n"
                        "TurretOffset=1,,2\nbroken line\n[\n=value\n"}};
}

// The oldest layout, the program's own, and a scene graph as MagicaVoxel writes one: layers,
// names, quarter turns, frames of motion and of models, chunks the reader skips.
std::map<std::string, std::string> vox_seeds()
{
    namespace vox = test_support::vox;
    std::map<std::string, std::string> seeds;
    seeds["old.vox"] = vox::file(vox::size(2, 3, 1) + vox::voxels({{0, 0, 0, 1}, {1, 2, 0, 255}}));

    VoxScene scene;
    scene.models = {{3, 2, 2, {{2, 1, 1, 9}, {0, 0, 0, 4}}}, {1, 1, 4, {{0, 0, 3, 200}}}};
    scene.palette[0] = {1, 2, 3, 4};
    VoxInstance body;
    body.name = "body";
    body.models = {{0, 0}};
    body.placements = {{0, *VoxRotation::from_byte(17), {1, -2, 3}}};
    VoxInstance gun;
    gun.name = "gun layer";
    gun.name_from_layer = true;
    gun.hidden = true;
    gun.models = {{0, 1}, {3, 0}};
    gun.placements = {{1, VoxRotation{}, {0, 0, 5}}, {4, *VoxRotation::from_byte(105), {0, 0, 6}}};
    scene.instances = {body, gun};
    seeds["written.vox"] = vox_file_bytes(scene);

    const std::string graph =
        vox::size(2, 2, 2) + vox::voxels({{0, 0, 0, 1}, {1, 1, 1, 2}}) + vox::size(3, 1, 1) +
        vox::voxels({{2, 0, 0, 3}}) + vox::chunk("MATL", vox::int32(1) + vox::dictionary({{"_type", "_metal"}})) +
        vox::transform(0, {}, 1, -1, {{{"_r", "50"}, {"_t", "10 0 0"}}}) + vox::group(1, {2, 4, 6}) +
        vox::transform(2, {{"_name", "turret"}}, 3, 0, {{{"_t", "1 2 3"}, {"_f", "5"}}}) +
        vox::shape(3, {{0, {}}}) +
        vox::transform(4, {}, 5, 1, {{{"_t", "0 0 6"}, {"_f", "4"}}, {{"_t", "0 0 5"}, {"_f", "0"}}}) +
        vox::shape(5, {{1, {{"_f", "0"}}}, {0, {{"_f", "2"}}}}) + vox::transform(6, {{"_hidden", "1"}}, 7, 0, {{}}) +
        vox::group(7, {8}) + vox::transform(8, {}, 9, -1, {{{"_t", "1 0 0"}, {"_f", "1"}}, {{"_f", "3"}}}) +
        vox::shape(9, {{1, {}}}) + vox::palette(vox_default_palette()) +
        vox::layer(0, {{"_name", "base"}}) + vox::layer(1, {{"_name", "barrel"}, {"_hidden", "1"}}) +
        vox::chunk("rCAM", vox::int32(0) + vox::dictionary({{"_mode", "pers"}})) +
        vox::chunk("NOTE", vox::int32(1) + vox::text("red")) + vox::chunk("ABCD", "xyz", vox::chunk("EFGH", "in"));
    seeds["graph.vox"] = vox::file(graph, 200);
    return seeds;
}

bool write_all(const std::filesystem::path& folder, const std::map<std::string, std::string>& seeds)
{
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : seeds) {
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::cerr << "make-fuzz-seeds: cannot write " << (folder / name) << "\n";
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make-fuzz-seeds OUTPUT_FOLDER\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    return write_all(out / "vxl", vxl_seeds()) && write_all(out / "hva", hva_seeds()) &&
                   write_all(out / "shp", shp_seeds()) && write_all(out / "vpl", vpl_seeds()) &&
                   write_all(out / "ini", ini_seeds()) && write_all(out / "vox", vox_seeds())
               ? 0
               : 1;
}
