// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

// VoxelSection::draw and VoxelSection::hit: one planning step, then the shared walk.

#include "model/normals_table.h"
#include "model/voxel_model.h"
#include "render/draw_surface.h"
#include "render/integer_division.h"
#include "render/lighting.h"
#include "render/pixel_surface.h"
#include "render/section_drawing.h"
#include "render/section_walk.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <type_traits>

namespace render_detail {

namespace {

// Results that are stored go through float; everything else stays in double.
float stored(double v) { return static_cast<float>(v); }

} // namespace

SectionWalk plan_walk(const VoxelSection& s, const Matrix34& m)
{
    SectionWalk w;
    w.empty = s.x_size == 0 || s.y_size == 0;

    // Size of one cell along each axis (infinite or NaN for a size of 0, then never used).
    const float sx = stored((double{s.max_bounds.x} - double{s.min_bounds.x}) / static_cast<double>(s.x_size));
    const float sy = stored((double{s.max_bounds.y} - double{s.min_bounds.y}) / static_cast<double>(s.y_size));
    const float sz = stored((double{s.max_bounds.z} - double{s.min_bounds.z}) / static_cast<double>(s.z_size));

    // View-space steps along the section's axes (only their x and z are needed on the surface).
    const float ux = stored(double{sx} * m(0, 0));
    const float uz = stored(double{sx} * m(2, 0));
    const float vx = stored(double{sy} * m(0, 1));
    const float vz = stored(double{sy} * m(2, 1));
    const float wx = stored(double{sz} * m(0, 2));
    const float wz = stored(double{sz} * m(2, 2));

    // The low corner: the 3x3 block acts on the unscaled corner, the translation is scaled.
    const double scale = s.scale;
    const float bx = stored(double{s.min_bounds.x} / scale);
    const float by = stored(double{s.min_bounds.y} / scale);
    const float bz = stored(double{s.min_bounds.z} / scale);
    const float tz = stored(((double{bz} * m(2, 2) + double{by} * m(2, 1)) + double{bx} * m(2, 0)) + double{m(2, 3)});
    const float tx = stored(((double{bx} * m(0, 0) + double{bz} * m(0, 2)) + double{by} * m(0, 1)) + double{m(0, 3)});
    const float ox = stored(scale * tx);
    const float oz = stored(scale * tz);

    w.start_x = fx(ox);
    w.start_y = Fixed16::from_double(double{oz} * -1.0); // fx(-O.z): O.z times -65536, truncated

    w.dx = depth_direction(m(1, 0));
    w.dy = depth_direction(m(1, 1));
    w.dz = depth_direction(m(1, 2));

    const std::uint32_t x_count = s.x_size;
    w.ix = fx(w.dx * double{ux});
    w.iy = fx(-w.dx * double{uz});
    // The column steps of a whole row, as an exact double, taken back inside the row step.
    const double row_back_x = static_cast<double>((x_count * w.ix).bits()) / 65536.0;
    const double row_back_y = static_cast<double>((x_count * w.iy).bits()) / 65536.0;
    w.row_x = fx(w.dy * double{vx} - row_back_x);
    w.row_y = fx(-w.dy * double{vz} - row_back_y);
    w.cx = fx(w.dz * double{wx});
    w.cy = fx(-w.dz * double{wz});

    // A descending axis starts from the grid's far face, a whole size of steps away.
    if (w.dx < 0) {
        w.start_x += x_count * fx(ux);
        w.start_y -= x_count * fx(uz);
    }
    if (w.dy < 0) {
        w.start_x += std::uint32_t{s.y_size} * fx(vx);
        w.start_y -= std::uint32_t{s.y_size} * fx(vz);
    }
    if (w.dz < 0) {
        w.start_x += std::uint32_t{s.z_size} * fx(wx);
        w.start_y -= std::uint32_t{s.z_size} * fx(wz);
    }
    return w;
}

} // namespace render_detail

namespace {

using render_detail::PositionBox;
using render_detail::VoxelRun;
using render_detail::Window;

// visit(left, top, voxel) for each voxel of the run in order, `voxel` pointing at its colour
// byte, which its normal byte follows; true when a visit ended it.
template <typename Visit>
bool each_voxel(const VoxelRun& run, Visit&& visit)
{
    Fixed16 x = run.x;
    Fixed16 y = run.y;
    const std::uint8_t* voxel = run.colours;
    for (std::uint32_t k = 0; k < run.count; ++k, voxel += run.stride) {
        if (visit(x.logical(), y.logical(), voxel))
            return true;
        x += run.cx;
        y += run.cy;
    }
    return false;
}

Window window_of(PixelSurface::LogicalRange lefts, PixelSurface::LogicalRange tops)
{
    return {lefts.min, lefts.max, tops.min, tops.max};
}

// The pixel a voxel is filled with, from its colour byte and the normal byte after it. Lighting
// changes only this; where and in which order squares land is the same for every shade.
struct FlatShade {
    const std::uint32_t* pixels;
    std::uint32_t operator()(const std::uint8_t* voxel) const { return pixels[voxel[0]]; }
};

// The row of the normal's level, then the colour within it.
struct LitShade {
    std::array<const std::uint32_t*, 256> rows;
    std::uint32_t operator()(const std::uint8_t* voxel) const { return rows[voxel[1]][voxel[0]]; }
};

// As LitShade, through the games' tables: a row may hold undrawn pixels, whose voxels are passed over.
struct GameShade {
    std::array<const std::uint32_t*, 256> rows;
    std::uint32_t operator()(const std::uint8_t* voxel) const { return rows[voxel[1]][voxel[0]]; }
};

// The colour of the normal alone, whatever the voxel's colour index.
struct NormalShade {
    std::array<std::uint32_t, 256> pixels;
    std::uint32_t operator()(const std::uint8_t* voxel) const { return pixels[voxel[1]]; }
};

// The pixels of every normal index of a section in `normals_mode`: mid grey beyond its table.
NormalShade normal_shade(std::uint8_t normals_mode)
{
    NormalShade shade;
    const std::span<const Vector3> table = normals_table(normals_mode);
    for (std::size_t i = 0; i < shade.pixels.size(); ++i)
        shade.pixels[i] = to_pixel(normal_colour(i < table.size() ? table[i] : Vector3()));
    return shade;
}

// Whether a shade can leave voxels undrawn; the others are filled without the check.
template <typename Shade>
constexpr bool may_skip = std::is_same_v<Shade, GameShade>;

template <typename Shade>
bool drawn(std::uint32_t pixel)
{
    if constexpr (may_skip<Shade>)
        return pixel != undrawn_pixel;
    else
        return true;
}

// Fills runs whose squares all lie wholly inside a surface of `Factor` pixels per unit, with
// the mapping in plain members so that the per-voxel loop runs in registers.
template <int Factor, typename Shade>
struct InsideFiller {
    static constexpr int side = 2 * Factor;
    // The origin (the pixel of logical (0, 0)) as a pixel within one cell of the picture's
    // corner, and the whole cells from there, added to the positions: a square's offset from
    // that pixel needs no further add.
    // Buys: cc at zoom 1 1.65 -> 1.47 times its fill limit, legs 2.04 -> 1.94, big 1.55 -> 1.47.
    std::uint32_t* corner;
    std::int64_t cells_x;
    std::int64_t cells_y;
    std::ptrdiff_t stride;
    std::ptrdiff_t row_step; // stride x Factor: one logical row
    const Shade& shade;

    InsideFiller(const PixelSurface::SquareWriter<Factor>& write, const Shade& colours)
        : corner(write.target.pixels), cells_x(render_detail::floor_div(write.origin_x, Factor)),
          cells_y(render_detail::floor_div(write.origin_y, Factor)), stride(write.target.stride),
          row_step(write.target.stride * Factor), shade(colours)
    {
        // No square lies inside a picture smaller than a cell: then the corner is never used.
        if (write.target.width >= Factor && write.target.height >= Factor)
            corner += (write.origin_y - cells_y * Factor) * stride + (write.origin_x - cells_x * Factor);
        cells_x *= 65536;
        cells_y *= 65536;
    }

    // The square of a voxel at (x, y), positions moved by (cells_x, cells_y). Positions are
    // followed in 64 bits, where the shift needs no sign extension: squares that lie inside do
    // not wrap around.
    void square(std::int64_t x, std::int64_t y, std::uint32_t pixel) const
    {
        if (!drawn<Shade>(pixel))
            return;
        fill(corner + ((y >> 16) * row_step + (x >> 16) * Factor), pixel);
    }

    // Squares of the voxels at colours[0], colours[stride], ... (count of them, at least one),
    // the first at (x, y), the next ones each (cx, cy) further.
    void run(std::int64_t x, std::int64_t y, std::int64_t cx, std::int64_t cy, const std::uint8_t* colour,
             std::ptrdiff_t colour_stride, std::uint32_t count) const
    {
        const std::uint8_t* const last = colour + static_cast<std::ptrdiff_t>(count - 1) * colour_stride;
        x += cells_x;
        y += cells_y;
        while (true) {
            square(x, y, shade(colour));
            if (colour == last)
                return;
            colour += colour_stride;
            x += cx;
            y += cy;
        }
    }

    void operator()(const VoxelRun& r) const
    {
        run(r.x.bits(), r.y.bits(), r.cx.bits(), r.cy.bits(), r.colours, r.stride, r.count);
    }

    // One column whose voxels all lie inside and whose bytes are whole spans (as a reader
    // checks them), walked upward or downward from (x, y): no check is needed on the way.
    template <bool Upward>
    void column(VoxelColumn spans, Fixed16 start_x, Fixed16 start_y, Fixed16 step_x, Fixed16 step_y) const
    {
        const std::uint8_t* const begin = spans.data();
        const std::uint8_t* const end = begin + spans.size();
        const std::int64_t cx = step_x.bits();
        const std::int64_t cy = step_y.bits();
        std::int64_t x = start_x.bits() + cells_x;
        std::int64_t y = start_y.bits() + cells_y;
        each_span<Upward>(begin, end, [&](std::uint32_t skip, const std::uint8_t* first, std::uint32_t count) {
            x += skip * cx;
            y += skip * cy;
            constexpr std::ptrdiff_t next = Upward ? 2 : -2;
            for (const std::uint8_t *voxel = first, *const stop = first + next * std::ptrdiff_t{count};
                 voxel != stop; voxel += next) {
                square(x, y, shade(voxel));
                x += cx;
                y += cy;
            }
        });
    }

    // Every column of a section that lies wholly inside, one for each cell of its grid, their
    // bytes whole spans: in the order and at the positions walk_columns gives them, with the
    // steps in locals that the pixel stores cannot touch.
    // Buys: legs at zoom 1 2.42 -> 1.96 times its fill limit, cc 1.69 -> 1.52, big 1.73 -> 1.55.
    template <bool Upward>
    void section(const VoxelSection& s, const render_detail::SectionWalk& w) const
    {
        const std::uint32_t x_size = s.x_size;
        const std::uint32_t y_size = s.y_size;
        // Locals buy: legs at zoom 1 2.06 -> 1.94 times its fill limit (read through w, the
        // steps are loaded again after every store).
        const Fixed16 ix = w.ix, iy = w.iy, cx = w.cx, cy = w.cy;
        const Fixed16 next_row_x = x_size * ix + w.row_x;
        const Fixed16 next_row_y = x_size * iy + w.row_y;
        const bool rows_forward = w.dy > 0;
        const bool columns_forward = w.dx > 0;
        Fixed16 row_x = w.start_x;
        Fixed16 row_y = w.start_y;
        for (std::uint32_t r = 0; r < y_size; ++r) {
            const std::size_t row = rows_forward ? r : y_size - 1 - r;
            std::size_t index = row * x_size + (columns_forward ? 0 : x_size - 1);
            const std::ptrdiff_t index_step = columns_forward ? 1 : -1;
            Fixed16 x = row_x;
            Fixed16 y = row_y;
            for (std::uint32_t c = 0; c < x_size; ++c, index += index_step) {
                column<Upward>(s.columns[index], x, y, cx, cy);
                x += ix;
                y += iy;
            }
            row_x += next_row_x;
            row_y += next_row_y;
        }
    }

private:
    // span(skip, first, count) for each span of a column in walking order: the cells skipped
    // before it, its first voxel walked and its voxel count. Walking downward, a span's skip
    // comes after its voxels and is passed with the next span (or not at all after the last).
    template <bool Upward, typename Span>
    static void each_span(const std::uint8_t* begin, const std::uint8_t* end, Span&& span)
    {
        if constexpr (Upward) {
            for (const std::uint8_t* p = begin; p != end;) {
                const std::uint32_t count = p[1];
                span(p[0], p + 2, count);
                p += 3 + 2 * std::size_t{count};
            }
        } else {
            std::uint32_t skip = 0;
            for (const std::uint8_t* e = end; e != begin;) {
                const std::uint32_t count = e[-1];
                const std::uint8_t* const start = e - 3 - 2 * std::size_t{count};
                span(skip, e - 3, count);
                skip = start[0];
                e = start;
            }
        }
    }

    void fill(std::uint32_t* p, std::uint32_t pixel) const
    {
        for (int r = 0; r < side; ++r, p += stride)
            for (int c = 0; c < side; ++c)
                p[c] = pixel;
    }
};

using render_detail::ColumnRange;

using render_detail::ceil_div;
using render_detail::floor_div;

// Narrows `range` to the c with a + c x step >= bound, or to those with a + c x step <= bound
// (the same as -a + c x -step >= -bound; the values stay far inside 64 bits).
void keep_at_least(std::int64_t a, std::int64_t step, std::int64_t bound, ColumnRange& range)
{
    const std::int64_t need = bound - a;
    if (step > 0)
        range.first = std::max(range.first, ceil_div(need, step));
    else if (step < 0)
        range.last = std::min(range.last, floor_div(need, step));
    else if (need > 0)
        range = {1, 0};
}
void keep_at_most(std::int64_t a, std::int64_t step, std::int64_t bound, ColumnRange& range)
{
    keep_at_least(-a, -step, -bound, range);
}

// Of a row's columns: those whose voxels (within the column height) can reach the picture, and
// those whose voxels all lie wholly inside it.
struct RowColumns {
    ColumnRange reaching;
    ColumnRange within;
};

// Column c of the row starting at (x, y) has its voxels' corners between start + c x column step
// and that plus up to z_size - 1 cell steps: linear in c, so each edge of a window bounds c from
// one side and the columns a column_box() check would pass form one range, found without looking
// at each. Nothing when the row's positions wrap around 32 bits: then columns are judged one by
// one. The ranges leave a column of margin (one more reaching, one fewer within), which the
// checks run by run judge exactly. Buys: big at zoom 4 0.335 -> 0.235 times its fill limit,
// dense 0.184 -> 0.150 (instead of a box for each column).
std::optional<RowColumns> row_columns(const VoxelSection& s, const render_detail::SectionWalk& w, Fixed16 x, Fixed16 y,
                                      const Window& visible, const Window& inside)
{
    const std::int64_t last = std::int64_t{s.x_size} - 1;
    const std::int64_t height = std::int64_t{s.z_size} - 1;
    const std::int64_t cell_x = height * w.cx.bits(), cell_y = height * w.cy.bits();
    const std::int64_t x_low = std::int64_t{x.bits()} + std::min<std::int64_t>(cell_x, 0);
    const std::int64_t x_high = std::int64_t{x.bits()} + std::max<std::int64_t>(cell_x, 0);
    const std::int64_t y_low = std::int64_t{y.bits()} + std::min<std::int64_t>(cell_y, 0);
    const std::int64_t y_high = std::int64_t{y.bits()} + std::max<std::int64_t>(cell_y, 0);
    const std::int64_t step_x = w.ix.bits(), step_y = w.iy.bits();
    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
    for (const std::int64_t v : {x_low, x_low + last * step_x, y_low, y_low + last * step_y})
        if (v < low)
            return std::nullopt;
    for (const std::int64_t v : {x_high, x_high + last * step_x, y_high, y_high + last * step_y})
        if (v > high)
            return std::nullopt;
    // A corner at position p lies in logical column (or row) p >> 16.
    constexpr std::int64_t unit = 65536;
    RowColumns columns{{0, last}, {0, last}};
    keep_at_least(x_high, step_x, visible.left_min * unit, columns.reaching);
    keep_at_most(x_low, step_x, visible.left_max * unit + unit - 1, columns.reaching);
    keep_at_least(y_high, step_y, visible.top_min * unit, columns.reaching);
    keep_at_most(y_low, step_y, visible.top_max * unit + unit - 1, columns.reaching);
    keep_at_least(x_low, step_x, inside.left_min * unit, columns.within);
    keep_at_most(x_high, step_x, inside.left_max * unit + unit - 1, columns.within);
    keep_at_least(y_low, step_y, inside.top_min * unit, columns.within);
    keep_at_most(y_high, step_y, inside.top_max * unit + unit - 1, columns.within);
    columns.reaching = {columns.reaching.first - 1, columns.reaching.last + 1};
    columns.within = {columns.within.first + 1, columns.within.last - 1};
    return columns;
}

// Draws on a pixel surface of `Factor` whole pixels per unit (0: any other scale). What lands
// wholly outside is passed over, columns and runs wholly inside are filled without clipping: the
// pixels are the same as from one fill_rect per voxel (for columns whose spans add up to their
// height, as in every file read; see below).
template <int Factor, typename Shade>
void draw_on_pixels(const VoxelSection& section, const render_detail::SectionWalk& walk, PixelSurface& surface,
                    const Shade& colours)
{
    const Window visible = window_of(surface.visible_lefts(), surface.visible_tops());
    if constexpr (Factor == 0) {
        render_detail::walk_section(section, walk, [&](const VoxelRun& run) {
            if (!PositionBox(run).outside(visible))
                each_voxel(run, [&](std::int32_t left, std::int32_t top, const std::uint8_t* voxel) {
                    if (const std::uint32_t pixel = colours(voxel); drawn<Shade>(pixel))
                        surface.fill_square(left, top, pixel);
                    return false;
                });
            return false;
        });
    } else {
        const Window inside = window_of(surface.inside_lefts(), surface.inside_tops());
        const auto write = surface.square_writer<Factor>();
        const InsideFiller<Factor, Shade> fill_run_inside(write, colours);
        const auto fill_run = [&](const VoxelRun& run) {
            const PositionBox box(run);
            if (box.outside(visible))
                return;
            if (box.inside(inside)) { // buys: dense at zoom 4 0.150 -> 0.136 times its fill limit
                fill_run_inside(run);
                return;
            }
            each_voxel(run, [&](std::int32_t left, std::int32_t top, const std::uint8_t* voxel) {
                if (const std::uint32_t pixel = colours(voxel); drawn<Shade>(pixel))
                    write(left, top, pixel);
                return false;
            });
        };
        const std::uint32_t height = section.z_size;
        if (height == 0) {
            // No cells: whatever bytes a hand-built column holds lie beyond its height.
            render_detail::walk_section(section, walk, [&](const VoxelRun& run) {
                fill_run(run);
                return false;
            });
            return;
        }
        // The cells are judged a section, a row or a column at a time, whichever first lies
        // wholly inside or wholly outside; the rest run by run. What lies outside is passed over
        // without reading its bytes: that relies on the spans of a column adding up to its
        // height, as they do in every file read (beyond the height they would go undrawn).
        enum class Place { inside, outside, across };
        auto place_of = [&](const PositionBox& box) {
            return box.inside(inside) ? Place::inside : box.outside(visible) ? Place::outside : Place::across;
        };
        // Columns of whole spans that fill the height (every column read from a file) are walked
        // without checks; others, built by hand, run by run.
        const bool whole_spans = section.columns.spans_fill(height);
        const Place section_place = place_of(render_detail::section_box(section, walk));
        if (section_place == Place::outside)
            return;
        auto each_column = [&]<bool Upward>() {
            if (section_place == Place::inside && whole_spans &&
                section.columns.size() == std::size_t{section.x_size} * section.y_size) {
                fill_run_inside.template section<Upward>(section, walk);
                return;
            }
            auto visit_run = [&](const VoxelRun& run) {
                fill_run(run);
                return false;
            };
            const ColumnRange every{0, std::int64_t{section.x_size} - 1};
            const ColumnRange none{1, 0};
            ColumnRange within = every; // the row's columns that lie wholly inside
            bool judge_each = false;    // the row's positions wrap around: each column by its box
            render_detail::walk_columns(
                section, walk,
                [&](Fixed16 x, Fixed16 y) {
                    judge_each = false;
                    within = every;
                    if (section_place == Place::inside)
                        return every;
                    const Place row_place = place_of(render_detail::row_box(section, walk, x, y));
                    if (row_place != Place::across)
                        return row_place == Place::inside ? every : none;
                    if (const std::optional<RowColumns> columns = row_columns(section, walk, x, y, visible, inside)) {
                        within = columns->within;
                        return columns->reaching;
                    }
                    judge_each = true;
                    return every;
                },
                [&](VoxelColumn spans, Fixed16 x, Fixed16 y, std::uint32_t c) {
                    const Place place = judge_each ? place_of(render_detail::column_box(section, walk, x, y))
                                        : within.holds(c) ? Place::inside
                                                          : Place::across;
                    // Without checks, buys: big at zoom 4 0.260 -> 0.216 times its fill limit.
                    if (place == Place::inside && whole_spans)
                        fill_run_inside.template column<Upward>(spans, x, y, walk.cx, walk.cy);
                    else if (place != Place::outside)
                        render_detail::walk_column(spans, x, y, walk.cx, walk.cy, Upward, visit_run);
                    return false;
                });
        };
        if (walk.dz > 0)
            each_column.template operator()<true>();
        else
            each_column.template operator()<false>();
    }
}

template <typename Shade>
void draw_shaded(const VoxelSection& section, const render_detail::SectionWalk& walk, DrawSurface& surface,
                 const Shade& shade)
{
    if (auto* pixels = dynamic_cast<PixelSurface*>(&surface)) {
        switch (pixels->factor()) {
        case 1: draw_on_pixels<1>(section, walk, *pixels, shade); break;
        case 2: draw_on_pixels<2>(section, walk, *pixels, shade); break;
        case 4: draw_on_pixels<4>(section, walk, *pixels, shade); break;
        case 8: draw_on_pixels<8>(section, walk, *pixels, shade); break;
        default: draw_on_pixels<0>(section, walk, *pixels, shade); break;
        }
        return;
    }
    render_detail::walk_section(section, walk, [&](const VoxelRun& run) {
        return each_voxel(run, [&](std::int32_t left, std::int32_t top, const std::uint8_t* voxel) {
            if (const std::uint32_t pixel = shade(voxel); drawn<Shade>(pixel))
                surface.fill_rect(left, top, 2, 2, from_pixel(pixel));
            return false;
        });
    });
}

} // namespace

SectionColours::SectionColours(const Palette& palette, const Lighting& lighting, LitPaletteStore* store,
                               bool normal_colours)
    : lighting_(lighting), normal_colours_(normal_colours), flat_(palette), store_(store)
{
}

LitPalette& SectionColours::lit()
{
    if (lit_ == nullptr)
        lit_ = store_ != nullptr ? &store_->lit(flat_, lighting_) : &own_lit_.emplace(flat_, lighting_);
    return *lit_;
}

GameLitPalette& SectionColours::game_lit()
{
    if (game_lit_ == nullptr)
        game_lit_ = store_ != nullptr ? &store_->game_lit(flat_, lighting_) : &own_game_lit_.emplace(flat_, lighting_.tables);
    return *game_lit_;
}

void draw_section(const VoxelSection& section, DrawSurface& surface, SectionColours& colours, const Matrix34& matrix)
{
    const render_detail::SectionWalk walk = render_detail::plan_walk(section, matrix);
    if (walk.empty)
        return;
    if (colours.normal_colours()) {
        draw_shaded(section, walk, surface, normal_shade(section.normals_mode));
        return;
    }
    if (const std::optional<ShadeLevels> sections = game_sections(section.normals_mode, matrix, colours.lighting())) {
        GameLitPalette& game_lit = colours.game_lit();
        // Tables that hold every section the game picks leave nothing undrawn: no check per voxel.
        if (game_lit.may_skip(colours.lighting()))
            draw_shaded(section, walk, surface, GameShade{game_lit.rows_for(*sections)});
        else
            draw_shaded(section, walk, surface, LitShade{game_lit.rows_for(*sections)});
    } else if (const std::optional<ShadeLevels> levels =
                   shade_levels(section.normals_mode, matrix, colours.lighting())) {
        draw_shaded(section, walk, surface, LitShade{colours.lit().rows_for(*levels)});
    } else {
        draw_shaded(section, walk, surface, FlatShade{colours.flat().data()});
    }
}

void draw_section(const VoxelSection& section, DrawSurface& surface, const Palette& palette, const Matrix34& matrix,
                  const Lighting& lighting)
{
    SectionColours colours(palette, lighting);
    draw_section(section, surface, colours, matrix);
}

void VoxelSection::draw(DrawSurface& surface, const Palette& palette, const Matrix34& matrix) const
{
    draw_section(*this, surface, palette, matrix, Lighting{});
}

namespace {

// Whether a voxel that `drawn` lets through, placed as draw() places it, covers logical (x, y).
template <typename Drawn>
bool hit_voxel(const VoxelSection& section, std::int32_t x, std::int32_t y, const Matrix34& matrix, const Drawn& drawn)
{
    const render_detail::SectionWalk walk = render_detail::plan_walk(section, matrix);
    // Only squares with their corner at x - 1 or x (and y - 1 or y) can cover the point; at the
    // bottom of the 32-bit range x - 1 wraps around, and then every run is looked at.
    Window near;
    if (x != std::numeric_limits<std::int32_t>::min() && y != std::numeric_limits<std::int32_t>::min())
        near = {std::int64_t{x} - 1, x, std::int64_t{y} - 1, y};
    return render_detail::walk_section(section, walk, [&](const VoxelRun& run) {
        if (PositionBox(run).outside(near))
            return false;
        // Unsigned differences, so that squares at the edge of the 32-bit range wrap like the
        // positions that placed them.
        return each_voxel(run, [x, y, &drawn](std::int32_t left, std::int32_t top, const std::uint8_t* voxel) {
            const std::uint32_t across = static_cast<std::uint32_t>(x) - static_cast<std::uint32_t>(left);
            const std::uint32_t down = static_cast<std::uint32_t>(y) - static_cast<std::uint32_t>(top);
            return across <= 1 && down <= 1 && drawn(voxel);
        });
    });
}

} // namespace

bool VoxelSection::hit(std::int32_t x, std::int32_t y, const Matrix34& matrix) const
{
    return hit_voxel(*this, x, y, matrix, [](const std::uint8_t*) { return true; });
}

bool hit_drawn(const VoxelSection& section, std::int32_t x, std::int32_t y, const Matrix34& matrix,
               const Lighting& lighting)
{
    // Tables that hold every section the game picks leave nothing undrawn: the plain hit.
    if (!lighting.tables || lighting.game_sections <= lighting.tables->sections.size())
        return section.hit(x, y, matrix);
    const std::optional<ShadeLevels> sections = game_sections(section.normals_mode, matrix, lighting);
    if (!sections)
        return section.hit(x, y, matrix);
    // As GameLitPalette draws them: an unturned normal keeps its flat colour.
    const std::size_t held = lighting.tables->sections.size();
    std::array<bool, 256> undrawn{};
    for (std::size_t normal = 0; normal < undrawn.size(); ++normal)
        undrawn[normal] = (*sections)[normal] != unturned_section && (*sections)[normal] >= held;
    return hit_voxel(section, x, y, matrix, [&undrawn](const std::uint8_t* voxel) { return !undrawn[voxel[1]]; });
}
