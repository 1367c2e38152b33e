// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "model/matrix34.h"
#include "model/vector3.h"
#include "render/drawn_part.h"
#include "render/sprite_run.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The shadow frames of a sprite: the model's voxels moved along the light onto the ground, the
// plane z = 0 of the model's world (where its frame transforms and placements put it, z up), then
// drawn through the picture's own view. See docs/formats.md (SHP, "Shadows") for how the games
// lay them and where ZelEdit differs.

// The lowest a light may stand over the ground for a shadow: at 1 degree a shadow is already 57
// times as long as the model is high.
inline constexpr float least_shadow_elevation_sine = 0.0175f;

// The unit direction towards the light in the model's world for a picture seen through
// `orientation`, `light` given as Lighting::direction (fixed to the viewer), turned as the
// lighting turns it; nothing when the light stands lower over the ground than 1 degree.
std::optional<Vector3> light_in_world(const Vector3& light, const Matrix34& orientation);

// Moves every point along `towards_light` (pointing up, z > 0) onto the plane z = 0.
Matrix34 ground_projection(const Vector3& towards_light);

// The parts that draw the shadow of `parts` seen through `orientation`: each part projected onto
// the ground after its placement. A voxel is a box, and its shadow a streak as long as its height
// throws: where that streak is longer on screen than a voxel's square covers, the part is drawn
// again a little further along it, so that a long shadow has no gaps.
std::vector<DrawnPart> shadow_parts(std::span<const DrawnPart> parts, const Matrix34& orientation,
                                    const Vector3& towards_light);

// The run that draws the shadows of `run`'s pictures in facing `facing`, as its only facing: the
// same canvas, view and sections shown, every voxel in the index_palette() colour of index 1 on
// the background; nothing when the light of that facing stands too low (see light_in_world).
std::optional<RunPictures> shadow_run(const RunPictures& run, std::size_t facing);

// Whether every facing of `run` casts a shadow.
bool shadows_fall(const RunPictures& run);

// fit_canvas for a run and its shadows: the canvas that holds both, and the pictures cut where
// either the picture or its shadow reaches past it. Facings that cast no shadow add nothing.
RunCanvas fit_canvas_with_shadows(const RunPictures& run, std::span<const std::uint32_t> frames);
