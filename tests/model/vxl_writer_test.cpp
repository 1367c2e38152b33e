// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "model/vxl_writer.h"

#include "model/voxel_grid.h"
#include "model/voxel_model.h"
#include "tests/support/model_checks.h"
#include "tests/support/real_data.h"
#include "tests/support/test_folder.h"
#include "tests/support/two_section_vxl.h"
#include "tests/support/vxl_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>

using namespace test_support;

namespace {

VoxelModel read_ok(const std::string& bytes) { return read_model_or_fail(bytes); }

std::string as_string(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

std::string written(const VoxelModel& model) { return as_string(vxl_file_bytes(model)); }

// The reader's two sections with every kind of column, and unused header fields set as well.
VxlFile varied_file()
{
    VxlFile f = two_section_file();
    f.sections[0].header_unused_1 = 7;
    f.sections[0].header_unused_2 = 0xFFFFFFFF;
    return f;
}

// Files in the usual layout: each reads, writes back byte for byte, and reads as the same model.
TEST(VxlWriter, WritesFilesInTheUsualLayoutBackByteForByte)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const auto with = [](std::function<void(VxlFile&)> change) {
        VxlFile f = varied_file();
        change(f);
        return f;
    };
    const struct {
        const char* name;
        VxlFile file;
    } cases[] = {
        {"two varied sections", varied_file()},
        {"no sections", VxlFile{}},
        {"a section without columns", with([](VxlFile& f) { f.sections.push_back(VxlSection::sized("none", 0, 4, 3)); })},
        {"a section of empty columns", with([](VxlFile& f) { f.sections.push_back(VxlSection::sized("air", 4, 3, 9)); })},
        {"a section of height 0", with([](VxlFile& f) { f.sections.push_back(VxlSection::sized("flat", 2, 2, 0)); })},
        {"a name of 16 bytes and an empty one", with([](VxlFile& f) {
             f.sections[0].name = "sixteen bytes!!!";
             f.sections[1].name = "";
         })},
        {"Latin-1 bytes in a name", with([](VxlFile& f) { f.sections[0].name = "T\xfcrme \xff"; })},
        {"numbers that are no numbers, and an unknown normals mode", with([nan, infinity](VxlFile& f) {
             f.sections[0].scale = nan;
             f.sections[0].min_bounds = {-infinity, 0.0f, nan};
             f.sections[1].transform(2, 3) = infinity;
             f.sections[1].normals_mode = 200;
         })},
        {"a column of 255 voxels", [] {
             VxlFile f;
             VxlSection tall = VxlSection::sized("tall", 1, 2, 255);
             std::vector<Voxel> voxels(255, Voxel{9, 3});
             tall.set_column(0, 1, {{0, voxels}});
             f.sections = {tall};
             return f;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string original = c.file.bytes();
        const VoxelModel model = read_ok(original);
        ASSERT_FALSE(why_not_writable(model));
        const std::string bytes = written(model);
        EXPECT_EQ(bytes, original);
        expect_same_model(read_ok(bytes), model);
        std::ostringstream out;
        write_voxel_model(out, model);
        EXPECT_EQ(out.str(), original);
    }
}

// What the reader accepts but ignores is written in the usual way: the model stays the same.
TEST(VxlWriter, WritesOtherLayoutsInTheUsualOne)
{
    const struct {
        const char* name;
        std::function<void(VxlFile&)> change;
    } cases[] = {
        {"bytes after the last tailer", [](VxlFile& f) { f.after_end = {1, 2, 3}; }},
        {"unusual unused header fields", [](VxlFile& f) {
             f.header_unused_1 = 0xDEADBEEF;
             f.header_unused_2 = 77;
         }},
        {"span end tables that say anything", [](VxlFile& f) {
             f.sections[1].end_table = std::vector<std::int32_t>{5, -7, 0, 0x7FFFFFFF};
         }},
    };
    const std::string usual = varied_file().bytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VxlFile file = varied_file();
        c.change(file);
        const std::string original = file.bytes();
        ASSERT_NE(original, usual);
        const VoxelModel model = read_ok(original);
        EXPECT_EQ(written(model), usual);
        expect_same_model(read_ok(written(model)), model);
    }

    // Columns of a section of height 0 that the start table marks as holding bytes hold none: written as -1.
    VxlFile flat = varied_file();
    flat.sections.push_back(VxlSection::sized("flat", 2, 1, 0));
    const std::string flat_usual = flat.bytes();
    flat.sections.back().columns = {Bytes{}, Bytes{}};
    ASSERT_NE(flat.bytes(), flat_usual);
    EXPECT_EQ(written(read_ok(flat.bytes())), flat_usual);

    // Spare bytes at the end of the body, after the last section's spans, are dropped.
    VxlFile spare = varied_file();
    std::string original = spare.bytes();
    const VxlLayout where = spare.layout();
    original.insert(where.tailers, "spare");
    put_u32(original, vxl_layout::header::body_size, static_cast<std::uint32_t>(where.tailers - where.body_start + 5));
    const VoxelModel model = read_ok(original);
    EXPECT_EQ(written(model), usual);
}

// A model made in memory, not read: new sections get the usual header fields.
TEST(VxlWriter, WritesAModelMadeInMemory)
{
    VoxelModel model;
    model.remap_start = 80;
    model.remap_end = 95;
    VoxelSection section;
    section.name = "made";
    section.x_size = 2;
    section.y_size = 3;
    section.z_size = 4;
    section.max_bounds = {2.0f, 3.0f, 4.0f};
    VoxelGrid grid(2, 3, 4);
    grid.set(1, 2, 0, VoxelGrid::Voxel{5, 6});
    grid.set(1, 2, 3, VoxelGrid::Voxel{7, 8});
    grid.set(0, 0, 1, VoxelGrid::Voxel{9, 10});
    section.columns = grid.to_columns();
    model.sections = {section, section};
    model.sections[1].name = "copy";

    const std::string bytes = written(model);
    const VoxelModel back = read_ok(bytes);
    expect_same_model(back, model);
    EXPECT_EQ(back.sections[0].header_unused_1, 1u);
    EXPECT_EQ(back.sections[0].header_unused_2, 2u);
    EXPECT_EQ(VoxelGrid::from_section(back.sections[1]), grid);
    // The same file as the fixtures' writer lays out from the same cells.
    VxlFile file;
    file.remap_start = 80;
    file.remap_end = 95;
    file.palette = model.palette;
    VxlSection fixture = VxlSection::sized("made", 2, 3, 4);
    fixture.header_unused_1 = 1;
    fixture.header_unused_2 = 2;
    fixture.column(1, 2) = encode_cells({Voxel{5, 6}, std::nullopt, std::nullopt, Voxel{7, 8}});
    fixture.column(0, 0) = encode_cells({std::nullopt, Voxel{9, 10}, std::nullopt, std::nullopt});
    file.sections = {fixture, fixture};
    file.sections[1].name = "copy";
    EXPECT_EQ(bytes, file.bytes());
}

TEST(VxlWriter, RefusesWhatTheFileCannotHold)
{
    const VoxelModel good = read_ok(varied_file().bytes());
    const struct {
        const char* name;
        std::function<void(VoxelModel&)> change;
        const char* reason;
    } cases[] = {
        {"a name of 17 bytes", [](VoxelModel& m) { m.sections[1].name = "seventeen bytes!!"; },
         "section 1 \"seventeen bytes!!\": the name is longer than 16 bytes, the most a section name holds"},
        {"a name with a NUL", [](VoxelModel& m) { m.sections[0].name = std::string("a\0b", 3); },
         "section 0 \"a\\x00b\": the name contains a NUL byte, which would end it early"},
        {"sizes that need more columns", [](VoxelModel& m) { m.sections[1].x_size = 3; },
         "section 1 \"hull\": it holds 4 columns, but its sizes 3 by 2 make 6"},
        {"columns of another height", [](VoxelModel& m) { m.sections[0].z_size = 6; },
         "section 0 \"turret\": a column's spans do not fill its 6 cells exactly"},
        {"a column that is not whole spans", [](VoxelModel& m) {
             VoxelColumns columns;
             const std::uint8_t cut[] = {0, 2, 1, 1};
             columns.push_back(cut);
             m.sections[0].columns = columns;
             m.sections[0].x_size = m.sections[0].y_size = 1;
         },
         "section 0 \"turret\": a column's spans do not fill its 5 cells exactly"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VoxelModel model = good;
        c.change(model);
        EXPECT_EQ(why_not_writable(model).value_or("writable"), c.reason);
        EXPECT_THROW(vxl_file_bytes(model), std::invalid_argument);
        std::ostringstream out;
        EXPECT_THROW(write_voxel_model(out, model), std::invalid_argument);
        EXPECT_TRUE(out.str().empty());
    }
}

// Every real file that is a voxel animation writes back byte for byte, and its cells back to its columns.
TEST(VxlWriter, WritesEveryRealFileBackByteForByte)
{
    REQUIRE_REAL_DATA();
    std::size_t models = 0;
    for (const auto& entry : std::filesystem::directory_iterator(real_data_dir())) {
        if (entry.path().extension() != ".vxl")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        const std::string original = file_contents(entry.path().string());
        std::istringstream in(original);
        VoxelModel model;
        if (const std::optional<ReadError> error = read_voxel_model(in, model)) {
            EXPECT_EQ(error->kind, ReadError::Kind::not_this_format) << error->describe();
            continue;
        }
        ++models;
        EXPECT_TRUE(written(model) == original);
        for (const VoxelSection& section : model.sections)
            ASSERT_EQ(VoxelGrid::from_section(section).to_columns(), section.columns);
    }
    EXPECT_GE(models, 5u);
}

TEST(VoxelGrid, ReadsTheCellsOfASectionAndChangesOne)
{
    const VoxelModel model = read_ok(varied_file().bytes());
    const VoxelSection& turret = model.sections[0];
    VoxelGrid grid = VoxelGrid::from_section(turret);
    EXPECT_EQ(grid.voxel_count(), turret.voxel_count());
    EXPECT_EQ(grid.at(0, 0, 1), (VoxelGrid::Voxel{11, 2}));
    EXPECT_EQ(grid.at(2, 0, 3), (VoxelGrid::Voxel{13, 4}));
    EXPECT_EQ(grid.at(2, 0, 2), std::nullopt);
    EXPECT_EQ(grid.at(2, 0, 0), std::nullopt);
    // Its columns come back as they were, but for one whose spans hold no voxels: it has no bytes now.
    const VoxelColumns again = grid.to_columns();
    ASSERT_EQ(again.size(), 6u);
    for (std::size_t j = 0; j < 5; ++j)
        EXPECT_TRUE(std::ranges::equal(again[j], turret.columns[j])) << "column " << j;
    EXPECT_FALSE(turret.columns[5].empty());
    EXPECT_TRUE(again[5].empty());
    EXPECT_THROW(grid.at(3, 0, 0), std::out_of_range);
    EXPECT_THROW(grid.at(0, 0, 5), std::out_of_range);

    // A voxel put into the gap joins the runs around it; emptying the full column leaves no bytes.
    grid.set(2, 0, 2, VoxelGrid::Voxel{99, 1});
    for (int z = 0; z < 5; ++z)
        grid.set(1, 1, z, std::nullopt);
    const VoxelColumns changed = grid.to_columns();
    EXPECT_EQ(std::vector<std::uint8_t>(changed[2].begin(), changed[2].end()),
              (std::vector<std::uint8_t>{1, 4, 12, 3, 99, 1, 13, 4, 14, 5, 4}));
    EXPECT_TRUE(changed[4].empty());
    EXPECT_TRUE(std::ranges::equal(changed[0], turret.columns[0]));

    VoxelSection edited = turret;
    edited.columns = changed;
    EXPECT_THROW(VoxelGrid::from_columns(changed, 3, 2, 4), std::invalid_argument);
    EXPECT_THROW(VoxelGrid::from_columns(changed, 2, 2, 5), std::invalid_argument);
    VoxelModel one;
    one.sections = {edited};
    EXPECT_EQ(VoxelGrid::from_section(read_ok(written(one)).sections[0]), grid);
}

TEST(VoxelColumns, TakeNewNormalsInTheOrderTheirVoxelsAreVisited)
{
    const VoxelColumns columns = read_ok(varied_file().bytes()).sections[0].columns;
    std::vector<std::uint8_t> normals;
    std::vector<std::uint8_t> colours;
    columns.for_each_voxel([&](std::size_t, std::uint32_t, std::uint8_t colour, std::uint8_t normal) {
        colours.push_back(colour);
        normals.push_back(static_cast<std::uint8_t>(normal + 100));
    });
    ASSERT_EQ(normals.size(), 10u);
    EXPECT_EQ(colours, (std::vector<std::uint8_t>{10, 11, 12, 13, 14, 20, 21, 22, 23, 24}));

    const VoxelColumns changed = columns.with_normals(normals);
    std::vector<std::uint8_t> seen;
    std::size_t visited = 0;
    const VoxelGrid before = VoxelGrid::from_columns(columns, 3, 2, 5);
    const VoxelGrid after = VoxelGrid::from_columns(changed, 3, 2, 5);
    changed.for_each_voxel([&](std::size_t column, std::uint32_t z, std::uint8_t colour, std::uint8_t normal) {
        seen.push_back(normal);
        const auto old = before.at(column % 3, column / 3, z);
        ASSERT_TRUE(old);
        EXPECT_EQ(colour, old->colour);
        EXPECT_EQ(after.at(column % 3, column / 3, z)->normal, normal);
        ++visited;
    });
    EXPECT_EQ(seen, normals);
    EXPECT_EQ(visited, 10u);
    EXPECT_EQ(changed.bytes().size(), columns.bytes().size());

    normals.pop_back();
    EXPECT_THROW(columns.with_normals(normals), std::invalid_argument);
    normals.push_back(1);
    normals.push_back(1);
    EXPECT_THROW(columns.with_normals(normals), std::invalid_argument);
}

} // namespace
