// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "render/unit_drawing.h"

#include "model/palette.h"
#include "model/unit.h"
#include "model/voxel_animation.h"
#include "model/voxel_model.h"
#include "render/draw_entry.h"
#include "render/enlarged_drawing.h"
#include "render/pixel_surface.h"
#include "render/section_drawing.h"

#include <algorithm>
#include <memory>
#include <numbers>

namespace {

// Every part's sections in one drawing order. Move-only: the entries point into the lists.
struct PartsDrawList {
    struct Entry {
        const DrawEntry* entry;
        std::uint32_t part;
    };
    std::vector<DrawList> lists; // one per part
    std::vector<Entry> entries;  // back to front
};

PartsDrawList build_parts_list(std::span<const DrawnPart> parts, const Matrix34& view)
{
    PartsDrawList list;
    list.lists.reserve(parts.size());
    for (const DrawnPart& part : parts)
        list.lists.push_back(build_draw_list(part.model, part.frame, part.animation, view, part.placement));
    for (std::size_t p = 0; p < parts.size(); ++p)
        for (const DrawEntry& entry : list.lists[p].entries)
            list.entries.push_back({&entry, static_cast<std::uint32_t>(p)});
    // Each part's list is in order already; equal keys keep part order, then section order.
    std::stable_sort(list.entries.begin(), list.entries.end(),
                     [](const PartsDrawList::Entry& a, const PartsDrawList::Entry& b) {
                         return drawn_before(*a.entry, *b.entry);
                     });
    return list;
}

// One part's two palettes and their colours, made when a section first needs them.
class PartColours {
public:
    PartColours(const VoxelModel& model, const Look& look, LitPaletteStore* store)
        : palettes_(frame_palettes(model, look)), lighting_(look.lighting), normal_colours_(look.normal_colours),
          store_(store)
    {
    }

    SectionColours& ordinary() { return made(ordinary_, palettes_.ordinary); }
    SectionColours& highlight() { return made(highlight_, palettes_.highlight); }

private:
    SectionColours& made(std::unique_ptr<SectionColours>& colours, const Palette& palette)
    {
        if (!colours)
            colours = std::make_unique<SectionColours>(palette, lighting_, store_, normal_colours_);
        return *colours;
    }

    FramePalettes palettes_;
    Lighting lighting_;
    bool normal_colours_;
    LitPaletteStore* store_;
    std::unique_ptr<SectionColours> ordinary_;
    std::unique_ptr<SectionColours> highlight_;
};

// Passes every fill on brightened as a selected section is: with lighting on, the highlight goes
// on the lit colour, so a selected section stands out however dark its light makes it (and on
// the colours of the normals, which no palette holds).
class HighlightingSurface : public DrawSurface {
public:
    explicit HighlightingSurface(DrawSurface& target) : target_(target) {}

    void fill_rect(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height, Rgb colour) override
    {
        target_.fill_rect(left, top, width, height, highlight_of(colour));
    }

private:
    DrawSurface& target_;
};

} // namespace

void draw_parts(std::span<const DrawnPart> parts, DrawSurface& surface, const Matrix34& view, const Look& look,
                LitPaletteStore* lit_palettes)
{
    const PartsDrawList list = build_parts_list(parts, view);
    if (list.entries.empty())
        return;
    std::vector<std::unique_ptr<PartColours>> colours(parts.size());
    const auto draw_sections = [&](DrawSurface& target) {
        for (const PartsDrawList::Entry& entry : list.entries) {
            const DrawnPart& part = parts[entry.part];
            const std::uint32_t index = entry.entry->index;
            if (flag_set(part.hidden, index))
                continue;
            auto& own = colours[entry.part];
            if (!own)
                own = std::make_unique<PartColours>(part.model, look, lit_palettes);
            const VoxelSection& section = part.model.sections[index];
            if (!flag_set(part.selected, index)) {
                draw_section(section, target, own->ordinary(), *entry.entry->matrix);
            } else if (look.lighting.on || look.lighting.tables || look.normal_colours) {
                HighlightingSurface brightened(target);
                draw_section(section, brightened, own->ordinary(), *entry.entry->matrix);
            } else {
                draw_section(section, target, own->highlight(), *entry.entry->matrix);
            }
        }
    };
    // Zoomed in, squares cover many pixels each: drawn a cell at a time and then enlarged. Buys, at
    // zoom 4: cc 0.96 -> 0.18 times its fill limit, legs 0.90 -> 0.40, big 1.07 -> 0.26, dense 1.00 -> 0.17.
    if (auto* pixels = dynamic_cast<PixelSurface*>(&surface); pixels != nullptr && pixels->factor() > 1)
        draw_enlarged(*pixels, draw_sections);
    else
        draw_sections(surface);
}

std::optional<PartSection> pick_part_section(std::span<const DrawnPart> parts, const Matrix34& view, std::int32_t x,
                                             std::int32_t y, const Lighting& lighting)
{
    const PartsDrawList list = build_parts_list(parts, view);
    // Front to back: exactly the reverse of the drawing order.
    for (auto entry = list.entries.rbegin(); entry != list.entries.rend(); ++entry) {
        const DrawnPart& part = parts[entry->part];
        const std::uint32_t index = entry->entry->index;
        if (flag_set(part.hidden, index))
            continue;
        if (hit_drawn(part.model.sections[index], x, y, *entry->entry->matrix, lighting))
            return PartSection{entry->part, index};
    }
    return std::nullopt;
}

Matrix34 placement_matrix(const TurretPlacement& placement)
{
    const double radians = placement.turn_degrees * std::numbers::pi / 180.0;
    // A turn about z by +gamma swings +x (the front) towards +y (the right): clockwise from above.
    Matrix34 m = Matrix34::from_angles({0.0f, 0.0f, static_cast<float>(radians)});
    const Vector3 shift = bound_units_of(placement.offset);
    m(0, 3) = shift.x;
    m(1, 3) = shift.y;
    m(2, 3) = shift.z;
    return m;
}

std::vector<DrawnPart> unit_parts(const Unit& unit, std::uint32_t frame)
{
    std::optional<Matrix34> placement;
    if (!leaves_in_place(unit.turret))
        placement = placement_matrix(unit.turret);
    std::vector<DrawnPart> parts;
    parts.reserve(unit.parts.size());
    for (const UnitPart& part : unit.parts)
        parts.push_back({part.model, part.animation, frame, part.role == PartRole::body ? std::nullopt : placement, {}, {}});
    return parts;
}
