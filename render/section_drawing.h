#pragma once

#include "model/matrix34.h"
#include "model/palette.h"
#include "render/lighting.h"
#include "render/look.h"
#include "render/pixel_surface.h"

#include <optional>

class DrawSurface;
class VoxelSection;

// The colours the sections of one frame are filled with from one palette: its pixels, made once,
// and when lit, the rows of the levels the sections drawn so far have needed.
class SectionColours {
public:
    SectionColours(const Palette& palette, const Lighting& lighting);

    const Lighting& lighting() const { return lighting_; }
    const PixelPalette& flat() const { return flat_; }
    // The palette at every level the sections need (made on first use).
    LitPalette& lit();

private:
    Lighting lighting_;
    PixelPalette flat_;
    std::optional<LitPalette> lit_;
};

// Draws the section exactly where and in the order VoxelSection::draw does; each voxel is filled
// with its palette colour, lit by its normal when the lighting is on and the section's normals
// mode has a table.
void draw_section(const VoxelSection& section, DrawSurface& surface, SectionColours& colours, const Matrix34& matrix);
void draw_section(const VoxelSection& section, DrawSurface& surface, const Palette& palette, const Matrix34& matrix,
                  const Lighting& lighting);
