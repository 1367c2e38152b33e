// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "model/nearest_normal.h"

#include "model/normals_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

using Direction = std::array<double, 3>;

double dot(const Direction& a, const Vector3& b) { return a[0] * b.x + a[1] * b.y + a[2] * b.z; }

Direction unit(Direction d)
{
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    return {d[0] / length, d[1] / length, d[2] / length};
}

// The direction of a point (u, v) in [-1, 1]^2 of the cube face `face`: axis face / 2, its
// positive side for an even face.
Direction on_face(int face, double u, double v)
{
    Direction d{};
    const int axis = face / 2;
    d[static_cast<std::size_t>(axis)] = face % 2 == 0 ? 1.0 : -1.0;
    d[static_cast<std::size_t>((axis + 1) % 3)] = u;
    d[static_cast<std::size_t>((axis + 2) % 3)] = v;
    return unit(d);
}

} // namespace

NearestNormal::NearestNormal(std::span<const Vector3> table) : table_(table)
{
    constexpr int n = cells_per_side;
    first_.reserve(6 * n * n + 1);
    for (int face = 0; face < 6; ++face)
        for (int row = 0; row < n; ++row)
            for (int column = 0; column < n; ++column) {
                first_.push_back(static_cast<std::uint32_t>(candidates_.size()));
                const double u0 = -1.0 + 2.0 * column / n, u1 = -1.0 + 2.0 * (column + 1) / n;
                const double v0 = -1.0 + 2.0 * row / n, v1 = -1.0 + 2.0 * (row + 1) / n;
                const Direction centre = on_face(face, (u0 + u1) / 2, (v0 + v1) / 2);
                // The cell lies within `spread` of its centre (its corners are the farthest points).
                double spread = 0;
                for (const auto& [u, v] : {std::pair{u0, v0}, {u0, v1}, {u1, v0}, {u1, v1}}) {
                    const Direction corner = on_face(face, u, v);
                    const double cosine = centre[0] * corner[0] + centre[1] * corner[1] + centre[2] * corner[2];
                    spread = std::max(spread, std::acos(std::clamp(cosine, -1.0, 1.0)));
                }
                std::vector<double> cosines(table.size());
                for (std::size_t i = 0; i < table.size(); ++i)
                    cosines[i] = std::clamp(dot(centre, table[i]), -1.0, 1.0);
                const double nearest = std::acos(*std::max_element(cosines.begin(), cosines.end()));
                // A vector farther than 2 spreads beyond the nearest one from the centre is
                // farther than the nearest one from every direction of the cell; the margin
                // covers rounding.
                const double farthest = std::cos(std::min(nearest + 2 * spread + 1e-6, std::numbers::pi));
                for (std::size_t i = 0; i < table.size(); ++i)
                    if (cosines[i] >= farthest)
                        candidates_.push_back(static_cast<std::uint8_t>(i));
            }
    first_.push_back(static_cast<std::uint32_t>(candidates_.size()));
}

std::uint8_t NearestNormal::operator()(Vector3 d) const
{
    const float ax = std::abs(d.x), ay = std::abs(d.y), az = std::abs(d.z);
    int face = 0;
    float major = ax, u = d.y, v = d.z;
    if (ay >= ax && ay >= az) {
        face = 2;
        major = ay;
        u = d.z;
        v = d.x;
    } else if (az >= ax && az >= ay) {
        face = 4;
        major = az;
        u = d.x;
        v = d.y;
    }
    if (!(major > 0.0f) || !std::isfinite(major) || table_.empty())
        return 0;
    if ((face == 0 ? d.x : face == 2 ? d.y : d.z) < 0)
        ++face;
    constexpr int n = cells_per_side;
    const auto cell_of = [](float t) { return std::clamp(static_cast<int>((t + 1.0f) * 0.5f * n), 0, n - 1); };
    const std::size_t cell = (static_cast<std::size_t>(face) * n + cell_of(v / major)) * n + cell_of(u / major);
    std::uint8_t best = candidates_[first_[cell]];
    float best_dot = -2.0f;
    for (std::uint32_t k = first_[cell]; k < first_[cell + 1]; ++k) {
        const Vector3& t = table_[candidates_[k]];
        const float product = t.x * d.x + t.y * d.y + t.z * d.z;
        if (product > best_dot) {
            best_dot = product;
            best = candidates_[k];
        }
    }
    return best;
}

std::uint8_t NearestNormal::by_every_vector(Vector3 d) const
{
    std::uint8_t best = 0;
    float best_dot = -2.0f;
    for (std::size_t i = 0; i < table_.size(); ++i) {
        const Vector3& t = table_[i];
        const float product = t.x * d.x + t.y * d.y + t.z * d.z;
        if (product > best_dot) {
            best_dot = product;
            best = static_cast<std::uint8_t>(i);
        }
    }
    return best;
}

const NearestNormal* NearestNormal::of_mode(std::uint8_t normals_mode)
{
    // Made on first use and never changed: the tables are constants of the format.
    static const NearestNormal tiberian_sun(normals_table(2));
    static const NearestNormal red_alert_2(normals_table(4));
    switch (normals_mode) {
    case 2: return &tiberian_sun;
    case 4: return &red_alert_2;
    default: return nullptr;
    }
}
