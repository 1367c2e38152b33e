// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

// convert_over_io/<case>: a .vox converted to a VXL and its HVA, normals included, both files
// written, against reading the .vox and writing the VXL alone, timed in turn (time_in_turn.h)
// by the wall clock, as zeledit-cli convert runs it: the sections' normals on the cores the
// process may use. The goal is a ratio of at most 5.
#include "model/vox_conversion.h"
#include "model/vox_file.h"
#include "model/vxl_writer.h"
#include "model/parallel_jobs.h"
#include "time_in_turn.h"
#include "vox_cases.h"
#include "vxl_cases.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <unistd.h>
#include <sstream>

namespace {

namespace fs = std::filesystem;

void write_file(const fs::path& path, const char* data, std::size_t size)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(data, static_cast<std::streamsize>(size));
}

void convert_over_io(benchmark::State& state, fs::path (*path_of)())
{
    const fs::path path = path_of();
    if (!fs::exists(path)) {
        state.SkipWithError(("missing: " + path.string()).c_str());
        return;
    }
    const fs::path out = fs::temp_directory_path() / ("zeledit-bench-convert-" + std::to_string(::getpid()));
    fs::create_directories(out);
    VoxReadResult first_read = read_vox(path.string());
    if (!first_read.ok()) {
        state.SkipWithError(("the reader refused " + path.string()).c_str());
        return;
    }
    const VxlConversionResult reference = vxl_from_vox(*first_read.scene);
    if (!reference.ok()) {
        state.SkipWithError(reference.refusal.c_str());
        return;
    }
    VoxToVxlOptions options;
    options.most_section_threads = usable_cores();
    std::size_t voxels = 0;
    for (const VoxelSection& section : reference.converted->model.sections)
        voxels += section.voxel_count();
    time_in_turn(
        state,
        [&] {
            VoxReadResult read = read_vox(path.string());
            const VxlConversionResult converted = vxl_from_vox(std::move(*read.scene), options);
            // Written from the sections' own span data, as the command writes it.
            const VxlFilePieces vxl(converted.converted->model);
            std::ostringstream hva;
            hva << converted.converted->animation;
            std::ofstream vxl_file(out / "unit.vxl", std::ios::binary | std::ios::trunc);
            for (const std::string_view piece : vxl.pieces())
                vxl_file.write(piece.data(), static_cast<std::streamsize>(piece.size()));
            vxl_file.close();
            const std::string hva_bytes = std::move(hva).str();
            write_file(out / "unit.hva", hva_bytes.data(), hva_bytes.size());
        },
        [&] {
            const VoxReadResult read = read_vox(path.string());
            benchmark::DoNotOptimize(read.scene->models.data());
            const std::vector<std::uint8_t> vxl = vxl_file_bytes(reference.converted->model);
            write_file(out / "io.vxl", reinterpret_cast<const char*>(vxl.data()), vxl.size());
        },
        bench_clock::wall_seconds);
    state.counters["voxels"] = static_cast<double>(voxels);
    std::error_code ignored;
    fs::remove_all(out, ignored);
}

fs::path real_robo() { return fs::path(ZELEDIT_REAL_DATA_DIR) / "vox" / "robo.vox"; }
fs::path real_8ontop() { return fs::path(ZELEDIT_REAL_DATA_DIR) / "vox" / "8ontop.vox"; }
fs::path real_magicavoxel() { return fs::path(ZELEDIT_REAL_DATA_DIR) / "vox" / "magicavoxel.vox"; }

fs::path large_vox()
{
    static const fs::path path = [] {
        const fs::path file = fs::temp_directory_path() / ("zeledit-bench-large-" + std::to_string(::getpid()) + ".vox");
        save_vox_file(file.string(), vox_cases::large_scene());
        return file;
    }();
    return path;
}

// Removes the large scene's file when the run ends.
struct LargeFileRemoval {
    ~LargeFileRemoval()
    {
        std::error_code ignored;
        fs::remove(fs::temp_directory_path() / ("zeledit-bench-large-" + std::to_string(::getpid()) + ".vox"), ignored);
    }
} large_file_removal;

#define ZELEDIT_CONVERT_CASE(name, path)                                                                   \
    BENCHMARK_CAPTURE(convert_over_io, name, path)->UseManualTime()->MinTime(0.5)->Unit(benchmark::kMillisecond)

ZELEDIT_CONVERT_CASE(robo, real_robo);
ZELEDIT_CONVERT_CASE(8ontop, real_8ontop);
ZELEDIT_CONVERT_CASE(magicavoxel, real_magicavoxel);
ZELEDIT_CONVERT_CASE(large_785k, large_vox);

} // namespace
