#include "tests/support/vxl_writer.h"

#include <bit>

namespace test_support {

namespace {

void append_u32(std::string& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFFu));
}

void append_i32(std::string& out, std::int32_t value) { append_u32(out, static_cast<std::uint32_t>(value)); }

void append_float(std::string& out, float value) { append_u32(out, std::bit_cast<std::uint32_t>(value)); }

void append_field16(std::string& out, const std::string& text)
{
    std::string field = text.substr(0, 16);
    field.resize(16, '\0');
    out += field;
}

void append_vector(std::string& out, const Vector3& v)
{
    append_float(out, v.x);
    append_float(out, v.y);
    append_float(out, v.z);
}

// The column bytes as written: empty columns have none.
const Bytes* column_bytes(const VxlSection& section, std::size_t j)
{
    if (j >= section.columns.size() || !section.columns[j])
        return nullptr;
    return &*section.columns[j];
}

std::int32_t fault_for_column(const LayoutFaults& faults, std::size_t j)
{
    std::int32_t shift = 0;
    for (const auto& [column, by] : faults.start_entries)
        if (column == j)
            shift += by;
    return shift;
}

} // namespace

Bytes encode_spans(const std::vector<Span>& spans)
{
    Bytes out;
    for (const Span& span : spans) {
        const auto count = static_cast<std::uint8_t>(span.voxels.size());
        out.push_back(span.skip);
        out.push_back(count);
        for (const Voxel& v : span.voxels) {
            out.push_back(v.colour);
            out.push_back(v.normal);
        }
        out.push_back(count);
    }
    return out;
}

Bytes encode_cells(const std::vector<std::optional<Voxel>>& cells)
{
    std::vector<Span> spans;
    std::size_t z = 0;
    while (z < cells.size()) {
        Span span;
        while (z < cells.size() && !cells[z]) {
            ++span.skip;
            ++z;
        }
        while (z < cells.size() && cells[z])
            span.voxels.push_back(*cells[z++]);
        spans.push_back(std::move(span));
    }
    return encode_spans(spans);
}

VxlSection VxlSection::sized(std::string name, std::uint8_t x, std::uint8_t y, std::uint8_t z)
{
    VxlSection s;
    s.name = std::move(name);
    s.x_size = x;
    s.y_size = y;
    s.z_size = z;
    s.max_bounds = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    s.columns.resize(s.column_count());
    return s;
}

std::optional<Bytes>& VxlSection::column(std::size_t x, std::size_t y)
{
    const std::size_t j = x + y * x_size;
    if (columns.size() <= j)
        columns.resize(j + 1);
    return columns[j];
}

void VxlSection::set_column(std::size_t x, std::size_t y, const std::vector<Span>& spans)
{
    column(x, y) = encode_spans(spans);
}

VxlLayout VxlFile::layout() const
{
    VxlLayout layout;
    layout.body_start = header_size + section_header_size * sections.size();
    std::size_t at = layout.body_start;
    for (const VxlSection& s : sections) {
        const std::size_t n = s.column_count();
        VxlLayout::SectionBody body{at, at + 4 * n, at + 8 * n, at + 8 * n};
        for (std::size_t j = 0; j < n; ++j)
            if (const Bytes* b = column_bytes(s, j))
                body.end += b->size();
        layout.sections.push_back(body);
        at = body.end;
    }
    layout.tailers = at;
    layout.end = at + tailer_size * sections.size();
    return layout;
}

std::string VxlFile::bytes() const
{
    const VxlLayout where = layout();
    const auto body_start = static_cast<std::int64_t>(where.body_start);
    const auto true_section_count = static_cast<std::uint32_t>(sections.size());

    std::string out;
    out.reserve(where.end + after_end.size());
    append_field16(out, file_type);
    append_u32(out, header_unused_1);
    append_u32(out, section_count.value_or(true_section_count));
    append_u32(out, header_unused_2.value_or(section_count.value_or(true_section_count)));
    append_u32(out, body_size.value_or(static_cast<std::uint32_t>(where.tailers - where.body_start)));
    out.push_back(static_cast<char>(remap_start));
    out.push_back(static_cast<char>(remap_end));
    for (const Rgb& c : palette.entries) {
        out.push_back(static_cast<char>(c.red));
        out.push_back(static_cast<char>(c.green));
        out.push_back(static_cast<char>(c.blue));
    }

    for (std::size_t i = 0; i < sections.size(); ++i) {
        const VxlSection& s = sections[i];
        append_field16(out, s.name);
        append_u32(out, s.number.value_or(static_cast<std::uint32_t>(i)));
        append_u32(out, s.header_unused_1);
        append_u32(out, s.header_unused_2);
    }

    for (const VxlSection& s : sections) {
        const std::size_t n = s.column_count();
        std::vector<std::int32_t> starts(n, -1);
        std::vector<std::int32_t> ends(n, -1);
        std::int32_t offset = 0;
        for (std::size_t j = 0; j < n; ++j) {
            if (const Bytes* b = column_bytes(s, j)) {
                starts[j] = offset + fault_for_column(s.faults, j);
                offset += static_cast<std::int32_t>(b->size());
                ends[j] = offset - 1;
            }
        }
        if (s.end_table)
            for (std::size_t j = 0; j < n; ++j)
                ends[j] = j < s.end_table->size() ? (*s.end_table)[j] : 0;
        for (std::int32_t v : starts)
            append_i32(out, v);
        for (std::int32_t v : ends)
            append_i32(out, v);
        for (std::size_t j = 0; j < n; ++j)
            if (const Bytes* b = column_bytes(s, j))
                out.append(b->begin(), b->end());
    }

    for (std::size_t i = 0; i < sections.size(); ++i) {
        const VxlSection& s = sections[i];
        const VxlLayout::SectionBody& body = where.sections[i];
        append_i32(out, static_cast<std::int32_t>(static_cast<std::int64_t>(body.start_table) - body_start) +
                            s.faults.start_table_offset);
        append_i32(out, static_cast<std::int32_t>(static_cast<std::int64_t>(body.end_table) - body_start) +
                            s.faults.end_table_offset);
        append_i32(out, static_cast<std::int32_t>(static_cast<std::int64_t>(body.data) - body_start) +
                            s.faults.data_offset);
        append_float(out, s.scale);
        for (float e : s.transform.elements)
            append_float(out, e);
        append_vector(out, s.min_bounds);
        append_vector(out, s.max_bounds);
        out.push_back(static_cast<char>(s.x_size));
        out.push_back(static_cast<char>(s.y_size));
        out.push_back(static_cast<char>(s.z_size));
        out.push_back(static_cast<char>(s.normals_mode));
    }
    out.append(after_end.begin(), after_end.end());
    return out;
}

Palette ramp_palette(std::uint8_t seed)
{
    Palette p;
    for (std::size_t i = 0; i < p.entries.size(); ++i) {
        const auto v = static_cast<std::uint8_t>(i + seed);
        p.entries[i] = {v, static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(v * 7 + 64)};
    }
    return p;
}

void put_u32(std::string& bytes, std::size_t offset, std::uint32_t value)
{
    for (std::size_t k = 0; k < 4; ++k)
        bytes.at(offset + k) = static_cast<char>((value >> (8 * k)) & 0xFFu);
}

} // namespace test_support
