// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "model/vxl_writer.h"

#include "model/binary_io.h"
#include "model/file_layout.h"
#include "model/read_error.h"
#include "model/section_name_rule.h"
#include "model/voxel_model.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <ostream>
#include <stdexcept>

namespace {

namespace layout = vxl_layout;
using binary_io::store;

// The body bytes of a section: both tables, then its span data.
std::uint64_t body_bytes(const VoxelSection& section)
{
    return 2 * layout::table_entry_size * std::uint64_t{section.columns.size()} + section.columns.bytes().size();
}

std::string section_named(std::size_t index, const VoxelSection& section)
{
    return "section " + std::to_string(index) + " " + read_error_text::quoted(section.name) + ": ";
}

void write_text_field(unsigned char* field, std::size_t size, const std::string& text)
{
    std::memcpy(field, text.data(), std::min(size, text.size()));
}

void write_tables(unsigned char* at, const VoxelColumns& columns)
{
    const std::size_t n = columns.size();
    const std::uint8_t* data = columns.bytes().data();
    unsigned char* ends = at + layout::table_entry_size * n;
    for (std::size_t j = 0; j < n; ++j) {
        const VoxelColumn column = columns[j];
        std::int32_t start = layout::empty_column;
        std::int32_t end = layout::empty_column;
        if (!column.empty()) {
            start = static_cast<std::int32_t>(column.data() - data);
            end = start + static_cast<std::int32_t>(column.size()) - 1; // the column's last byte
        }
        store(at + layout::table_entry_size * j, start);
        store(ends + layout::table_entry_size * j, end);
    }
}

void write_tailer(unsigned char* t, const VoxelSection& section, std::int32_t start_table)
{
    namespace tailer = layout::tailer;
    const auto table_size = static_cast<std::int32_t>(layout::table_entry_size * section.columns.size());
    store(t + tailer::span_start_table, start_table);
    store(t + tailer::span_end_table, start_table + table_size);
    store(t + tailer::span_data, start_table + 2 * table_size);
    store(t + tailer::scale, section.scale);
    std::memcpy(t + tailer::transform, section.transform.elements.data(), sizeof section.transform.elements);
    const auto vector_at = [t](std::size_t at, const Vector3& v) {
        store(t + at, v.x);
        store(t + at + 4, v.y);
        store(t + at + 8, v.z);
    };
    vector_at(tailer::min_bounds, section.min_bounds);
    vector_at(tailer::max_bounds, section.max_bounds);
    t[tailer::x_size] = section.x_size;
    t[tailer::y_size] = section.y_size;
    t[tailer::z_size] = section.z_size;
    t[tailer::normals_mode] = section.normals_mode;
}

} // namespace

std::optional<std::string> why_not_writable(const VoxelModel& model)
{
    // Every offset from the body's start is a signed 32-bit number.
    constexpr auto most_offset = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    std::uint64_t body = 0;
    for (std::size_t i = 0; i < model.sections.size(); ++i) {
        const VoxelSection& section = model.sections[i];
        if (const SectionNameProblem problem = check_section_name(section.name); problem != SectionNameProblem::none)
            return section_named(i, section) + "the name " + std::string(describe(problem));
        const std::size_t n = std::size_t{section.x_size} * section.y_size;
        if (section.columns.size() != n)
            return section_named(i, section) + "it holds " + std::to_string(section.columns.size()) +
                   " columns, but its sizes " + std::to_string(section.x_size) + " by " +
                   std::to_string(section.y_size) + " make " + std::to_string(n);
        if (!section.columns.spans_fill(section.z_size))
            return section_named(i, section) + "a column's spans do not fill its " +
                   std::to_string(section.z_size) + " cells exactly";
        if (body + body_bytes(section) > most_offset + 1)
            return section_named(i, section) + "the body would run past the 2 GiB its offsets can reach";
        body += body_bytes(section);
    }
    return std::nullopt;
}

VxlFilePieces::VxlFilePieces(const VoxelModel& model)
{
    if (const std::optional<std::string> reason = why_not_writable(model))
        throw std::invalid_argument("cannot write the VXL file: " + *reason);
    const std::size_t section_count = model.sections.size();
    std::size_t body_size = 0;
    std::size_t tables_size = 0;
    for (const VoxelSection& section : model.sections) {
        body_size += static_cast<std::size_t>(body_bytes(section));
        tables_size += 2 * layout::table_entry_size * section.columns.size();
    }
    const std::size_t body_start = layout::header::size + layout::section_header::size * section_count;
    // What is made here, in the file's order but for the span data: the header and the section
    // headers, every section's two tables, then the tailers.
    made_.resize(body_start + tables_size + layout::tailer::size * section_count);
    unsigned char* const out = made_.data();
    const auto piece = [this](const unsigned char* from, std::size_t size) {
        if (size != 0)
            pieces_.emplace_back(reinterpret_cast<const char*>(from), size);
    };

    {
        namespace header = layout::header;
        std::memcpy(out + header::file_type, layout::file_type, sizeof layout::file_type);
        store(out + header::unused_1, header::palette_count);
        store(out + header::section_count, static_cast<std::uint32_t>(section_count));
        store(out + header::unused_2, static_cast<std::uint32_t>(section_count));
        store(out + header::body_size, static_cast<std::uint32_t>(body_size));
        out[header::remap_start] = model.remap_start;
        out[header::remap_end] = model.remap_end;
        const auto palette = model.palette.to_bytes();
        std::memcpy(out + header::palette, palette.data(), palette.size());
    }
    piece(out, body_start);

    unsigned char* const tailers = out + body_start + tables_size;
    unsigned char* tables = out + body_start;
    std::size_t at = body_start; // in the file
    for (std::size_t i = 0; i < section_count; ++i) {
        namespace section_header = layout::section_header;
        const VoxelSection& section = model.sections[i];
        unsigned char* h = out + layout::header::size + section_header::size * i;
        write_text_field(h + section_header::name, section_header::name_size, section.name);
        store(h + section_header::number, static_cast<std::uint32_t>(i));
        store(h + section_header::unused_1, section.header_unused_1);
        store(h + section_header::unused_2, section.header_unused_2);

        write_tailer(tailers + layout::tailer::size * i, section, static_cast<std::int32_t>(at - body_start));
        write_tables(tables, section.columns);
        const std::size_t table_bytes = 2 * layout::table_entry_size * section.columns.size();
        piece(tables, table_bytes);
        tables += table_bytes;
        const auto spans = section.columns.bytes();
        piece(spans.data(), spans.size());
        at += table_bytes + spans.size();
    }
    piece(tailers, layout::tailer::size * section_count);
    size_ = at + layout::tailer::size * section_count;
}

std::vector<std::uint8_t> vxl_file_bytes(const VoxelModel& model)
{
    const VxlFilePieces pieces(model);
    std::vector<std::uint8_t> file(pieces.size());
    unsigned char* to = file.data();
    for (const std::string_view piece : pieces.pieces())
        to = std::copy(piece.begin(), piece.end(), to);
    return file;
}

void write_voxel_model(std::ostream& out, const VoxelModel& model)
{
    const std::vector<std::uint8_t> file = vxl_file_bytes(model);
    binary_io::write_bytes(out, file.data(), file.size());
}
