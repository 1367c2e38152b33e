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
#include "tests/support/vxl_writer.h"
#include "time_in_turn.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace test_support;

// Generated files live in a folder of their own for the run and are removed at exit.
class GeneratedFiles {
public:
    GeneratedFiles() : folder_(fs::temp_directory_path() / ("zeledit-bench-" + std::to_string(::getpid()))) {}
    ~GeneratedFiles()
    {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    fs::path get(const std::string& name, const std::function<VxlFile()>& make)
    {
        const fs::path path = folder_ / (name + ".vxl");
        if (!fs::exists(path)) {
            fs::create_directories(folder_);
            const std::string bytes = make().bytes();
            std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        return path;
    }

private:
    fs::path folder_;
};

GeneratedFiles& generated()
{
    static GeneratedFiles files;
    return files;
}

VxlSection cube(std::uint8_t size, const std::function<std::vector<Span>(int x, int y)>& column)
{
    VxlSection s = VxlSection::sized("cube", size, size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            s.set_column(static_cast<std::size_t>(x), static_cast<std::size_t>(y), column(x, y));
    return s;
}

std::vector<Voxel> voxels(int count, int colour)
{
    return std::vector<Voxel>(static_cast<std::size_t>(count), Voxel{static_cast<std::uint8_t>(colour), 3});
}

// A 255-cube whose six faces are solid: full columns round the edge, two voxels in every other.
VxlFile hollow_shell()
{
    VxlFile f;
    f.sections = {cube(255, [](int x, int y) {
        if (x == 0 || y == 0 || x == 254 || y == 254)
            return std::vector<Span>{{0, voxels(255, 40)}};
        return std::vector<Span>{{0, voxels(1, 41)}, {253, voxels(1, 42)}};
    })};
    return f;
}

VxlFile dense_cube()
{
    VxlFile f;
    f.sections = {cube(128, [](int x, int y) { return std::vector<Span>{{0, voxels(128, (x + y) % 256)}}; })};
    return f;
}

// Nine 255-cubes whose columns are nearly all empty: one in 64 holds a short span near the
// middle. Most of the file is start and end tables.
VxlFile many_empty_columns()
{
    VxlFile f;
    for (int k = 0; k < 9; ++k) {
        VxlSection s = VxlSection::sized("sparse" + std::to_string(k), 255, 255, 255);
        for (std::size_t j = static_cast<std::size_t>(k); j < s.column_count(); j += 64)
            s.columns[j] = encode_spans({{120, voxels(4, 50 + k)}, {131, {}}});
        f.sections.push_back(std::move(s));
    }
    return f;
}

using PathOf = fs::path (*)();

fs::path hollow_shell_255() { return generated().get("hollow_shell_255", hollow_shell); }
fs::path dense_128() { return generated().get("dense_128", dense_cube); }
fs::path many_empty_9x255() { return generated().get("many_empty_9x255", many_empty_columns); }
fs::path real_cc() { return fs::path(ZELEDIT_REAL_DATA_DIR) / "cc.vxl"; }
fs::path real_legs() { return fs::path(ZELEDIT_REAL_DATA_DIR) / "legs.vxl"; }
fs::path real_big() { return fs::path(ZELEDIT_REAL_DATA_DIR) / "big.vxl"; }

bool usable(benchmark::State& state, const fs::path& path)
{
    if (fs::is_regular_file(path))
        return true;
    state.SkipWithError(("skipped: " + path.string() + " is missing (set ZELEDIT_REAL_DATA_DIR)").c_str());
    return false;
}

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
