// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "model/file_layout.h"
#include "model/matrix34.h"
#include "model/palette.h"
#include "model/read_error.h"
#include "model/uninitialised_allocator.h"
#include "model/vector3.h"

#include <cstdint>
#include <iosfwd>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

class DrawSurface;
class VoxelAnimation;

// One column's span bytes: spans of (skip, count, count x (colour, normal), count) from z = 0
// upwards, a view into its section's buffer. A column without voxels may hold no bytes at all.
using VoxelColumn = std::span<const std::uint8_t>;

// Every column of a section in one buffer, as the file lays them out: the span bytes of the
// columns back to back in column order, and a table of where each one starts. Column j is the
// bytes from its start to the next column's start, so a column that the file marks empty (start
// offset -1) is an empty range, and costs four bytes of table.
class VoxelColumns {
public:
    class const_iterator;
    using value_type = VoxelColumn;

    VoxelColumns() = default;

    std::size_t size() const { return starts_.empty() ? 0 : starts_.size() - 1; }
    bool empty() const { return size() == 0; }
    VoxelColumn operator[](std::size_t j) const
    {
        return {bytes_.data() + starts_[j], bytes_.data() + starts_[j + 1]};
    }
    // The span bytes of every column, back to back.
    std::span<const std::uint8_t> bytes() const { return bytes_; }
    // Adds a column after the last one (sections built by hand; a reader builds all at once).
    // To change a section's voxels as cells, see VoxelGrid (model/voxel_grid.h).
    void push_back(VoxelColumn spans);
    // Calls f(column, z, colour, normal) for every voxel: columns in order, each from the bottom
    // up, the order in which with_normals() takes its normals. A column's bytes that are not
    // whole spans (no reader lets them in) end that column's walk.
    template <typename F>
    void for_each_voxel(F&& f) const;
    // Calls f(column, z, count, voxels) for every span of voxels in the same order: `count`
    // voxels from z up, `voxels` their (colour, normal) byte pairs; bytes that are not whole
    // spans end their column's walk, as above.
    template <typename F>
    void for_each_span(F&& f) const;
    // The same columns with every voxel's normal replaced, in the order of for_each_voxel():
    // every byte but the normals stays, so the file keeps its layout. Throws
    // std::invalid_argument when `normals` does not hold one entry per voxel.
    VoxelColumns with_normals(std::span<const std::uint8_t> normals) const;
    // What the two buffers hold: their capacities in bytes.
    std::size_t memory_bytes() const;
    // Whether every column's bytes are whole spans whose cells add up to `height` (columns
    // without bytes aside), as a reader checks them: then walking the spans needs no checks.
    bool spans_fill(std::uint32_t height) const
    {
        return filled_height_ == any_height || filled_height_ == static_cast<std::int32_t>(height);
    }

    const_iterator begin() const;
    const_iterator end() const;

    friend bool operator==(const VoxelColumns& a, const VoxelColumns& b)
    {
        return a.bytes_ == b.bytes_ && a.starts_ == b.starts_;
    }

private:
    friend class VxlReader; // hands over the buffers it has filled and checked

    using Bytes = std::vector<std::uint8_t, UninitialisedAllocator<std::uint8_t>>;
    using Starts = std::vector<std::uint32_t, UninitialisedAllocator<std::uint32_t>>;

    // `starts`: one entry per column and one for the end, from 0 up to bytes.size(), never going
    // down; every column with bytes checked to hold whole spans of `height` cells.
    VoxelColumns(Bytes bytes, Starts starts, std::uint32_t height)
        : bytes_(std::move(bytes)), starts_(std::move(starts)), filled_height_(static_cast<std::int32_t>(height))
    {
    }

    static constexpr std::int32_t any_height = -1; // no column has bytes
    static constexpr std::int32_t no_height = -2;  // some column's spans are not whole or differ in height

    Bytes bytes_;
    Starts starts_; // empty, or size() + 1 entries
    std::int32_t filled_height_ = any_height;
};

class VoxelColumns::const_iterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = VoxelColumn;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = VoxelColumn;

    const_iterator() = default;
    VoxelColumn operator*() const { return (*columns_)[index_]; }
    const_iterator& operator++()
    {
        ++index_;
        return *this;
    }
    const_iterator operator++(int)
    {
        const_iterator before = *this;
        ++index_;
        return before;
    }
    friend bool operator==(const const_iterator&, const const_iterator&) = default;

private:
    friend class VoxelColumns;
    const_iterator(const VoxelColumns* columns, std::size_t index) : columns_(columns), index_(index) {}

    const VoxelColumns* columns_ = nullptr;
    std::size_t index_ = 0;
};

inline VoxelColumns::const_iterator VoxelColumns::begin() const { return {this, 0}; }
inline VoxelColumns::const_iterator VoxelColumns::end() const { return {this, size()}; }

template <typename F>
void VoxelColumns::for_each_span(F&& f) const
{
    for (std::size_t j = 0; j < size(); ++j) {
        const VoxelColumn column = (*this)[j];
        std::uint32_t z = 0;
        for (std::size_t i = 0; i + 1 < column.size(); i += 3u + 2u * column[i + 1]) {
            z += column[i];
            const std::uint32_t count = column[i + 1];
            if (i + 2 + 2 * count >= column.size())
                break; // not whole spans: the rest of the column is passed over
            if (count > 0)
                f(j, z, count, column.data() + i + 2);
            z += count;
        }
    }
}

template <typename F>
void VoxelColumns::for_each_voxel(F&& f) const
{
    for_each_span([&f](std::size_t j, std::uint32_t z, std::uint32_t count, const std::uint8_t* voxels) {
        for (std::uint32_t k = 0; k < count; ++k)
            f(j, z + k, voxels[2 * k], voxels[2 * k + 1]);
    });
}

class VoxelSection {
public:
    VoxelSection() = default;
    VoxelSection(const VoxelSection&) = default;
    VoxelSection& operator=(const VoxelSection&) = default;
    VoxelSection(VoxelSection&&) = default;
    VoxelSection& operator=(VoxelSection&&) = default;
    virtual ~VoxelSection() = default;

    std::string name;
    float scale = 1.0f / 12.0f;
    Matrix34 transform = Matrix34::identity();
    Vector3 min_bounds;
    Vector3 max_bounds;
    std::uint8_t x_size = 0;
    std::uint8_t y_size = 0;
    std::uint8_t z_size = 0;
    std::uint8_t normals_mode = 2;
    VoxelColumns columns; // column (x, y) at x + y * x_size, each z_size cells high
    // The section header's two fields that nothing reads, kept so that a file is written back as it was.
    std::uint32_t header_unused_1 = vxl_layout::section_header::usual_unused_1;
    std::uint32_t header_unused_2 = vxl_layout::section_header::usual_unused_2;

    std::size_t voxel_count() const;

    // Draws every voxel as a 2 by 2 logical square, back to front for this matrix.
    void draw(DrawSurface& surface, const Palette& palette, const Matrix34& matrix) const;
    // Whether a voxel's 2 by 2 square, placed as draw() places it, covers logical (x, y).
    bool hit(std::int32_t x, std::int32_t y, const Matrix34& matrix) const;
};

// One VXL model: sections in file order and one palette with its highlight and house-colour range.
class VoxelModel {
public:
    VoxelModel();
    VoxelModel(const VoxelModel&) = default;
    VoxelModel& operator=(const VoxelModel&) = default;
    VoxelModel(VoxelModel&&) = default;
    VoxelModel& operator=(VoxelModel&&) = default;
    virtual ~VoxelModel() = default;

    std::vector<VoxelSection> sections;
    Palette palette;
    Palette highlight_palette;
    std::uint8_t remap_start = 16;
    std::uint8_t remap_end = 31;

    void set_palette(const Palette& source);
    // Rewrites the house-colour range of both palettes with ramp `index` of house_colour_table.
    void set_house_colour(int index);

    // Plain form: every section in the ordinary palette.
    void draw_frame(std::uint32_t frame, DrawSurface& surface, const VoxelAnimation& animation,
                    const Matrix34& view) const;
    // Flag form: hidden sections left out, selected ones in the highlight palette.
    void draw_frame(std::uint32_t frame, DrawSurface& surface, const VoxelAnimation& animation,
                    const Matrix34& view, std::span<const std::uint8_t> selected,
                    std::span<const std::uint8_t> hidden) const;
    // The front-most visible section with a voxel over logical (x, y), or -1.
    std::int32_t pick_section(std::uint32_t frame, const VoxelAnimation& animation, const Matrix34& view,
                              std::span<const std::uint8_t> hidden, std::int32_t x, std::int32_t y) const;
};

// Whether two models hold the same: every field of the header, the palettes and each section,
// floats compared by their bits (so a NaN read equals itself), columns byte for byte.
bool same_contents(const VoxelSection& a, const VoxelSection& b);
bool same_contents(const VoxelModel& a, const VoxelModel& b);

// Reads a VXL file at the stream's position. On any failure the stream is failed (a layout
// that differs from the file's own offsets also bad), the model is unchanged and the reason is
// returned.
std::optional<ReadError> read_voxel_model(std::istream& in, VoxelModel& model);
// The same, for callers that only look at the stream's state.
std::istream& operator>>(std::istream& in, VoxelModel& model);
