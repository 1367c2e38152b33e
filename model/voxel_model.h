#pragma once

#include "model/matrix34.h"
#include "model/palette.h"
#include "model/vector3.h"

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

class DrawSurface;
class VoxelAnimation;

// One vertical column of cells, kept in the file's span encoding: spans of
// (skip, count, count x (colour, normal), count) from z = 0 upwards.
struct VoxelColumn {
    std::vector<std::uint8_t> spans;
    std::uint8_t height = 0;

    std::size_t voxel_count() const;
    friend bool operator==(const VoxelColumn&, const VoxelColumn&) = default;
};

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
    std::vector<VoxelColumn> columns; // column (x, y) at x + y * x_size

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

// Reads a VXL file at the stream's position; on any failure the stream is failed and the model unchanged.
std::istream& operator>>(std::istream& in, VoxelModel& model);
