// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

// Feeds arbitrary bytes to the VXL reader. A read either succeeds with a model that every user
// of it can walk safely (columns for every cell, spans that add up to each column's height, a
// highlight palette derived from the palette) and that holds no more memory than the file, or
// fails with a reason inside the file and leaves the model that was there untouched. Every model
// read writes back: the file written reads as the same model, and writes again byte for byte.
#include "fuzz/fuzz_check.h"
#include "model/voxel_model.h"
#include "model/vxl_writer.h"
#include "tests/support/vxl_writer.h"

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

namespace {

VoxelModel make_previous()
{
    test_support::VxlFile file;
    file.palette = test_support::ramp_palette(5);
    file.remap_start = 3;
    file.remap_end = 9;
    auto section = test_support::VxlSection::sized("previous", 2, 1, 3);
    section.set_column(0, 0, {{1, {{7, 1}, {8, 2}}}});
    file.sections = {section};
    std::istringstream in(file.bytes());
    VoxelModel model;
    in >> model;
    FUZZ_CHECK(!in.fail());
    model.set_house_colour(2);
    return model;
}

// Spans that walk cleanly both ways and cover exactly the column's height; or no bytes at all.
bool well_formed(VoxelColumn s, std::size_t height)
{
    if (s.empty())
        return true;
    std::size_t cells = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        if (i + 2 > s.size())
            return false;
        const std::size_t count = s[i + 1];
        const std::size_t end = i + 2 + 2 * count;
        if (end >= s.size() || s[end] != count)
            return false;
        cells += s[i] + count;
        i = end + 1;
    }
    return cells == height;
}

std::uint32_t u32_at(const std::uint8_t* data, std::size_t offset)
{
    std::uint32_t value;
    std::memcpy(&value, data + offset, sizeof value);
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const VoxelModel previous = make_previous();

    VoxelModel model = previous;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const std::optional<ReadError> error = read_voxel_model(in, model);

    FUZZ_CHECK(error.has_value() == in.fail());
    if (in.fail() || in.bad()) {
        FUZZ_CHECK(same_contents(model, previous));
        FUZZ_CHECK(error && error->offset >= 0 && static_cast<std::uint64_t>(error->offset) <= size);
        FUZZ_CHECK(!error->describe().empty());
        return 0;
    }
    FUZZ_CHECK(size >= 802);
    const std::uint64_t sections = u32_at(data, 20);
    const std::uint64_t body = u32_at(data, 28);
    FUZZ_CHECK(model.sections.size() == sections);
    FUZZ_CHECK(802 + 28 * sections + body + 92 * sections <= size);
    FUZZ_CHECK(model.remap_start == data[32] && model.remap_end == data[33]);
    for (std::size_t k = 0; k < 256; ++k) {
        FUZZ_CHECK(model.palette[k] == (Rgb{data[34 + 3 * k], data[35 + 3 * k], data[36 + 3 * k]}));
        FUZZ_CHECK(model.highlight_palette[k] == highlight_of(model.palette[k]));
    }
    std::size_t memory = 0;
    for (const VoxelSection& section : model.sections) {
        FUZZ_CHECK(section.name.size() <= 16 && section.name.find('\0') == std::string::npos);
        const std::size_t columns = std::size_t{section.x_size} * section.y_size;
        FUZZ_CHECK(section.columns.size() == columns);
        for (const VoxelColumn column : section.columns)
            FUZZ_CHECK(well_formed(column, section.z_size));
        memory += section.columns.memory_bytes();
    }
    FUZZ_CHECK(memory <= size);

    FUZZ_CHECK(!why_not_writable(model));
    const std::vector<std::uint8_t> written = vxl_file_bytes(model);
    FUZZ_CHECK(written.size() <= size);
    VoxelModel again = previous;
    std::istringstream written_in(std::string(written.begin(), written.end()));
    FUZZ_CHECK(!read_voxel_model(written_in, again));
    FUZZ_CHECK(same_contents(again, model));
    FUZZ_CHECK(vxl_file_bytes(again) == written);
    return 0;
}
