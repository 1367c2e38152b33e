// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

// Recomputed normals. normals_quality/<shape>/mode:<m> measures, not times, at the default
// radius: the mean angle between the recomputed normals of a voxelised analytic shape and its
// true normals (`mean`, degrees), the floor any vector of the table reaches (`floor`, the mean angle of the table
// vector nearest to the true normal) and `ratio` = mean / floor; the goal is a ratio of at most
// 1.25 for both tables. recompute_over_read/<case> times recomputing every section's normals
// against reading the file, in turn (see time_in_turn.h), on the wall clock: recomputing spreads
// a section's surface voxels over the cores the process may use; the goal is a ratio of at most 10.
#include "model/normals_estimate.h"
#include "model/voxel_model.h"
#include "tests/support/analytic_shapes.h"
#include "time_in_turn.h"
#include "vxl_cases.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <functional>

namespace {

using namespace test_support;
using namespace vxl_cases;

void normals_quality(benchmark::State& state, const std::function<AnalyticShape()>& make)
{
    const AnalyticShape shape = make();
    const auto mode = static_cast<std::uint8_t>(state.range(0));
    NormalsQuality quality;
    for (auto _ : state) {
        VoxelSection section = voxelised(shape, mode);
        recompute_normals(section);
        quality = test_support::normals_quality(section, shape);
    }
    state.counters["mean"] = quality.mean_degrees;
    state.counters["floor"] = quality.floor_degrees;
    state.counters["ratio"] = quality.ratio();
    state.counters["voxels"] = static_cast<double>(quality.voxels);
}

#define ZELEDIT_QUALITY_CASE(name, ...)                                                                  \
    BENCHMARK_CAPTURE(normals_quality, name, [] { return __VA_ARGS__; }) \
        ->ArgName("mode")                                                    \
        ->Arg(2)                                                             \
        ->Arg(4)                                                             \
        ->Iterations(1)                                                      \
        ->Unit(benchmark::kMillisecond)

ZELEDIT_QUALITY_CASE(sphere_8, sphere(8));
ZELEDIT_QUALITY_CASE(sphere_16, sphere(16));
ZELEDIT_QUALITY_CASE(sphere_40, sphere(40));
ZELEDIT_QUALITY_CASE(cylinder_10, capped_cylinder(10, 12));
ZELEDIT_QUALITY_CASE(cylinder_30, capped_cylinder(30, 20));
ZELEDIT_QUALITY_CASE(torus_16_6, torus(16, 6));
ZELEDIT_QUALITY_CASE(torus_36_14, torus(36, 14));
ZELEDIT_QUALITY_CASE(ramp_30_24, ramp_30(24, 16));
ZELEDIT_QUALITY_CASE(ramp_30_80, ramp_30(80, 40));

void recompute_over_read(benchmark::State& state, PathOf path_of)
{
    const fs::path path = path_of();
    if (!usable(state, path))
        return;
    VoxelModel model;
    if (std::ifstream in(path, std::ios::binary); !(in >> model)) {
        state.SkipWithError(("the reader refused " + path.string()).c_str());
        return;
    }
    time_in_turn(
        state,
        [&] {
            for (VoxelSection& section : model.sections)
                recompute_normals(section);
            benchmark::ClobberMemory();
        },
        [&] {
            std::ifstream in(path, std::ios::binary);
            VoxelModel read;
            in >> read;
            benchmark::DoNotOptimize(read.sections.data());
        },
        bench_clock::wall_seconds);
}

#define ZELEDIT_RECOMPUTE_CASE(name, path_of) \
    BENCHMARK_CAPTURE(recompute_over_read, name, path_of)->UseManualTime()->MinTime(0.5)->Unit(benchmark::kMillisecond)

ZELEDIT_RECOMPUTE_CASE(hollow_shell_255, hollow_shell_255);
ZELEDIT_RECOMPUTE_CASE(dense_128, dense_128);
ZELEDIT_RECOMPUTE_CASE(many_empty_9x255, many_empty_9x255);
ZELEDIT_RECOMPUTE_CASE(cc, real_cc);
ZELEDIT_RECOMPUTE_CASE(legs, real_legs);
ZELEDIT_RECOMPUTE_CASE(big, real_big);

} // namespace
