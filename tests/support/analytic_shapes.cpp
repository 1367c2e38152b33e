// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "tests/support/analytic_shapes.h"

#include "model/nearest_normal.h"
#include "model/normals_table.h"
#include "tests/support/vxl_writer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace test_support {
namespace {

Vector3 unit(double x, double y, double z)
{
    const double length = std::sqrt(x * x + y * y + z * z);
    return {static_cast<float>(x / length), static_cast<float>(y / length), static_cast<float>(z / length)};
}

// Of faces given as (distance, normal): the nearest one's normal, at an edge
// when a second face is within the band too.
ShapeSurface nearest_face(std::initializer_list<std::pair<double, Vector3>> faces)
{
    std::vector<std::pair<double, Vector3>> sorted(faces);
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return {sorted[0].second, sorted.size() > 1 && sorted[1].first <= edge_band};
}

int side_for(double extent) { return static_cast<int>(std::ceil(extent)) + 4; }

} // namespace

AnalyticShape sphere(double radius)
{
    const int side = side_for(2 * radius);
    const double c = side / 2.0;
    return {"sphere_" + std::to_string(static_cast<int>(radius)), side,
            [=](double x, double y, double z) {
                return (x - c) * (x - c) + (y - c) * (y - c) + (z - c) * (z - c) <= radius * radius;
            },
            [=](double x, double y, double z) { return ShapeSurface{unit(x - c, y - c, z - c), false}; }};
}

AnalyticShape capped_cylinder(double radius, double half_height)
{
    const int side = side_for(2 * std::max(radius, half_height));
    const double c = side / 2.0;
    return {"cylinder_" + std::to_string(static_cast<int>(radius)), side,
            [=](double x, double y, double z) {
                return (x - c) * (x - c) + (y - c) * (y - c) <= radius * radius && std::abs(z - c) <= half_height;
            },
            [=](double x, double y, double z) {
                const double rho = std::hypot(x - c, y - c);
                return nearest_face({{std::abs(rho - radius), unit(x - c, y - c, 0)},
                                     {std::abs(std::abs(z - c) - half_height), Vector3(0, 0, z > c ? 1.0f : -1.0f)}});
            }};
}

AnalyticShape torus(double major_radius, double minor_radius)
{
    const int side = side_for(2 * (major_radius + minor_radius));
    const double c = side / 2.0;
    const auto ring = [=](double x, double y) { return std::hypot(x - c, y - c) - major_radius; };
    return {"torus_" + std::to_string(static_cast<int>(major_radius)), side,
            [=](double x, double y, double z) {
                const double r = ring(x, y);
                return r * r + (z - c) * (z - c) <= minor_radius * minor_radius;
            },
            [=](double x, double y, double z) {
                const double rho = std::hypot(x - c, y - c);
                const double r = ring(x, y);
                return ShapeSurface{unit(r * (x - c) / rho, r * (y - c) / rho, z - c), false};
            }};
}

AnalyticShape ramp_30(double length, double width)
{
    const double slope = std::numbers::pi / 6;
    const double rise = std::tan(slope) * length;
    const int side = side_for(std::max({length, width, rise}));
    const double x0 = 2, y0 = (side - width) / 2, z0 = 2;
    const double s = std::sin(slope), k = std::cos(slope);
    // Signed distance to the slope, negative below it.
    const auto above_slope = [=](double x, double z) { return (z - z0) * k - (x - x0) * s; };
    return {"ramp_" + std::to_string(static_cast<int>(length)), side,
            [=](double x, double y, double z) {
                return x >= x0 && x <= x0 + length && y >= y0 && y <= y0 + width && z >= z0 && above_slope(x, z) <= 0;
            },
            [=](double x, double y, double z) {
                return nearest_face({{std::abs(above_slope(x, z)), Vector3(static_cast<float>(-s), 0, static_cast<float>(k))},
                                     {std::abs(z - z0), Vector3(0, 0, -1)},
                                     {std::abs(y - y0), Vector3(0, -1, 0)},
                                     {std::abs(y0 + width - y), Vector3(0, 1, 0)},
                                     {std::abs(x0 + length - x), Vector3(1, 0, 0)}});
            }};
}

VoxelSection voxelised(const AnalyticShape& shape, std::uint8_t normals_mode, std::uint8_t normal)
{
    VoxelSection section;
    section.name = shape.name;
    const auto side = static_cast<std::uint8_t>(shape.side);
    section.x_size = section.y_size = section.z_size = side;
    section.normals_mode = normals_mode;
    section.max_bounds = {float(side), float(side), float(side)};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            std::vector<std::optional<Voxel>> cells(side);
            for (int z = 0; z < side; ++z)
                if (shape.inside(x + 0.5, y + 0.5, z + 0.5))
                    cells[static_cast<std::size_t>(z)] = Voxel{1, normal};
            const bool any = std::any_of(cells.begin(), cells.end(), [](const auto& c) { return c.has_value(); });
            const Bytes bytes = any ? encode_cells(cells) : Bytes{};
            section.columns.push_back(bytes);
        }
    return section;
}

NormalsQuality normals_quality(const VoxelSection& section, const AnalyticShape& shape)
{
    const int side = shape.side;
    const auto filled = [&](int x, int y, int z) {
        return x >= 0 && y >= 0 && z >= 0 && x < side && y < side && z < side && shape.inside(x + 0.5, y + 0.5, z + 0.5);
    };
    const std::span<const Vector3> table = normals_table(section.normals_mode);
    const NearestNormal nearest(table);
    const auto degrees = [](const Vector3& a, const Vector3& b) {
        const double cosine = double{a.x} * b.x + double{a.y} * b.y + double{a.z} * b.z;
        return std::acos(std::clamp(cosine, -1.0, 1.0)) * 180 / std::numbers::pi;
    };
    NormalsQuality quality;
    double total = 0, floor = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const VoxelColumn spans = section.columns[static_cast<std::size_t>(x + y * side)];
            int z = 0;
            for (std::size_t i = 0; i + 2 < spans.size();) {
                const int count = spans[i + 1];
                z += spans[i];
                for (int k = 0; k < count; ++k, ++z) {
                    const bool surface = !filled(x + 1, y, z) || !filled(x - 1, y, z) || !filled(x, y + 1, z) ||
                                         !filled(x, y - 1, z) || !filled(x, y, z + 1) || !filled(x, y, z - 1);
                    if (!surface)
                        continue;
                    const ShapeSurface truth = shape.surface(x + 0.5, y + 0.5, z + 0.5);
                    if (truth.at_edge)
                        continue;
                    const std::uint8_t index = spans[i + 3 + 2 * static_cast<std::size_t>(k)];
                    total += index < table.size() ? degrees(table[index], truth.normal) : 180.0;
                    floor += degrees(table[nearest.by_every_vector(truth.normal)], truth.normal);
                    ++quality.voxels;
                }
                i += 3 + 2 * static_cast<std::size_t>(count);
            }
        }
    if (quality.voxels > 0) {
        quality.mean_degrees = total / static_cast<double>(quality.voxels);
        quality.floor_degrees = floor / static_cast<double>(quality.voxels);
    }
    return quality;
}

} // namespace test_support
