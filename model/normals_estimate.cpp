// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "model/normals_estimate.h"

#include "model/nearest_normal.h"
#include "model/normals_table.h"
#include "model/parallel_jobs.h"
#include "model/voxel_model.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// Cells of a section as bits, the grid grown by `pad` empty cells on every side: column (x, y)
// holds `words` words, cell z at bit z + 64 (the first and the last word always empty).
class CellBits {
public:
    CellBits(const VoxelSection& s, int pad)
        : pad_(pad), stride_(s.x_size + 2 * pad), words_(words_for(s.z_size)),
          bits_(static_cast<std::size_t>(stride_) * (s.y_size + 2 * pad) * words_)
    {
    }

    std::uint64_t* column(int x, int y)
    {
        return bits_.data() + (static_cast<std::size_t>(y + pad_) * stride_ + static_cast<std::size_t>(x + pad_)) * words_;
    }
    const std::uint64_t* column(int x, int y) const { return const_cast<CellBits*>(this)->column(x, y); }
    int words() const { return words_; }
    std::ptrdiff_t row_step() const { return std::ptrdiff_t{stride_} * words_; }

    void set(int x, int y, int z)
    {
        const int bit = z + 64;
        column(x, y)[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
    // Cells z to z + count - 1 of column (x, y).
    void set_run(int x, int y, int z, int count)
    {
        std::uint64_t* c = column(x, y);
        for (int bit = z + 64, end = z + 64 + count; bit < end;) {
            const int in_word = std::min(end - bit, 64 - bit % 64);
            c[bit / 64] |= (~std::uint64_t{0} >> (64 - in_word)) << (bit % 64);
            bit += in_word;
        }
    }
    // f(k) for each set cell z + k of column (x, y), k below count, in order.
    template <typename F>
    void each_set(int x, int y, int z, int count, F&& f) const
    {
        const std::uint64_t* c = column(x, y);
        for (int bit = z + 64, end = z + 64 + count; bit < end;) {
            const int in_word = std::min(end - bit, 64 - bit % 64);
            for (std::uint64_t w = (c[bit / 64] >> (bit % 64)) & (~std::uint64_t{0} >> (64 - in_word)); w != 0; w &= w - 1)
                f(bit - 64 - z + std::countr_zero(w));
            bit += in_word;
        }
    }
    bool test(int x, int y, int z) const
    {
        const int bit = z + 64;
        return (column(x, y)[bit / 64] >> (bit % 64)) & 1;
    }
private:
    // A word below the cells and one beyond their last, enough for a window of `pad` (at most 63)
    // cells either side of every cell.
    static int words_for(int height) { return (height + 63) / 64 + 2; }

    int pad_;
    int stride_;
    int words_;
    std::vector<std::uint64_t> bits_;
};

// The filled cells that have at least one empty neighbour of the six.
CellBits surface_of(const CellBits& filled, const VoxelSection& s, int pad)
{
    CellBits surface(s, pad);
    const int words = filled.words();
    const std::ptrdiff_t row = filled.row_step();
    for (int y = 0; y < s.y_size; ++y)
        for (int x = 0; x < s.x_size; ++x) {
            const std::uint64_t* c = filled.column(x, y);
            std::uint64_t* out = surface.column(x, y);
            for (int w = 1; w + 1 < words; ++w) {
                if (c[w] == 0)
                    continue;
                const std::uint64_t above = c[w] >> 1 | c[w + 1] << 63;
                const std::uint64_t below = c[w] << 1 | c[w - 1] >> 63;
                const std::uint64_t enclosed = above & below & c[w - words] & c[w + words] & c[w - row] & c[w + row];
                out[w] = c[w] & ~enclosed;
            }
        }
    return surface;
}

// One column of the ball of radius R: the cells of column (x + dx, y + dy) from z - h to z + h,
// picked out of the window of 2R + 1 cells by `mask`.
struct BallColumn {
    int dx;
    int dy;
    std::uint64_t mask;
};

template <int R>
constexpr int ball_column_count()
{
    int count = 0;
    for (int dy = -R; dy <= R; ++dy)
        for (int dx = -R; dx <= R; ++dx)
            count += dx * dx + dy * dy <= R * R;
    return count;
}

template <int R>
constexpr std::array<BallColumn, ball_column_count<R>()> ball_columns()
{
    std::array<BallColumn, ball_column_count<R>()> columns{};
    std::size_t i = 0;
    for (int dy = -R; dy <= R; ++dy)
        for (int dx = -R; dx <= R; ++dx) {
            const int left = R * R - dx * dx - dy * dy;
            if (left < 0)
                continue;
            int h = 0;
            while ((h + 1) * (h + 1) <= left)
                ++h;
            const std::uint64_t cells = (std::uint64_t{1} << (2 * h + 1)) - 1;
            columns[i++] = {dx, dy, cells << (R - h)};
        }
    return columns;
}

// Three signed sums packed in one integer, 21 bits each: sums and whole multiples of packed
// values are packed sums of their fields, as long as each field stays within 2^20.
using Packed = std::int64_t;
constexpr int field_bits = 21;
constexpr Packed pack(std::int64_t a, std::int64_t b, std::int64_t c)
{
    return a + b * (Packed{1} << field_bits) + c * (Packed{1} << (2 * field_bits));
}
// The fields of a packed sum, the lowest first.
std::array<std::int64_t, 3> unpack(Packed v)
{
    std::array<std::int64_t, 3> fields{};
    for (std::int64_t& field : fields) {
        const std::int64_t low = v & ((Packed{1} << field_bits) - 1);
        field = low >= (Packed{1} << (field_bits - 1)) ? low - (Packed{1} << field_bits) : low;
        v = (v - field) / (Packed{1} << field_bits);
    }
    return fields;
}

// Of the cells set in a window of 2R + 1 bits: how many, and the sums of their offsets dz and of
// dz squared from the middle, packed.
std::vector<Packed> window_sums(int r)
{
    std::vector<Packed> sums(std::size_t{1} << (2 * r + 1));
    for (std::size_t bits = 0; bits < sums.size(); ++bits) {
        int count = 0, dz = 0, dz2 = 0;
        for (int k = 0; k <= 2 * r; ++k)
            if ((bits >> k) & 1) {
                ++count;
                dz += k - r;
                dz2 += (k - r) * (k - r);
            }
        sums[bits] = pack(count, dz, dz2);
    }
    return sums;
}

struct Vec {
    double x = 0, y = 0, z = 0;
};

double dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The spread of points about their mean: xx, yy, zz, xy, xz, yz.
struct Spread {
    double xx, yy, zz, xy, xz, yz;

    Vec times(const Vec& v) const
    {
        return {xx * v.x + xy * v.y + xz * v.z, xy * v.x + yy * v.y + yz * v.z, xz * v.x + yz * v.y + zz * v.z};
    }
};

// The direction in which points spread least (the eigenvector of the least eigenvalue), and that
// eigenvalue over the middle one: 0 for points on a plane. Found by a few steps of the power
// method on the adjugate, whose largest eigenvalue is the product of the other two: for points
// near a plane it converges within two steps, and needs no trigonometry.
struct LeastAxis {
    Vec axis;
    double flatness;
};

std::optional<LeastAxis> least_axis(const Spread& s)
{
    // Points on a plane across an axis (a flat face of the grid, often) need no search.
    if (s.zz == 0)
        return LeastAxis{{0, 0, 1}, 0};
    if (s.yy == 0)
        return LeastAxis{{0, 1, 0}, 0};
    if (s.xx == 0)
        return LeastAxis{{1, 0, 0}, 0};
    const Spread adjugate{s.yy * s.zz - s.yz * s.yz, s.xx * s.zz - s.xz * s.xz, s.xx * s.yy - s.xy * s.xy,
                          s.xz * s.yz - s.xy * s.zz, s.xy * s.yz - s.xz * s.yy, s.xy * s.xz - s.xx * s.yz};
    // Its largest column is the best start; the steps need no normalising in between, the
    // entries of a spread within a ball of a few cells being small.
    Vec v{adjugate.xx, adjugate.xy, adjugate.xz};
    for (const Vec& column : {Vec{adjugate.xy, adjugate.yy, adjugate.yz}, Vec{adjugate.xz, adjugate.yz, adjugate.zz}})
        if (dot(column, column) > dot(v, v))
            v = column;
    v = adjugate.times(adjugate.times(v));
    const double length_squared = dot(v, v);
    if (!(length_squared > 1e-24))
        return std::nullopt;
    const double length = std::sqrt(length_squared);
    v = {v.x / length, v.y / length, v.z / length};
    // The other two eigenvalues from the trace and the sum of the principal minors.
    const double least = std::max(dot(v, s.times(v)), 0.0);
    const double trace = s.xx + s.yy + s.zz;
    const double minors = adjugate.xx + adjugate.yy + adjugate.zz;
    const double sum = trace - least, product = minors - least * sum;
    const double middle = (sum - std::sqrt(std::max(sum * sum - 4 * product, 0.0))) / 2;
    if (!(middle > 1e-12))
        return std::nullopt;
    return LeastAxis{v, least / middle};
}

// Surface voxels this close to one plane (least over middle eigenvalue of their spread) lie on a
// face; beyond it, on an edge or a corner, the gradient is taken instead.
constexpr double flat_enough = 0.3;
// A plane's side is taken from the voxel's open faces where they lean this far to one side
// (the cosine between the two); otherwise from the gradient, which costs a second look.
constexpr double clear_side = 0.2;

// Sums over the columns of the ball about one cell, their offsets from a column pointer known
// once the grid is.
template <int R>
class Ball {
public:
    static constexpr auto columns = ball_columns<R>();

    explicit Ball(const CellBits& grid) : sums_(window_sums(R))
    {
        for (std::size_t i = 0; i < columns.size(); ++i)
            offsets_[i] = columns[i].dy * grid.row_step() + columns[i].dx * grid.words();
    }

    // f(column, packed sums of its cells) for each column of the ball about (centre column, z).
    template <typename F>
    void each(const std::uint64_t* centre, int z, F&& f) const
    {
        const int first = z + 64 - R;
        const int word = first / 64, shift = first % 64;
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (f(columns[I], sums_[window(centre + offsets_[I] + word, shift) & columns[I].mask]), ...);
        }(std::make_index_sequence<columns.size()>());
    }

private:
    // 2R + 1 cells from bit `shift` of p[0] on, into p[1].
    static std::uint64_t window(const std::uint64_t* p, int shift) { return p[0] >> shift | (p[1] << 1) << (63 - shift); }

    std::vector<Packed> sums_;
    std::array<std::ptrdiff_t, columns.size()> offsets_{};
};

template <int R>
class NormalEstimate {
public:
    // `filled`: the section's cells, grown by R; `centre`: their mean.
    NormalEstimate(const VoxelSection& section, CellBits filled, Vec centre)
        : filled_(std::move(filled)), surface_(surface_of(filled_, section, R)), ball_(filled_), centre_(centre)
    {
    }

    // f(k) for each surface voxel among cells z to z + count - 1 of column (x, y).
    template <typename F>
    void each_on_surface(int x, int y, int z, int count, F&& f) const
    {
        surface_.each_set(x, y, z, count, f);
    }

    // The outward normal at a surface voxel, of any length; zero where the shape points nowhere.
    Vec at(int x, int y, int z) const
    {
        Packed sums = 0, by_x = 0, by_y = 0;
        std::int64_t xx = 0, yy = 0, xy = 0;
        ball_.each(surface_.column(x, y), z, [&](const BallColumn& c, Packed cells) {
            const std::int64_t count = cells & ((Packed{1} << field_bits) - 1);
            sums += cells;
            by_x += c.dx * cells;
            by_y += c.dy * cells;
            xx += c.dx * c.dx * count;
            yy += c.dy * c.dy * count;
            xy += c.dx * c.dy * count;
        });
        const auto [n, sz, zz] = unpack(sums);
        const auto [sx, xz, unused_x] = unpack(by_x);
        const auto [sy, yz, unused_y] = unpack(by_y);
        const Vec open = open_faces(x, y, z);
        if (n >= 4) {
            const double m = double(n);
            const double mx = double(sx) / m, my = double(sy) / m, mz = double(sz) / m;
            const Spread spread{double(xx) / m - mx * mx, double(yy) / m - my * my, double(zz) / m - mz * mz,
                                double(xy) / m - mx * my, double(xz) / m - mx * mz, double(yz) / m - my * mz};
            if (const std::optional<LeastAxis> plane = least_axis(spread); plane && plane->flatness <= flat_enough) {
                const Vec& a = plane->axis;
                double side = dot(a, open);
                if (std::abs(side) <= clear_side * std::sqrt(dot(open, open)))
                    side = open_above_and_below(x, y, z) && std::abs(a.z) >= 0.5 ? a.z : dot(a, gradient(x, y, z, open));
                // Both sides alike (a plate one cell thick): away from the section's middle.
                if (side == 0)
                    side = dot(a, away_from_centre(x, y, z));
                return side < 0 ? Vec{-a.x, -a.y, -a.z} : a;
            }
        }
        return gradient(x, y, z, open);
    }

private:
    // The empty ones of the six neighbours, as the sum of their directions.
    Vec open_faces(int x, int y, int z) const
    {
        return {double(!filled_.test(x + 1, y, z)) - double(!filled_.test(x - 1, y, z)),
                double(!filled_.test(x, y + 1, z)) - double(!filled_.test(x, y - 1, z)),
                double(!filled_.test(x, y, z + 1)) - double(!filled_.test(x, y, z - 1))};
    }

    // A floor or a roof one cell thick (in a section's bottom row, below counts as open): of its two
    // sides, the one facing up is the one the games' camera sees.
    bool open_above_and_below(int x, int y, int z) const { return !filled_.test(x, y, z + 1) && !filled_.test(x, y, z - 1); }

    Vec away_from_centre(int x, int y, int z) const { return {x - centre_.x, y - centre_.y, z - centre_.z}; }

    // Minus the sum of the offsets of the filled cells within the ball: towards where it is empty.
    // Filled alike on every side (a plate one cell thick, say), the open faces, or failing them,
    // away from the section's middle.
    Vec gradient(int x, int y, int z, const Vec& open) const
    {
        Packed by_x = 0, by_y = 0, sums = 0;
        ball_.each(filled_.column(x, y), z, [&](const BallColumn& c, Packed cells) {
            sums += cells;
            by_x += c.dx * cells;
            by_y += c.dy * cells;
        });
        const double gx = -double(unpack(by_x)[0]), gy = -double(unpack(by_y)[0]), gz = -double(unpack(sums)[1]);
        if (gx != 0 || gy != 0 || gz != 0)
            return {gx, gy, gz};
        if (open.x != 0 || open.y != 0 || open.z != 0)
            return open;
        return away_from_centre(x, y, z);
    }

    CellBits filled_;
    CellBits surface_;
    Ball<R> ball_;
    Vec centre_;
};

// A surface voxel's cell and the place of its normal in the walk's order (cells are below 256).
struct SurfaceVoxel {
    std::uint32_t index;
    std::uint8_t x, y, z;
};

template <int R>
void recompute_with(VoxelSection& section, const NearestNormal& nearest)
{
    const std::size_t x_size = section.x_size;
    const std::uint32_t height = section.z_size;
    CellBits filled(section, R);
    std::vector<std::uint8_t> normals;
    normals.reserve(section.voxel_count());
    // Walked a span at a time, not a voxel (big.vxl: 2.66 million voxels, far fewer spans).
    std::int64_t sum_x = 0, sum_y = 0, sum_z = 0, cells = 0;
    section.columns.for_each_span([&](std::size_t j, std::uint32_t z, std::uint32_t count, const std::uint8_t* voxels) {
        for (std::uint32_t k = 0; k < count; ++k)
            normals.push_back(voxels[2 * k + 1]);
        count = z < height ? std::min(count, height - z) : 0; // cells beyond the grid are none
        const auto x = static_cast<std::int64_t>(j % x_size), y = static_cast<std::int64_t>(j / x_size);
        filled.set_run(static_cast<int>(x), static_cast<int>(y), static_cast<int>(z), static_cast<int>(count));
        sum_x += x * count;
        sum_y += y * count;
        sum_z += std::int64_t{count} * z + std::int64_t{count} * (count - 1) / 2;
        cells += count;
    });
    if (cells == 0)
        return;
    const double n = static_cast<double>(cells);
    const NormalEstimate<R> estimate(section, std::move(filled),
                                     {double(sum_x) / n, double(sum_y) / n, double(sum_z) / n});
    // The surface voxels and where their normals go, then their estimates in blocks over the
    // cores: each block writes only its own voxels' normals, so any thread count gives the same.
    std::vector<SurfaceVoxel> surface;
    std::uint32_t first = 0;
    section.columns.for_each_span([&](std::size_t j, std::uint32_t z, std::uint32_t count, const std::uint8_t*) {
        const std::uint32_t in_grid = z < height ? std::min(count, height - z) : 0;
        const auto x = static_cast<std::uint8_t>(j % x_size), y = static_cast<std::uint8_t>(j / x_size);
        estimate.each_on_surface(x, y, static_cast<int>(z), static_cast<int>(in_grid), [&](int k) {
            surface.push_back({first + static_cast<std::uint32_t>(k), x, y, static_cast<std::uint8_t>(z + k)});
        });
        first += count;
    });
    // Buys: with the walk by spans, big.vxl 36 times reading it on two cores, 50 before.
    constexpr std::size_t block = 4096;
    const std::size_t blocks = (surface.size() + block - 1) / block;
    run_jobs(blocks, threads_for(blocks), [&](std::size_t b, unsigned) {
        const std::size_t end = std::min(surface.size(), (b + 1) * block);
        for (std::size_t i = b * block; i < end; ++i) {
            const SurfaceVoxel& v = surface[i];
            const Vec out = estimate.at(v.x, v.y, v.z);
            if (out.x != 0 || out.y != 0 || out.z != 0)
                normals[v.index] = nearest(Vector3(static_cast<float>(out.x), static_cast<float>(out.y), static_cast<float>(out.z)));
        }
    });
    section.columns = section.columns.with_normals(normals);
}

} // namespace

void recompute_normals(VoxelSection& section, int radius)
{
    const NearestNormal* nearest = NearestNormal::of_mode(section.normals_mode);
    if (nearest == nullptr || section.x_size == 0 || section.y_size == 0 || section.z_size == 0 ||
        !section.columns.spans_fill(section.z_size))
        return;
    // One unrolled walk of the ball for each radius.
    switch (std::clamp(radius, min_normals_radius, max_normals_radius)) {
    case 1: recompute_with<1>(section, *nearest); break;
    case 2: recompute_with<2>(section, *nearest); break;
    case 3: recompute_with<3>(section, *nearest); break;
    case 4: recompute_with<4>(section, *nearest); break;
    case 5: recompute_with<5>(section, *nearest); break;
    default: recompute_with<6>(section, *nearest); break;
    }
}

void convert_normals(VoxelSection& section, std::uint8_t to_mode)
{
    const NearestNormal* nearest = NearestNormal::of_mode(to_mode);
    if (nearest == nullptr)
        throw std::invalid_argument("normals mode " + std::to_string(to_mode) + " has no normals table");
    if (!section.columns.spans_fill(section.z_size))
        return;
    const std::span<const Vector3> from = normals_table(section.normals_mode);
    std::array<std::uint8_t, 256> turned{};
    for (std::size_t i = 0; i < turned.size(); ++i)
        turned[i] = i < from.size() ? (*nearest)(from[i]) : static_cast<std::uint8_t>(i);
    std::vector<std::uint8_t> normals;
    normals.reserve(section.voxel_count());
    section.columns.for_each_voxel(
        [&](std::size_t, std::uint32_t, std::uint8_t, std::uint8_t normal) { normals.push_back(turned[normal]); });
    section.columns = section.columns.with_normals(normals);
    section.normals_mode = to_mode;
}
