// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "model/voxel_model.h"
#include "model/file_layout.h"
#include "tests/support/model_checks.h"
#include "tests/support/two_section_vxl.h"
#include "tests/support/vxl_writer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <unistd.h>

using namespace test_support;

namespace {

// A model that differs from every fixture in every field, to show a failed read leaves it alone.
VoxelModel previous_model()
{
    VxlFile f;
    f.palette = ramp_palette(99);
    f.remap_start = 20;
    f.remap_end = 27;
    VxlSection old = VxlSection::sized("old", 1, 1, 2);
    old.set_column(0, 0, {{1, {{5, 5}}}});
    f.sections = {old};
    std::istringstream in(f.bytes());
    VoxelModel model;
    in >> model;
    model.set_house_colour(3);
    return model;
}

struct Outcome {
    std::istream::iostate state;
    std::optional<ReadError> error;
};

Outcome read_from_string(const std::string& bytes, VoxelModel& model)
{
    std::istringstream in(bytes);
    auto error = read_voxel_model(in, model);
    return {in.rdstate(), std::move(error)};
}

// The program reads from files, whose seeks past the end succeed where a string's fail.
Outcome read_from_file(const std::string& bytes, VoxelModel& model)
{
    // Named after the test and the process: CTest runs tests in parallel processes.
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    const auto path = std::filesystem::path(testing::TempDir()) /
                      (std::string(test->name()) + "-" + std::to_string(::getpid()) + ".vxl");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    std::ifstream in(path, std::ios::binary);
    auto error = read_voxel_model(in, model);
    const auto state = in.rdstate();
    std::filesystem::remove(path);
    return {state, std::move(error)};
}

VoxelModel read_ok(const std::string& bytes)
{
    VoxelModel model;
    const Outcome outcome = read_from_string(bytes, model);
    EXPECT_FALSE(outcome.error) << "a valid file was refused: " << outcome.error->describe();
    EXPECT_FALSE(outcome.state & std::ios::failbit);
    return model;
}

// Each column's bytes, for comparing with what a file holds.
std::vector<Bytes> columns_of(const VoxelSection& section)
{
    std::vector<Bytes> columns;
    for (const VoxelColumn column : section.columns)
        columns.emplace_back(column.begin(), column.end());
    return columns;
}

TEST(VxlReader, ReadsEveryFieldOfEverySection)
{
    const VxlFile file = two_section_file();
    const VoxelModel model = read_ok(file.bytes());

    ASSERT_EQ(model.sections.size(), 2u);
    const VoxelSection& turret = model.sections[0];
    EXPECT_EQ(turret.name, "turret");
    EXPECT_EQ(turret.scale, 0.5f);
    expect_same_matrix(turret.transform, file.sections[0].transform);
    EXPECT_EQ(turret.min_bounds, Vector3(-1.5f, -1.0f, 0.0f));
    EXPECT_EQ(turret.max_bounds, Vector3(1.5f, 1.0f, 5.0f));
    EXPECT_EQ(turret.x_size, 3);
    EXPECT_EQ(turret.y_size, 2);
    EXPECT_EQ(turret.z_size, 5);
    EXPECT_EQ(turret.normals_mode, 4);
    // Columns the file marks empty hold no bytes.
    const std::vector<Bytes> turret_columns{
        {0, 2, 10, 1, 11, 2, 2, 3, 0, 0},
        {},
        {1, 1, 12, 3, 1, 1, 2, 13, 4, 14, 5, 2},
        {},
        {0, 5, 20, 0, 21, 0, 22, 0, 23, 0, 24, 0, 5},
        {0, 0, 0, 5, 0, 0},
    };
    EXPECT_EQ(columns_of(turret), turret_columns);
    EXPECT_EQ(turret.voxel_count(), 10u);

    const VoxelSection& hull = model.sections[1];
    EXPECT_EQ(hull.name, "hull");
    EXPECT_EQ(hull.scale, 1.0f / 12.0f);
    expect_same_matrix(hull.transform, Matrix34::identity());
    EXPECT_EQ(hull.min_bounds, Vector3(-12.0f, -8.0f, 2.0f));
    EXPECT_EQ(hull.normals_mode, 2);
    const std::vector<Bytes> hull_columns{{}, {2, 1, 30, 7, 1}, {0, 1, 31, 8, 1, 2, 0, 0}, {}};
    EXPECT_EQ(columns_of(hull), hull_columns);
    // One buffer per section, the columns back to back as in the file.
    EXPECT_EQ(Bytes(hull.columns.bytes().begin(), hull.columns.bytes().end()),
              (Bytes{2, 1, 30, 7, 1, 0, 1, 31, 8, 1, 2, 0, 0}));

    EXPECT_EQ(model.palette, file.palette);
    for (std::size_t k = 0; k < 256; ++k)
        ASSERT_EQ(model.highlight_palette[k], highlight_of(file.palette[k])) << "entry " << k;
    EXPECT_EQ(model.remap_start, 40);
    EXPECT_EQ(model.remap_end, 55);
}

TEST(VxlReader, ReadsTheTwoColumnExample)
{
    VxlFile file;
    VxlSection s = VxlSection::sized("example", 2, 1, 4);
    s.columns = {Bytes{0, 2, 10, 1, 11, 2, 2, 2, 0, 0}, std::nullopt};
    file.sections = {s};
    const std::string bytes = file.bytes();
    const VxlLayout where = file.layout();
    // The fixture is the layout described: start table (0, -1), then the ten span bytes.
    EXPECT_EQ(bytes.substr(where.sections[0].start_table, 8), std::string("\0\0\0\0\xff\xff\xff\xff", 8));
    EXPECT_EQ(bytes.substr(where.sections[0].data, 10), std::string("\0\x02\x0a\x01\x0b\x02\x02\x02\0\0", 10));

    const VoxelModel model = read_ok(bytes);
    ASSERT_EQ(model.sections.size(), 1u);
    const std::vector<Bytes> expected{{0, 2, 10, 1, 11, 2, 2, 2, 0, 0}, {}};
    EXPECT_EQ(columns_of(model.sections[0]), expected);
    EXPECT_TRUE(model.sections[0].columns.spans_fill(4));
    EXPECT_FALSE(model.sections[0].columns.spans_fill(5));
}

// Drawing walks columns without checks only where they are whole spans of the section's height.
TEST(VoxelColumns, KnowWhetherEveryColumnIsWholeSpansOfOneHeight)
{
    const struct {
        const char* name;
        std::vector<Bytes> columns;
        std::optional<std::uint32_t> height; // nothing: any height; 255 + 1: none
    } cases[] = {
        {"no bytes", {{}, {}}, std::nullopt},
        {"whole spans of 4", {{}, {1, 2, 5, 0, 6, 0, 2, 1, 0, 0}, {4, 0, 0}}, 4},
        {"heights differ", {{0, 1, 5, 0, 1}, {0, 2, 5, 0, 6, 0, 2}}, 256},
        {"count not repeated", {{0, 1, 5, 0, 2}}, 256},
        {"span cut short", {{0, 1, 5, 0, 1}, {0, 2, 5, 0}}, 256},
        {"bytes after the last span", {{0, 1, 5, 0, 1, 0}}, 256},
    };
    for (const auto& c : cases) {
        VoxelColumns columns;
        for (const Bytes& column : c.columns)
            columns.push_back(column);
        for (std::uint32_t height = 0; height <= 5; ++height)
            EXPECT_EQ(columns.spans_fill(height), !c.height || *c.height == height) << c.name << ", height " << height;
    }
}

TEST(VxlReader, ReadsAFileWithoutSections)
{
    VxlFile file;
    file.palette = ramp_palette(17);
    file.remap_start = 3;
    file.remap_end = 200;
    const std::string bytes = file.bytes();
    ASSERT_EQ(bytes.size(), 802u);

    VoxelModel model = previous_model();
    ASSERT_FALSE(read_from_string(bytes, model).state & std::ios::failbit);
    EXPECT_TRUE(model.sections.empty());
    EXPECT_EQ(model.palette, file.palette);
    EXPECT_EQ(model.highlight_palette[0], highlight_of(file.palette[0]));
    EXPECT_EQ(model.highlight_palette[255], highlight_of(file.palette[255]));
    EXPECT_EQ(model.remap_start, 3);
    EXPECT_EQ(model.remap_end, 200);
}

TEST(VxlReader, SectionNamesStopAtTheFirstNulOrAfterSixteenBytes)
{
    VxlFile file;
    file.sections = {VxlSection::sized("ABCDEFGHIJKLMNOP", 1, 1, 1), VxlSection::sized(std::string("AB\0junk", 7), 1, 1, 1),
                     VxlSection::sized("", 1, 1, 1)};
    const VoxelModel model = read_ok(file.bytes());
    ASSERT_EQ(model.sections.size(), 3u);
    EXPECT_EQ(model.sections[0].name, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(model.sections[1].name, "AB");
    EXPECT_EQ(model.sections[2].name, "");
}

// Fields that are read and ignored, and columns that read no bytes: none of them matter.
TEST(VxlReader, AcceptsWhatItDoesNotUse)
{
    VxlFile file;
    file.header_unused_1 = 0xDEADBEEF;
    file.header_unused_2 = 77; // not the section count
    VxlSection flat = VxlSection::sized("flat", 2, 1, 0);
    flat.columns = {Bytes{}, Bytes{}}; // both start at 0 and, with height 0, hold nothing
    flat.header_unused_1 = 0xFFFFFFFF;
    flat.header_unused_2 = 12345;
    VxlSection odd_ends = VxlSection::sized("odd ends", 2, 2, 2);
    odd_ends.set_column(0, 0, {{0, {{1, 1}}}, {1, {}}});
    odd_ends.set_column(1, 1, {{0, {}}, {0, {}}, {2, {}}});
    odd_ends.end_table = std::vector<std::int32_t>{123456, -7, 0, 0x7FFFFFFF};
    file.sections = {flat, odd_ends};

    const VoxelModel model = read_ok(file.bytes());
    ASSERT_EQ(model.sections.size(), 2u);
    const std::vector<Bytes> no_bytes{{}, {}};
    EXPECT_EQ(columns_of(model.sections[0]), no_bytes);
    // The section header's unused fields are kept, to be written back as they were.
    EXPECT_EQ(model.sections[0].header_unused_1, 0xFFFFFFFFu);
    EXPECT_EQ(model.sections[0].header_unused_2, 12345u);
    EXPECT_EQ(model.sections[0].voxel_count(), 0u);
    const std::vector<Bytes> kept{{0, 1, 1, 1, 1, 1, 0, 0}, {}, {}, {0, 0, 0, 0, 0, 0, 2, 0, 0}};
    EXPECT_EQ(columns_of(model.sections[1]), kept);
}

TEST(VxlReader, ReadsFromTheStreamPositionAndStopsAtTheEndOfTheData)
{
    const VxlFile file = two_section_file();
    std::istringstream in("prefix" + file.bytes() + "NEXT");
    in.seekg(6);
    VoxelModel model;
    in >> model;
    ASSERT_FALSE(in.fail());
    EXPECT_EQ(model.sections.size(), 2u);
    std::string rest;
    in >> rest;
    EXPECT_EQ(rest, "NEXT");
}

TEST(VxlReader, ASuccessfulReadReplacesTheWholeModel)
{
    VoxelModel model = previous_model();
    ASSERT_FALSE(read_from_string(two_section_file().bytes(), model).state & std::ios::failbit);
    expect_same_model(model, read_ok(two_section_file().bytes()));
}

enum class Refusal { failed, failed_and_bad };

struct DamagedFile {
    const char* what;
    std::function<std::string()> bytes;
    Refusal refusal;
    std::string reason; // as ReadError::describe() gives it
};

std::string with(const std::function<void(VxlFile&)>& damage)
{
    VxlFile file = two_section_file();
    damage(file);
    return file.bytes();
}

std::string single_column(std::uint8_t height, Bytes spans)
{
    VxlFile file;
    VxlSection s = VxlSection::sized("column", 1, 1, height);
    s.columns = {std::move(spans)};
    file.sections = {s};
    return file.bytes();
}

// Where the two-section file's parts lie: the section headers end at 858; the turret's start
// table, end table and span data begin at 858, 882 and 906, the hull's at 947, 963 and 979;
// the tailers run from 992 to the end at 1,176. A single column's span data begin at 838.
const std::vector<DamagedFile>& damaged_files()
{
    static const std::vector<DamagedFile> cases{
        // Not a VXL file at all.
        {"file type followed by a character instead of NUL",
         [] { return with([](VxlFile& f) { f.file_type = "Voxel AnimationX"; }); }, Refusal::failed,
         R"(not a VXL file: the header says "Voxel AnimationX")"},
        {"another file type", [] { return with([](VxlFile& f) { f.file_type = "Voxel animation"; }); },
         Refusal::failed, R"(not a VXL file: the header says "Voxel animation")"},
        {"a zip archive", [] { return std::string("PK\x03\x04\x14\0\0\0\x08\0", 10) + std::string(900, '\0'); },
         Refusal::failed, R"(not a VXL file: the header says "PK\x03\x04\x14")"},
        {"a file of zeros", [] { return std::string(900, '\0'); }, Refusal::failed,
         R"(not a VXL file: it does not start with "Voxel Animation")"},

        // Counts and numbers that contradict the file.
        {"first section numbered 1", [] { return with([](VxlFile& f) { f.sections[0].number = 1; }); },
         Refusal::failed, R"(section 0 "turret": its header gives it the number 1 (byte 818))"},
        {"second section numbered 0", [] { return with([](VxlFile& f) { f.sections[1].number = 0; }); },
         Refusal::failed, R"(section 1 "hull": its header gives it the number 0 (byte 846))"},
        {"more sections claimed than written", [] { return with([](VxlFile& f) { f.section_count = 3; }); },
         Refusal::failed, R"(section 2 "": its header gives it the number 22 (byte 874))"},
        {"two billion sections", [] { return with([](VxlFile& f) { f.section_count = 2'000'000'000; }); },
         Refusal::failed, R"(section 2 "": its header gives it the number 22 (byte 874))"},

        // Parts that do not lie where the file's own offsets put them.
        {"start table offset 4 bytes late",
         [] { return with([](VxlFile& f) { f.sections[0].faults.start_table_offset = 4; }); }, Refusal::failed_and_bad,
         R"(section 0 "turret": its tailer places the span start table at byte 862 (offset 4 from the body), )"
         "but the section headers end at byte 858"},
        {"end table offset 1 byte late",
         [] { return with([](VxlFile& f) { f.sections[0].faults.end_table_offset = 1; }); }, Refusal::failed_and_bad,
         R"(section 0 "turret": its tailer places the span end table at byte 883 (offset 25 from the body), )"
         "but its span start table ends at byte 882"},
        {"span data offset 1 byte early",
         [] { return with([](VxlFile& f) { f.sections[0].faults.data_offset = -1; }); }, Refusal::failed_and_bad,
         R"(section 0 "turret": its tailer places the span data at byte 905 (offset 47 from the body), )"
         "but its span end table ends at byte 906"},
        {"second section's start table 4 bytes early",
         [] { return with([](VxlFile& f) { f.sections[1].faults.start_table_offset = -4; }); }, Refusal::failed_and_bad,
         R"(section 1 "hull": its tailer places the span start table at byte 943 (offset 85 from the body), )"
         "but the span data of section 0 end at byte 947"},
        {"first column starting at 1",
         [] { return with([](VxlFile& f) { f.sections[0].faults.start_entries = {{0, 1}}; }); }, Refusal::failed_and_bad,
         R"(section 0 "turret": the start table places column (0, 0) at byte 907 (offset 1 into the span data), )"
         "but the span data begin at byte 906"},
        {"column starting one byte past the end of the one before",
         [] { return with([](VxlFile& f) { f.sections[0].faults.start_entries = {{2, 1}}; }); }, Refusal::failed_and_bad,
         R"(section 0 "turret": the start table places column (2, 0) at byte 917 (offset 11 into the span data), )"
         "but column (0, 0) before it ends at byte 916"},
        {"column starting one byte before the end of the one before",
         [] { return with([](VxlFile& f) { f.sections[1].faults.start_entries = {{2, -1}}; }); }, Refusal::failed_and_bad,
         R"(section 1 "hull": the start table places column (0, 1) at byte 983 (offset 4 into the span data), )"
         "but column (1, 0) before it ends at byte 984"},

        // Spans that break the encoding.
        {"skip 3 and count 2 in a column of height 4",
         [] { return single_column(4, encode_spans({{3, {{1, 1}, {2, 2}}}})); }, Refusal::failed,
         R"(section 0 "column": column (0, 0): a span skips 3 cells and holds 2 voxels, but only 4 of its 4 cells )"
         "are left (byte 838)"},
        {"spans running past the height after a good one",
         [] { return single_column(4, encode_spans({{0, {{1, 1}, {2, 2}}}, {1, {{3, 3}, {4, 4}}}})); }, Refusal::failed,
         R"(section 0 "column": column (0, 0): a span skips 1 cell and holds 2 voxels, but only 2 of its 4 cells )"
         "are left (byte 845)"},
        {"skip alone beyond the height", [] { return single_column(4, encode_spans({{5, {}}})); }, Refusal::failed,
         R"(section 0 "column": column (0, 0): a span skips 5 cells and holds 0 voxels, but only 4 of its 4 cells )"
         "are left (byte 838)"},
        {"repeated count larger than the count", [] { return single_column(4, Bytes{0, 1, 9, 9, 2, 3, 0, 0}); },
         Refusal::failed,
         R"(section 0 "column": column (0, 0): a span holds 1 voxel, but the count repeated after its voxels is 2 )"
         "(byte 842)"},
        // Taken at its word, the repeated count would make the downward walk start its span in the middle.
        {"repeated count smaller than the count", [] { return single_column(4, Bytes{0, 2, 9, 9, 8, 8, 1, 2, 0, 0}); },
         Refusal::failed,
         R"(section 0 "column": column (0, 0): a span holds 2 voxels, but the count repeated after its voxels is 1 )"
         "(byte 844)"},

        // Files that end too soon.
        {"empty file", [] { return std::string(); }, Refusal::failed, "the file is empty"},
        {"body size 1 byte long",
         [] { return with([](VxlFile& f) { f.body_size = f.layout().tailers - f.layout().body_start + 1; }); },
         Refusal::failed, R"(section 1 "hull": the file ends after 1,176 of 1,177 bytes, in its tailer)"},
        {"body size of 4 GiB", [] { return with([](VxlFile& f) { f.body_size = 0xFFFFFFFF; }); }, Refusal::failed,
         R"(section 0 "turret": the file ends after 1,176 of 4,294,968,337 bytes, in its tailer)"},
        {"a 255 x 255 section whose tables are missing",
         [] {
             std::string bytes = with([](VxlFile& f) { f.sections.resize(1); });
             bytes[bytes.size() - 92 + vxl_layout::tailer::x_size] = '\xff';
             bytes[bytes.size() - 92 + vxl_layout::tailer::y_size] = '\xff';
             return bytes;
         },
         Refusal::failed, R"(section 0 "turret": the file ends after 1,011 bytes, in its span start table)"},
    };
    return cases;
}

void expect_refused(const DamagedFile& c, const Outcome& outcome, const VoxelModel& model, const VoxelModel& before)
{
    EXPECT_TRUE(outcome.state & std::ios::failbit);
    EXPECT_EQ(static_cast<bool>(outcome.state & std::ios::badbit), c.refusal == Refusal::failed_and_bad)
        << "a layout error, and only that, also sets bad";
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->describe(), c.reason);
    expect_same_model(model, before);
}

TEST(VxlReader, RefusesDamagedFilesAndKeepsTheModel)
{
    const VoxelModel before = previous_model();
    for (const DamagedFile& c : damaged_files()) {
        SCOPED_TRACE(c.what);
        const std::string bytes = c.bytes();
        VoxelModel from_string = before;
        EXPECT_NO_THROW(expect_refused(c, read_from_string(bytes, from_string), from_string, before));
        VoxelModel from_file = before;
        EXPECT_NO_THROW(expect_refused(c, read_from_file(bytes, from_file), from_file, before));
    }
}

// A body size 1 byte short shifts every tailer by a byte: what the reader then finds depends on
// the bytes, but it is a refusal that names the first section.
TEST(VxlReader, RefusesAShiftedTailer)
{
    VxlFile file = two_section_file();
    file.body_size = static_cast<std::uint32_t>(file.layout().tailers - file.layout().body_start - 1);
    const VoxelModel before = previous_model();
    VoxelModel model = before;
    const Outcome outcome = read_from_string(file.bytes(), model);
    EXPECT_TRUE(outcome.state & std::ios::failbit);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->section, 0u);
    expect_same_model(model, before);
}

TEST(VxlReader, RefusesTheFileCutAtAnyByte)
{
    const std::string whole = two_section_file().bytes();
    const VoxelModel before = previous_model();
    for (std::size_t size = 0; size < whole.size(); ++size) {
        VoxelModel model = before;
        const Outcome outcome = read_from_string(whole.substr(0, size), model);
        SCOPED_TRACE("cut to " + std::to_string(size) + " of " + std::to_string(whole.size()) + " bytes");
        ASSERT_TRUE(outcome.state & std::ios::failbit);
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->kind, ReadError::Kind::cut_short);
        const std::string size_text = read_error_text::grouped(static_cast<std::int64_t>(size));
        const std::string says = size == 0     ? "the file is empty"
                                 : size < 802 ? "the file ends after " + size_text + (size == 1 ? " byte" : " bytes") +
                                                    ", in the 802-byte header"
                                              : "the file ends after " + size_text + " of 1,176 bytes, in ";
        EXPECT_EQ(outcome.error->message.substr(0, says.size()), says);
        EXPECT_EQ(outcome.error->offset, static_cast<std::int64_t>(size));
        expect_same_model(model, before);
        if (HasFailure())
            return; // one cut is enough to show the fault
    }
}

TEST(VxlReader, RefusesCutFilesReadFromDisk)
{
    const std::string whole = two_section_file().bytes();
    const VxlLayout where = two_section_file().layout();
    const VoxelModel before = previous_model();
    for (std::size_t size : {std::size_t{16}, std::size_t{801}, where.body_start, where.sections[1].data + 1,
                             where.tailers, where.end - 1}) {
        VoxelModel model = before;
        const Outcome outcome = read_from_file(whole.substr(0, size), model);
        EXPECT_TRUE(outcome.state & std::ios::failbit) << "cut to " << size;
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->kind, ReadError::Kind::cut_short);
        expect_same_model(model, before);
    }
}

// Many columns without voxels cost four bytes each, where the file spends eight on them.
TEST(VxlReader, ASectionHoldsNoMoreMemoryThanItsFile)
{
    VxlFile sparse;
    for (int k = 0; k < 2; ++k) {
        VxlSection s = VxlSection::sized("sparse", 255, 255, 255);
        for (std::size_t d = 0; d < 255; d += 5)
            s.set_column(d, d, {{static_cast<std::uint8_t>(d), {{1, 2}, {3, 4}}}, {static_cast<std::uint8_t>(253 - d), {}}});
        sparse.sections.push_back(s);
    }
    VxlFile dense;
    VxlSection full = VxlSection::sized("full", 40, 30, 60);
    for (std::size_t y = 0; y < 30; ++y)
        for (std::size_t x = 0; x < 40; ++x)
            full.set_column(x, y, {{0, std::vector<Voxel>(60, Voxel{7, 7})}});
    dense.sections = {full};

    for (const VxlFile* file : {&sparse, &dense}) {
        const std::string bytes = file->bytes();
        const VoxelModel model = read_ok(bytes);
        std::size_t memory = 0;
        for (const VoxelSection& s : model.sections)
            memory += s.columns.memory_bytes();
        EXPECT_LE(memory, bytes.size()) << "a file of " << bytes.size() << " bytes";
    }
}

} // namespace
