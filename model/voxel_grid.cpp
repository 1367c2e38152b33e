// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "model/voxel_grid.h"

#include "model/voxel_model.h"

#include <algorithm>
#include <stdexcept>

VoxelGrid::VoxelGrid(std::uint8_t x_size, std::uint8_t y_size, std::uint8_t z_size)
    : x_size_(x_size), y_size_(y_size), z_size_(z_size), cells_(std::size_t{x_size} * y_size * z_size)
{
}

VoxelGrid VoxelGrid::from_section(const VoxelSection& section)
{
    return from_columns(section.columns, section.x_size, section.y_size, section.z_size);
}

VoxelGrid VoxelGrid::from_columns(const VoxelColumns& columns, std::uint8_t x_size, std::uint8_t y_size,
                                  std::uint8_t z_size)
{
    if (columns.size() != std::size_t{x_size} * y_size)
        throw std::invalid_argument("VoxelGrid: the columns do not match the section's sizes");
    if (!columns.spans_fill(z_size))
        throw std::invalid_argument("VoxelGrid: the columns are not whole spans of the section's height");
    VoxelGrid grid(x_size, y_size, z_size);
    columns.for_each_voxel([&grid, z_size](std::size_t column, std::uint32_t z, std::uint8_t colour,
                                           std::uint8_t normal) {
        grid.cells_[column * z_size + z] = Voxel{colour, normal};
    });
    return grid;
}

std::size_t VoxelGrid::index(std::size_t x, std::size_t y, std::size_t z) const
{
    if (x >= x_size_ || y >= y_size_ || z >= z_size_)
        throw std::out_of_range("VoxelGrid: a cell outside the grid");
    return (x + y * x_size_) * z_size_ + z;
}

std::size_t VoxelGrid::voxel_count() const
{
    return static_cast<std::size_t>(
        std::count_if(cells_.begin(), cells_.end(), [](const std::optional<Voxel>& cell) { return cell.has_value(); }));
}

VoxelColumns VoxelGrid::to_columns() const
{
    VoxelColumns columns;
    std::vector<std::uint8_t> spans;
    const std::size_t column_count = std::size_t{x_size_} * y_size_;
    for (std::size_t j = 0; j < column_count; ++j) {
        const auto column = cells_.begin() + static_cast<std::ptrdiff_t>(j * z_size_);
        spans.clear();
        if (std::any_of(column, column + z_size_, [](const std::optional<Voxel>& cell) { return cell.has_value(); })) {
            // A span for each run of voxels with the empty cells below it; the top's empty cells last.
            std::size_t z = 0;
            while (z < z_size_) {
                std::size_t skip = 0;
                while (z < z_size_ && !column[static_cast<std::ptrdiff_t>(z)]) {
                    ++skip;
                    ++z;
                }
                const std::size_t count_at = spans.size() + 1;
                spans.push_back(static_cast<std::uint8_t>(skip));
                spans.push_back(0);
                std::uint8_t count = 0;
                for (; z < z_size_ && column[static_cast<std::ptrdiff_t>(z)]; ++z, ++count) {
                    spans.push_back(column[static_cast<std::ptrdiff_t>(z)]->colour);
                    spans.push_back(column[static_cast<std::ptrdiff_t>(z)]->normal);
                }
                spans[count_at] = count;
                spans.push_back(count);
            }
        }
        columns.push_back(spans);
    }
    return columns;
}
