// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "model/vox_conversion.h"

#include "model/latin1_text.h"
#include "model/parallel_jobs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <variant>
#include <vector>

namespace {

using Cell = std::array<std::int64_t, 3>;
constexpr std::size_t name_bytes = VoxelAnimation::max_name_length;
constexpr std::int64_t max_section_side = 255;
constexpr std::int64_t max_converted_frames = 10000;

// A scene's name as a section's: Latin-1 where the text has it, its bytes otherwise, no NUL.
std::string section_name_of(const std::string& name)
{
    std::string bytes = name;
    const auto converted = utf8_to_latin1(name);
    if (const auto* latin1 = std::get_if<std::string>(&converted))
        bytes = *latin1;
    std::erase(bytes, '\0');
    return bytes;
}

// Cut to `room` bytes.
std::string cut(std::string name, std::size_t room)
{
    if (name.size() > room)
        name.resize(room);
    return name;
}

// Names of at most 16 bytes, no two alike: a name taken gets the first free number after it
// ("Wheel", "Wheel2", ...); an empty one is SECTION and its number from 1.
std::vector<std::string> unique_names(const std::vector<std::string>& wanted)
{
    std::set<std::string> taken;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        std::string name = cut(wanted[i], name_bytes);
        if (name.empty())
            name = "SECTION" + std::to_string(i + 1);
        for (std::size_t number = 2; taken.contains(name); ++number) {
            const std::string suffix = std::to_string(number);
            name = cut(cut(wanted[i], name_bytes).empty() ? "SECTION" : cut(wanted[i], name_bytes),
                       name_bytes - suffix.size()) +
                   suffix;
        }
        taken.insert(name);
        names.push_back(name);
    }
    return names;
}

std::string instance_label(const VoxInstance& instance, std::size_t index)
{
    return "instance " + std::to_string(index) + (instance.name.empty() ? "" : " (" + instance.name + ")");
}

// The matrix of a quarter turn: row r holds sign[r] in column[r].
std::array<std::array<float, 3>, 3> matrix_of(const VoxRotation& rotation)
{
    std::array<std::array<float, 3>, 3> m{};
    for (std::size_t row = 0; row < 3; ++row)
        m[row][rotation.column[row]] = rotation.sign[row];
    return m;
}

// The inverse of a quarter turn, its transpose.
VoxRotation inverse_of(const VoxRotation& rotation)
{
    VoxRotation inverse;
    for (std::size_t row = 0; row < 3; ++row) {
        inverse.column[rotation.column[row]] = static_cast<std::uint8_t>(row);
        inverse.sign[rotation.column[row]] = rotation.sign[row];
    }
    return inverse;
}

// One instance's voxels in its section's grid, placed as in the first frame.
struct PlacedSection {
    Cell low{};                           // the world cell of the grid's cell (0, 0, 0)
    std::array<std::int64_t, 3> size{};   // cells along each axis
    std::vector<VoxVoxel> voxels;         // in the grid, in the model's order
};

// Gives the vector's memory back (assigning {} would keep its capacity).
void release(std::vector<VoxVoxel>& voxels) { std::vector<VoxVoxel>().swap(voxels); }

// The box of an instance's section, placed as in the first frame; its voxels come later.
PlacedSection box_of(const VoxModel& model, const VoxPlacement& placement)
{
    PlacedSection placed;
    const VoxVoxel first{0, 0, 0, 1};
    const VoxVoxel last{static_cast<std::uint8_t>(model.size_x - 1), static_cast<std::uint8_t>(model.size_y - 1),
                        static_cast<std::uint8_t>(model.size_z - 1), 1};
    const Cell a = vox_world_cell(model, placement, first);
    const Cell b = vox_world_cell(model, placement, last);
    for (std::size_t axis = 0; axis < 3; ++axis) {
        placed.low[axis] = std::min(a[axis], b[axis]);
        placed.size[axis] = std::max(a[axis], b[axis]) - placed.low[axis] + 1;
    }
    return placed;
}

// Where a model's voxels land: vox_world_cell is affine in the voxel, world = origin + R v, so
// it is worked out once per instance rather than once per voxel.
struct AffinePlacement {
    Cell origin{};                                   // the world cell of voxel (0, 0, 0)
    std::array<std::array<std::int64_t, 3>, 3> turn{}; // turn[row][column]

    AffinePlacement(const VoxModel& model, const VoxPlacement& placement)
        : origin(vox_world_cell(model, placement, {0, 0, 0, 1}))
    {
        for (std::size_t row = 0; row < 3; ++row)
            turn[row][placement.rotation.column[row]] = placement.rotation.sign[row];
    }
    Cell operator()(const VoxVoxel& v) const
    {
        const std::int64_t x = v.x, y = v.y, z = v.z;
        Cell w = origin;
        for (std::size_t row = 0; row < 3; ++row)
            w[row] += turn[row][0] * x + turn[row][1] * y + turn[row][2] * z;
        return w;
    }
};

void place_voxels(PlacedSection& placed, const VoxModel& model, const VoxPlacement& placement)
{
    const AffinePlacement world_of(model, placement);
    placed.voxels.reserve(model.voxels.size());
    for (const VoxVoxel& voxel : model.voxels) {
        const Cell world = world_of(voxel);
        placed.voxels.push_back({static_cast<std::uint8_t>(world[0] - placed.low[0]),
                                 static_cast<std::uint8_t>(world[1] - placed.low[1]),
                                 static_cast<std::uint8_t>(world[2] - placed.low[2]), voxel.colour});
    }
}

// The columns of a grid of voxels, encoded as VoxelGrid encodes them; of two voxels in one cell
// the later counts. Sorted by column, then height, without a grid of every cell.
// The spans of one column of cells, bottom up, each 0 (empty) or a voxel's colour.
void column_spans(const std::uint8_t* cells, std::size_t z_size, std::vector<std::uint8_t>& spans)
{
    std::size_t z = 0;
    while (z < z_size) {
        std::size_t skip = 0;
        for (; z < z_size && cells[z] == 0; ++z)
            ++skip;
        const std::size_t count_at = spans.size() + 1;
        spans.push_back(static_cast<std::uint8_t>(skip));
        spans.push_back(0);
        std::uint8_t count = 0;
        for (; z < z_size && cells[z] != 0; ++z, ++count) {
            spans.push_back(cells[z]);
            spans.push_back(0);
        }
        spans[count_at] = count;
        spans.push_back(count);
    }
}

// The columns of a section whose box holds not many more cells than it has voxels: every voxel
// set in a grid of its colours, column by column (a later voxel in one cell replaces the
// earlier). Only where no voxel's colour is 0, which marks an empty cell.
VoxelColumns columns_through_grid(const PlacedSection& placed, const VoxModel& model, const VoxPlacement& placement,
                                  const std::array<std::uint8_t, 256>& colour_map)
{
    const auto x_size = static_cast<std::size_t>(placed.size[0]);
    const auto z_size = static_cast<std::size_t>(placed.size[2]);
    const std::size_t column_count = x_size * static_cast<std::size_t>(placed.size[1]);
    std::vector<std::uint8_t> cells(column_count * z_size, 0);
    const AffinePlacement world_of(model, placement);
    for (const VoxVoxel& v : model.voxels) {
        const Cell w = world_of(v);
        const auto x = static_cast<std::size_t>(w[0] - placed.low[0]);
        const auto y = static_cast<std::size_t>(w[1] - placed.low[1]);
        const auto z = static_cast<std::size_t>(w[2] - placed.low[2]);
        cells[(x + y * x_size) * z_size + z] = colour_map[v.colour];
    }
    VoxelColumns columns;
    std::vector<std::uint8_t> spans;
    for (std::size_t j = 0; j < column_count; ++j) {
        const std::uint8_t* column = cells.data() + j * z_size;
        spans.clear();
        if (std::any_of(column, column + z_size, [](std::uint8_t c) { return c != 0; }))
            column_spans(column, z_size, spans);
        columns.push_back(spans);
    }
    return columns;
}

VoxelColumns columns_of(PlacedSection& placed, const VoxModel& model, const VoxPlacement& placement,
                        const std::array<std::uint8_t, 256>& colour_map)
{
    const auto x_size = static_cast<std::size_t>(placed.size[0]);
    const auto z_size = static_cast<std::size_t>(placed.size[2]);
    const std::size_t column_count = x_size * static_cast<std::size_t>(placed.size[1]);
    const bool colour_zero = std::any_of(model.voxels.begin(), model.voxels.end(),
                                         [&](const VoxVoxel& v) { return colour_map[v.colour] == 0; });
    if (!colour_zero && column_count * z_size <= std::max<std::size_t>(std::size_t{1} << 20, 4 * model.voxels.size()))
        return columns_through_grid(placed, model, placement, colour_map);
    place_voxels(placed, model, placement);
    // Two stable counting sorts, by height and then by column: each column's voxels come out
    // from the bottom up, two in one cell in the model's order.
    std::vector<std::uint32_t> by_height(z_size + 1, 0);
    for (const VoxVoxel& v : placed.voxels)
        ++by_height[v.z + 1];
    for (std::size_t z = 0; z < z_size; ++z)
        by_height[z + 1] += by_height[z];
    std::vector<std::uint32_t> order(placed.voxels.size());
    for (std::uint32_t i = 0; i < placed.voxels.size(); ++i)
        order[by_height[placed.voxels[i].z]++] = i;

    std::vector<std::uint32_t> starts(column_count + 1, 0);
    for (const VoxVoxel& v : placed.voxels)
        ++starts[v.x + v.y * x_size + 1];
    for (std::size_t j = 0; j < column_count; ++j)
        starts[j + 1] += starts[j];
    std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
    std::vector<std::uint16_t> sorted(placed.voxels.size()); // z << 8 | colour
    for (const std::uint32_t i : order) {
        const VoxVoxel& v = placed.voxels[i];
        sorted[next[v.x + v.y * x_size]++] = static_cast<std::uint16_t>(v.z << 8 | colour_map[v.colour]);
    }

    VoxelColumns columns;
    std::vector<std::uint8_t> spans;
    for (std::size_t j = 0; j < column_count; ++j) {
        const auto begin = sorted.begin() + starts[j];
        const auto end = sorted.begin() + starts[j + 1];
        spans.clear();
        if (begin != end) {
            std::size_t z = 0;
            auto at = begin;
            while (z < z_size) {
                const std::size_t next_z = at == end ? z_size : std::size_t{static_cast<std::uint16_t>(*at >> 8)};
                const std::size_t count_at = spans.size() + 1;
                spans.push_back(static_cast<std::uint8_t>(next_z - z));
                spans.push_back(0);
                z = next_z;
                std::uint8_t count = 0;
                while (at != end && std::size_t{static_cast<std::uint16_t>(*at >> 8)} == z) {
                    // The last of the voxels in this cell.
                    while (at + 1 != end && (*(at + 1) >> 8) == (*at >> 8))
                        ++at;
                    spans.push_back(static_cast<std::uint8_t>(*at & 0xFF));
                    spans.push_back(0);
                    ++count;
                    ++z;
                    ++at;
                }
                spans[count_at] = count;
                spans.push_back(count);
            }
        }
        columns.push_back(spans);
    }
    return columns;
}

std::array<std::uint8_t, 256> colour_map_of(const VoxScene& scene, const VoxToVxlOptions& options, VoxelModel& model)
{
    Palette colours;
    for (std::size_t i = 0; i < colours.entries.size(); ++i)
        colours[i] = {scene.palette[i].red, scene.palette[i].green, scene.palette[i].blue};
    std::array<std::uint8_t, 256> identity{};
    for (std::size_t i = 0; i < identity.size(); ++i)
        identity[i] = static_cast<std::uint8_t>(i);
    if (!options.game_palette) {
        colours[0] = {}; // the background, which no voxel takes
        model.set_palette(colours);
        return identity;
    }
    model.set_palette(*options.game_palette);
    return map_onto_game_palette(
        {colours, *options.game_palette, {model.remap_start, model.remap_end}, options.house_colours});
}

} // namespace

namespace {

// The conversion; with `owned` (the same scene, the caller's to give up) each model's voxels
// are let go once its last instance has its section, so that the scene and the model are never
// held whole at once.
VxlConversionResult convert(const VoxScene& scene, const VoxToVxlOptions& options, VoxScene* owned)
{
    const auto refused = [](std::string reason) { return VxlConversionResult{std::nullopt, std::move(reason)}; };
    // Counted here in 64 bits: a last frame of 2^31 - 1 has no 32-bit count.
    std::int64_t frames = 1;
    for (const VoxInstance& instance : scene.instances) {
        if (!instance.placements.empty())
            frames = std::max<std::int64_t>(frames, std::int64_t{instance.placements.back().frame} + 1);
        if (!instance.models.empty())
            frames = std::max<std::int64_t>(frames, std::int64_t{instance.models.back().frame} + 1);
    }
    std::vector<PlacedSection> placed;
    std::vector<std::size_t> last_use(scene.models.size(), 0); // the last instance of each model
    std::size_t voxel_count = 0;
    for (std::size_t i = 0; i < scene.instances.size(); ++i) {
        const VoxInstance& instance = scene.instances[i];
        if (instance.models.size() > 1)
            return refused(instance_label(instance, i) + " shows another model from frame " +
                           std::to_string(instance.models[1].frame) + "; a section keeps one set of voxels");
        const VoxPlacement& first = instance.placement_at(0);
        for (const VoxPlacement& later : instance.placements)
            if (later.rotation.mirrors() != first.rotation.mirrors())
                return refused(instance_label(instance, i) + " is mirrored in some frames only, from frame " +
                               std::to_string(later.frame) + "; the games cannot draw a section mirrored");
        const VoxModel& model = scene.models.at(instance.model_at(0));
        placed.push_back(box_of(model, first));
        const auto& size = placed.back().size;
        for (std::size_t axis = 0; axis < 3; ++axis)
            if (size[axis] > max_section_side)
                return refused(instance_label(instance, i) + " is " + std::to_string(size[axis]) + " voxels along " +
                               "xyz"[axis] + "; a section holds at most 255 on each axis");
        voxel_count += model.voxels.size();
        last_use[instance.model_at(0)] = i;
    }
    if (voxel_count == 0)
        return refused("the scene shows no voxels (no instance of a model that has any)");
    // A frame number costs the file a few bytes but the HVA a matrix per section.
    if (frames > max_converted_frames)
        return refused("the scene's animation runs to frame " + std::to_string(frames - 1) + "; at most " +
                       std::to_string(max_converted_frames) + " frames are converted");

    // Where the first frame's voxels lie, in world cells, to stand the model on z = 0.
    std::array<double, 3> offset{};
    if (!options.keep_origin) {
        Cell low{std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max(),
                 std::numeric_limits<std::int64_t>::max()};
        Cell high{std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::min(),
                  std::numeric_limits<std::int64_t>::min()};
        // Each model's voxels span a box; turned and moved, its corners bound the instance's voxels.
        std::vector<std::optional<std::pair<VoxVoxel, VoxVoxel>>> extents(scene.models.size());
        for (std::size_t m = 0; m < scene.models.size(); ++m) {
            const std::vector<VoxVoxel>& voxels = scene.models[m].voxels;
            if (voxels.empty())
                continue;
            VoxVoxel lowest{255, 255, 255, 1}, highest{0, 0, 0, 1};
            for (const VoxVoxel& v : voxels) {
                lowest = {std::min(lowest.x, v.x), std::min(lowest.y, v.y), std::min(lowest.z, v.z), 1};
                highest = {std::max(highest.x, v.x), std::max(highest.y, v.y), std::max(highest.z, v.z), 1};
            }
            extents[m] = std::pair{lowest, highest};
        }
        for (const VoxInstance& instance : scene.instances) {
            const auto& extent = extents[instance.model_at(0)];
            if (!extent)
                continue;
            const AffinePlacement world_of(scene.models[instance.model_at(0)], instance.placement_at(0));
            for (const Cell& cell : {world_of(extent->first), world_of(extent->second)})
                for (std::size_t axis = 0; axis < 3; ++axis) {
                    low[axis] = std::min(low[axis], cell[axis]);
                    high[axis] = std::max(high[axis], cell[axis]);
                }
        }
        offset = {-static_cast<double>(low[0] + high[0] + 1) / 2, -static_cast<double>(low[1] + high[1] + 1) / 2,
                  -static_cast<double>(low[2])};
    }

    VxlConversion converted;
    VoxelModel& model = converted.model;
    const std::array<std::uint8_t, 256> colour_map = colour_map_of(scene, options, model);
    const double cell = static_cast<double>(options.scale) * bound_units_per_scale;
    std::vector<std::string> wanted;
    for (const VoxInstance& instance : scene.instances)
        wanted.push_back(section_name_of(instance.name));
    const std::vector<std::string> names = unique_names(wanted);

    model.sections.resize(placed.size());
    for (std::size_t i = 0; i < placed.size(); ++i) {
        VoxelSection& section = model.sections[i];
        section.name = names[i];
        section.scale = options.scale;
        section.x_size = static_cast<std::uint8_t>(placed[i].size[0]);
        section.y_size = static_cast<std::uint8_t>(placed[i].size[1]);
        section.z_size = static_cast<std::uint8_t>(placed[i].size[2]);
        const auto bound = [&](std::size_t axis, std::int64_t cells) {
            return static_cast<float>((static_cast<double>(placed[i].low[axis] + cells) + offset[axis]) * cell);
        };
        section.min_bounds = {bound(0, 0), bound(1, 0), bound(2, 0)};
        section.max_bounds = {bound(0, placed[i].size[0]), bound(1, placed[i].size[1]), bound(2, placed[i].size[2])};
        section.normals_mode = options.normals_mode;
        const VoxInstance& instance = scene.instances[i];
        section.columns = columns_of(placed[i], scene.models[instance.model_at(0)], instance.placement_at(0), colour_map);
        release(placed[i].voxels);
        if (owned != nullptr && last_use[instance.model_at(0)] == i)
            release(owned->models[instance.model_at(0)].voxels);
    }
    const auto normals_of = [&](std::size_t i) { recompute_normals(model.sections[i], options.normals_radius); };
    const std::size_t count = model.sections.size();
    run_jobs(count, std::min(threads_for(count), std::max(options.most_section_threads, 1u)),
             [&](std::size_t i, unsigned) { normals_of(i); });

    // Frame f turns and moves each section from where the first frame put it: the voxel that
    // frame 0 puts at p goes to M p + t, M the turn from frame 0 to frame f.
    VoxelAnimation& animation = converted.animation;
    animation.frame_count = static_cast<std::uint32_t>(frames);
    animation.section_count = static_cast<std::uint32_t>(model.sections.size());
    for (const VoxelSection& section : model.sections)
        animation.section_names.push_back(section.name);
    animation.transforms.reserve(std::size_t{animation.frame_count} * animation.section_count);
    for (std::int32_t f = 0; f < static_cast<std::int32_t>(frames); ++f)
        for (const VoxInstance& instance : scene.instances) {
            const VoxPlacement& first = instance.placement_at(0);
            const VoxPlacement& now = instance.placement_at(f);
            const auto turn = matrix_of(now.rotation.then_inside(inverse_of(first.rotation)));
            Matrix34 m = Matrix34::identity();
            for (int row = 0; row < 3; ++row) {
                double moved = now.translation[static_cast<std::size_t>(row)] + offset[static_cast<std::size_t>(row)];
                for (int column = 0; column < 3; ++column) {
                    const float entry = turn[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
                    m(row, column) = entry;
                    moved -= entry * (first.translation[static_cast<std::size_t>(column)] +
                                      offset[static_cast<std::size_t>(column)]);
                }
                // The renderer multiplies the translation by the section's scale.
                m(row, 3) = static_cast<float>(moved * cell / options.scale);
            }
            animation.transforms.push_back(m);
        }
    return {std::move(converted), {}};
}

} // namespace

VxlConversionResult vxl_from_vox(const VoxScene& scene, const VoxToVxlOptions& options)
{
    return convert(scene, options, nullptr);
}

VxlConversionResult vxl_from_vox(VoxScene&& scene, const VoxToVxlOptions& options)
{
    return convert(scene, options, &scene);
}

namespace {

// A signed permutation matrix close to the 3 by 3 part of `m`, or nothing.
std::optional<VoxRotation> quarter_turn_of(const Matrix34& m)
{
    constexpr float tolerance = 1e-4f;
    VoxRotation rotation;
    for (int row = 0; row < 3; ++row) {
        int found = -1;
        for (int column = 0; column < 3; ++column) {
            const float entry = m(row, column);
            if (std::abs(std::abs(entry) - 1.0f) <= tolerance) {
                if (found >= 0)
                    return std::nullopt;
                found = column;
                rotation.sign[static_cast<std::size_t>(row)] = entry < 0 ? -1 : 1;
            } else if (!(std::abs(entry) <= tolerance)) {
                return std::nullopt;
            }
        }
        if (found < 0)
            return std::nullopt;
        rotation.column[static_cast<std::size_t>(row)] = static_cast<std::uint8_t>(found);
    }
    const auto& c = rotation.column;
    if (c[0] == c[1] || c[0] == c[2] || c[1] == c[2])
        return std::nullopt;
    return rotation;
}

std::string section_label(const VoxelSection& section, std::size_t index)
{
    return "section " + std::to_string(index) + " (" + latin1_to_utf8(section.name) + ")";
}

bool finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

VoxConversionResult vox_from_vxl(const VoxelModel& model, const VoxelAnimation& animation)
{
    const auto refused = [](std::string reason) { return VoxConversionResult{std::nullopt, std::move(reason), std::nullopt}; };
    VoxScene scene;
    for (std::size_t i = 1; i < scene.palette.size(); ++i)
        scene.palette[i] = {model.palette[i].red, model.palette[i].green, model.palette[i].blue, 255};
    scene.palette[0] = {model.palette[0].red, model.palette[0].green, model.palette[0].blue, 255};

    // A .vox colour index for the voxels of colour 0, which no .vox voxel may have: the last
    // index no voxel uses, given the colour of index 0.
    std::array<bool, 256> used{};
    for (const VoxelSection& section : model.sections)
        section.columns.for_each_voxel(
            [&](std::size_t, std::uint32_t, std::uint8_t colour, std::uint8_t) { used[colour] = true; });
    std::uint8_t colour_zero = 0;
    if (used[0]) {
        for (std::size_t i = 255; i >= 1 && colour_zero == 0; --i)
            if (!used[i])
                colour_zero = static_cast<std::uint8_t>(i);
        if (colour_zero == 0)
            return refused("voxels of colour index 0, which a .vox file cannot hold, and no colour index left "
                           "unused to give them");
        scene.palette[colour_zero] = {model.palette[0].red, model.palette[0].green, model.palette[0].blue, 255};
    }

    const bool animated = animation.frame_count > 0 && animation.section_count >= model.sections.size();
    for (std::size_t s = 0; s < model.sections.size(); ++s) {
        const VoxelSection& section = model.sections[s];
        const Matrix34& m = animated ? animation.transform(0, static_cast<std::uint32_t>(s)) : Matrix34::identity();
        const std::optional<VoxRotation> turn = quarter_turn_of(m);
        if (!turn)
            return refused(section_label(section, s) +
                           " is turned by its first frame, and not by quarter turns, which a .vox file cannot hold");
        const std::array<std::uint8_t, 3> sizes{section.x_size, section.y_size, section.z_size};
        if (sizes[0] == 0 || sizes[1] == 0 || sizes[2] == 0)
            return refused(section_label(section, s) + " has no cells on some axis");
        if (!finite(section.min_bounds) || !finite(section.max_bounds) || !std::isfinite(section.scale) ||
            !std::isfinite(m(0, 3)) || !std::isfinite(m(1, 3)) || !std::isfinite(m(2, 3)))
            return refused(section_label(section, s) + " has bounds, a scale or a place that are no finite numbers");
        const std::array<float, 3> low{section.min_bounds.x, section.min_bounds.y, section.min_bounds.z};
        const std::array<float, 3> high{section.max_bounds.x, section.max_bounds.y, section.max_bounds.z};
        std::array<double, 3> cell{};
        for (std::size_t axis = 0; axis < 3; ++axis) {
            cell[axis] = (static_cast<double>(high[axis]) - low[axis]) / sizes[axis];
            if (!(cell[axis] > 0) || !std::isfinite(cell[axis]))
                return refused(section_label(section, s) + " has bounds that give its cells no size along " +
                               std::string(1, "xyz"[axis]));
        }
        // The world cell of a grid cell: its centre turned and moved, in cells of the axis it lies
        // along; a centre on a cell's edge (a model centred on an odd width) goes to the lower cell.
        const auto world_cell = [&](std::array<std::int64_t, 3> u) {
            Cell w{};
            for (std::size_t row = 0; row < 3; ++row) {
                const std::size_t from = turn->column[row];
                const double centre = low[from] / cell[from] + static_cast<double>(u[from]) + 0.5;
                const double moved = turn->sign[row] * centre + m(static_cast<int>(row), 3) * section.scale / cell[from];
                w[row] = static_cast<std::int64_t>(std::floor(moved + 1e-3));
            }
            return w;
        };
        const Cell a = world_cell({0, 0, 0});
        const Cell b = world_cell({sizes[0] - 1, sizes[1] - 1, sizes[2] - 1});
        Cell box_low{};
        VoxModel vox;
        std::array<std::uint32_t, 3> box_size{};
        for (std::size_t axis = 0; axis < 3; ++axis) {
            box_low[axis] = std::min(a[axis], b[axis]);
            box_size[axis] = static_cast<std::uint32_t>(std::max(a[axis], b[axis]) - box_low[axis] + 1);
        }
        vox.size_x = box_size[0];
        vox.size_y = box_size[1];
        vox.size_z = box_size[2];
        vox.voxels.reserve(section.voxel_count());
        section.columns.for_each_voxel([&](std::size_t column, std::uint32_t z, std::uint8_t colour, std::uint8_t) {
            const Cell w = world_cell({static_cast<std::int64_t>(column % section.x_size),
                                       static_cast<std::int64_t>(column / section.x_size), z});
            vox.voxels.push_back({static_cast<std::uint8_t>(w[0] - box_low[0]),
                                  static_cast<std::uint8_t>(w[1] - box_low[1]),
                                  static_cast<std::uint8_t>(w[2] - box_low[2]), colour == 0 ? colour_zero : colour});
        });

        VoxInstance instance;
        instance.name = latin1_to_utf8(section.name);
        instance.models = {{0, static_cast<std::uint32_t>(scene.models.size())}};
        VoxPlacement placement;
        for (std::size_t axis = 0; axis < 3; ++axis) {
            const std::int64_t t = box_low[axis] + box_size[axis] / 2;
            if (t < std::numeric_limits<std::int32_t>::min() || t > std::numeric_limits<std::int32_t>::max())
                return refused(section_label(section, s) + " lies beyond the 32-bit places of a .vox file");
            placement.translation[axis] = static_cast<std::int32_t>(t);
        }
        instance.placements = {placement};
        scene.models.push_back(std::move(vox));
        scene.instances.push_back(std::move(instance));
    }
    return {std::move(scene), {}, colour_zero == 0 ? std::nullopt : std::optional<std::uint8_t>(colour_zero)};
}
