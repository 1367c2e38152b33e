// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "model/vector3.h"
#include "model/voxel_model.h"

#include <cstdint>
#include <functional>
#include <string>

// Shapes whose true surface normals are known, voxelised for measuring estimated normals.
namespace test_support {

// Where a point on a shape's surface faces, and whether it lies at an edge: within edge_band
// cells of two of the shape's faces at once.
struct ShapeSurface {
    Vector3 normal;
    bool at_edge = false;
};

inline constexpr double edge_band = 3.0;

struct AnalyticShape {
    std::string name;
    int side = 0; // the cube of cells it is voxelised in
    std::function<bool(double x, double y, double z)> inside;
    std::function<ShapeSurface(double x, double y, double z)> surface;
};

// Each centred in its cube of cells, axes along the section's.
AnalyticShape sphere(double radius);
AnalyticShape capped_cylinder(double radius, double half_height); // axis z, flat caps
AnalyticShape torus(double major_radius, double minor_radius);   // about the z axis
// A wedge rising at 30 degrees along x to a wall at its high end, `length` along x.
AnalyticShape ramp_30(double length, double width);

// The section of the cells whose centres lie inside the shape, every voxel of colour 1 and
// normal `normal`, in normals mode `normals_mode`.
VoxelSection voxelised(const AnalyticShape& shape, std::uint8_t normals_mode, std::uint8_t normal = 0);

// Over the surface voxels (a neighbour of the six empty) that lie at no edge: the mean angle
// between each voxel's normal and the shape's, and the floor any table vector can reach, the mean
// angle of the table vector nearest to the shape's normal; both in degrees.
struct NormalsQuality {
    double mean_degrees = 0;
    double floor_degrees = 0;
    std::size_t voxels = 0;
    double ratio() const { return mean_degrees / floor_degrees; }
};
NormalsQuality normals_quality(const VoxelSection& section, const AnalyticShape& shape);

} // namespace test_support
