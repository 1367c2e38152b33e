#include "render/lighting.h"

#include "model/normals_table.h"

#include <algorithm>
#include <cmath>

namespace {

struct Direction {
    double x, y, z;
};

// The unit vector along v, or nothing when v has no direction (zero length, infinite or NaN).
std::optional<Direction> unit(Direction v)
{
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(length > 0.0) || !std::isfinite(length))
        return std::nullopt;
    return Direction{v.x / length, v.y / length, v.z / length};
}

std::uint32_t level_of(double brightness)
{
    if (std::isnan(brightness))
        return 256;
    const double level = std::round(brightness * 256.0);
    return static_cast<std::uint32_t>(std::clamp(level, 0.0, double{max_shade_level}));
}

} // namespace

std::optional<ShadeLevels> shade_levels(std::uint8_t normals_mode, const Matrix34& m, const Lighting& lighting)
{
    const std::span<const Vector3> normals = normals_table(normals_mode);
    if (!lighting.on || normals.empty())
        return std::nullopt;
    // The light is given in screen terms (x right, y up, z towards the viewer); view space has
    // x right, y towards the viewer and z up.
    const Vector3& l = lighting.direction;
    const std::optional<Direction> light = unit({l.x, l.z, l.y});

    ShadeLevels levels;
    levels.fill(256);
    for (std::size_t i = 0; i < normals.size(); ++i) {
        const Vector3& n = normals[i];
        // Column j of the 3 by 3 block is where the section's axis j points in view space.
        const std::optional<Direction> turned =
            unit({double{m(0, 0)} * n.x + double{m(0, 1)} * n.y + double{m(0, 2)} * n.z,
                  double{m(1, 0)} * n.x + double{m(1, 1)} * n.y + double{m(1, 2)} * n.z,
                  double{m(2, 0)} * n.x + double{m(2, 1)} * n.y + double{m(2, 2)} * n.z});
        if (!turned)
            continue;
        const double facing = light ? turned->x * light->x + turned->y * light->y + turned->z * light->z : 0.0;
        levels[i] = level_of(double{lighting.ambient} + double{lighting.diffuse} * std::max(0.0, facing));
    }
    return levels;
}

LitPixels::LitPixels(const Palette& palette, const ShadeLevels& levels)
    : levels_(levels), saturates_(std::any_of(levels.begin(), levels.end(), [](std::uint32_t l) { return l > 256; }))
{
    for (std::size_t i = 0; i < spread_.size(); ++i) {
        const Rgb c = palette[i];
        spread_[i] = (std::uint64_t{c.red} << 42) | (std::uint64_t{c.green} << 21) | std::uint64_t{c.blue};
    }
}
