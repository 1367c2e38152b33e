#pragma once

#include "model/matrix34.h"
#include "model/palette.h"
#include "render/look.h"

class DrawSurface;
class VoxelSection;

// Draws the section exactly where and in the order VoxelSection::draw does; each voxel is filled
// with its palette colour, lit by its normal when `lighting` is on and the section's normals mode
// has a table.
void draw_section(const VoxelSection& section, DrawSurface& surface, const Palette& palette, const Matrix34& matrix,
                  const Lighting& lighting);
