// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

// Reading VXL files: read_vxl/<case> opens the file and reads it into a VoxelModel as the
// program does; read_limit/<case> only reads the same file's bytes into memory, the floor that
// no reader can beat. The goal is read_vxl within 4 times read_limit; read_over_limit/<case>
// times both in turn and reports the ratio (see time_in_turn.h). Writing: write_over_read/<case>
// writes the model read (the whole file, into memory) and reads the file, in turn; the goal is
// writing within 2 times reading.
#include "model/voxel_model.h"
#include "model/vxl_writer.h"
#include "time_in_turn.h"
#include "vxl_cases.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using namespace vxl_cases;

void read_vxl(benchmark::State& state, PathOf path_of)
{
    const fs::path path = path_of();
    if (!usable(state, path))
        return;
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        VoxelModel model;
        in >> model;
        if (in.fail()) {
            state.SkipWithError(("the reader refused " + path.string()).c_str());
            break;
        }
        benchmark::DoNotOptimize(model.sections.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(path)));
}

void read_limit(benchmark::State& state, PathOf path_of)
{
    const fs::path path = path_of();
    if (!usable(state, path))
        return;
    const auto size = static_cast<std::streamsize>(fs::file_size(path));
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        const auto buffer = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(size));
        in.read(buffer.get(), size);
        if (in.gcount() != size) {
            state.SkipWithError(("cannot read " + path.string()).c_str());
            break;
        }
        benchmark::DoNotOptimize(buffer.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(path)));
}

// read_vxl against read_limit of the same file, in turn.
void read_over_limit(benchmark::State& state, PathOf path_of)
{
    const fs::path path = path_of();
    if (!usable(state, path))
        return;
    const auto size = static_cast<std::streamsize>(fs::file_size(path));
    bool refused = false;
    time_in_turn(
        state,
        [&] {
            std::ifstream in(path, std::ios::binary);
            VoxelModel model;
            in >> model;
            refused = refused || in.fail();
            benchmark::DoNotOptimize(model.sections.data());
        },
        [&] {
            std::ifstream in(path, std::ios::binary);
            const auto buffer = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(size));
            in.read(buffer.get(), size);
            benchmark::DoNotOptimize(buffer.get());
            benchmark::ClobberMemory();
        });
    if (refused)
        state.SkipWithError(("the reader refused " + path.string()).c_str());
}

// Writing the model read from the file into memory against reading it from the file, in turn.
void write_over_read(benchmark::State& state, PathOf path_of)
{
    const fs::path path = path_of();
    if (!usable(state, path))
        return;
    VoxelModel written;
    {
        std::ifstream in(path, std::ios::binary);
        if (!(in >> written)) {
            state.SkipWithError(("the reader refused " + path.string()).c_str());
            return;
        }
    }
    std::size_t bytes = 0;
    time_in_turn(
        state,
        [&] {
            const std::vector<std::uint8_t> file = vxl_file_bytes(written);
            bytes = file.size();
            benchmark::DoNotOptimize(file.data());
            benchmark::ClobberMemory();
        },
        [&] {
            std::ifstream in(path, std::ios::binary);
            VoxelModel model;
            in >> model;
            benchmark::DoNotOptimize(model.sections.data());
        });
    if (bytes != fs::file_size(path))
        state.counters["written_bytes"] = static_cast<double>(bytes);
}

#define ZELEDIT_READ_CASE(name, path_of)                                                      \
    BENCHMARK_CAPTURE(read_vxl, name, path_of)->Unit(benchmark::kMillisecond);                 \
    BENCHMARK_CAPTURE(read_limit, name, path_of)->Unit(benchmark::kMillisecond);               \
    BENCHMARK_CAPTURE(read_over_limit, name, path_of)->UseManualTime()->MinTime(0.5)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(write_over_read, name, path_of)->UseManualTime()->MinTime(0.5)->Unit(benchmark::kMillisecond)

ZELEDIT_READ_CASE(hollow_shell_255, hollow_shell_255);
ZELEDIT_READ_CASE(dense_128, dense_128);
ZELEDIT_READ_CASE(many_empty_9x255, many_empty_9x255);
ZELEDIT_READ_CASE(cc, real_cc);
ZELEDIT_READ_CASE(legs, real_legs);
ZELEDIT_READ_CASE(big, real_big);

} // namespace
