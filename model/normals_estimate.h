// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include <cstdint>

class VoxelSection;

// Normals computed from a section's shape, and turned from one game's normals table to the other's.
//
// How a surface voxel's normal is estimated (docs/normals.md has the details and the figures):
//  1. The gradient of the occupancy averaged over a ball of the radius: the sum of the offsets of
//     the filled cells within the ball, negated, points out of the shape (the first moment of a
//     smoothed indicator function, as in moment-based normal estimation on voxel grids).
//  2. A plane fitted to the surface voxels within the ball by principal component analysis (the
//     eigenvector of the least eigenvalue of their covariance, after Hoppe et al., "Surface
//     reconstruction from unorganized points", 1992), turned to the gradient's side. Where the
//     surface voxels do not lie close to one plane (an edge or a corner), the gradient is taken.
// Then the table's vector nearest to the estimate. Cells outside the section's grid are empty.

// How far recompute_normals looks by default, and the range it takes, in cells.
inline constexpr int default_normals_radius = 3;
inline constexpr int min_normals_radius = 1;
inline constexpr int max_normals_radius = 6;

// Gives every surface voxel (one with at least one of its six neighbours empty) the vector of its
// section's table nearest to the outward normal estimated from the voxels within `radius` cells
// (clamped to the range above). Voxels inside, and voxels whose neighbourhood points nowhere (a
// voxel alone, say), keep their normals. A section whose mode has no table, or whose columns are
// not whole spans of its height (as no section read from a file is), is left as it is.
void recompute_normals(VoxelSection& section, int radius = default_normals_radius);

// Turns each normal to the nearest vector of the table of `to_mode` (2 or 4; any other throws
// std::invalid_argument) and sets the section's mode. An index beyond its table has no direction
// to turn and stays as it is, as do all indices of a section whose mode has no table. A section
// whose columns are not whole spans of its height is left as it is, its mode too.
void convert_normals(VoxelSection& section, std::uint8_t to_mode);
