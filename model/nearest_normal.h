// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "model/vector3.h"

#include <cstdint>
#include <span>
#include <vector>

// The vector of a normals table nearest to any direction (the one with the largest dot product;
// of equals, the lowest index), found without trying every vector: a cube map of the directions
// keeps, for each of its cells, the few vectors that can be nearest to some direction in it.
class NearestNormal {
public:
    explicit NearestNormal(std::span<const Vector3> table);

    // The index of the table's vector nearest to `direction`, which need not be of length 1; a
    // direction of length 0 or one that is no number gets 0.
    std::uint8_t operator()(Vector3 direction) const;
    // The same, by trying every vector: the reference the cube map must agree with.
    std::uint8_t by_every_vector(Vector3 direction) const;

    // The look-up of normals mode 2 or 4, made once; nothing for a mode without a table.
    static const NearestNormal* of_mode(std::uint8_t normals_mode);

private:
    static constexpr int cells_per_side = 24;

    std::span<const Vector3> table_;
    std::vector<std::uint32_t> first_; // per cell, where its candidates start in candidates_; one more at the end
    std::vector<std::uint8_t> candidates_;
};
