// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class VoxelColumns;
class VoxelSection;

// A section's voxels as cells, for changing them one by one: each cell (x, y, z) is empty or
// holds a voxel's colour and normal. Read a section with from_section(), change cells, and put
// to_columns() back as the section's columns:
//
//     VoxelGrid grid = VoxelGrid::from_section(section);
//     if (auto voxel = grid.at(x, y, z)) { voxel->normal = 7; grid.set(x, y, z, voxel); }
//     section.columns = grid.to_columns();
//
// to_columns() encodes each column as the games' files do (a span per run of voxels, one more
// that skips the empty cells at the top, no bytes for an empty column), so a grid made from such
// a file gives its columns back byte for byte. To change only normals while keeping every other
// byte, VoxelColumns::with_normals() needs no grid.
class VoxelGrid {
public:
    struct Voxel {
        std::uint8_t colour = 0;
        std::uint8_t normal = 0;
        friend bool operator==(const Voxel&, const Voxel&) = default;
    };

    // Every cell empty.
    VoxelGrid(std::uint8_t x_size, std::uint8_t y_size, std::uint8_t z_size);

    // The section's voxels. Throws std::invalid_argument when its columns do not match its sizes
    // or are not whole spans of its height (the reader and why_not_writable() refuse those).
    static VoxelGrid from_section(const VoxelSection& section);
    static VoxelGrid from_columns(const VoxelColumns& columns, std::uint8_t x_size, std::uint8_t y_size,
                                  std::uint8_t z_size);

    std::uint8_t x_size() const { return x_size_; }
    std::uint8_t y_size() const { return y_size_; }
    std::uint8_t z_size() const { return z_size_; }

    // The cell's voxel, or nothing for an empty cell; throws std::out_of_range outside the grid.
    std::optional<Voxel> at(std::size_t x, std::size_t y, std::size_t z) const { return cells_[index(x, y, z)]; }
    // Fills the cell, or empties it with nullopt.
    void set(std::size_t x, std::size_t y, std::size_t z, std::optional<Voxel> voxel) { cells_[index(x, y, z)] = voxel; }

    std::size_t voxel_count() const;
    VoxelColumns to_columns() const;

    friend bool operator==(const VoxelGrid&, const VoxelGrid&) = default;

private:
    std::size_t index(std::size_t x, std::size_t y, std::size_t z) const;

    std::uint8_t x_size_;
    std::uint8_t y_size_;
    std::uint8_t z_size_;
    std::vector<std::optional<Voxel>> cells_; // column by column as the file has them, each bottom up
};
