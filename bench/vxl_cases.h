// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

// The VXL files the reading benchmarks read, and the others that time work against reading:
// three generated into a folder of the run's own, and the real files.
#include "tests/support/vxl_writer.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

namespace vxl_cases {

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

inline GeneratedFiles& generated()
{
    static GeneratedFiles files;
    return files;
}

inline VxlSection cube(std::uint8_t size, const std::function<std::vector<Span>(int x, int y)>& column)
{
    VxlSection s = VxlSection::sized("cube", size, size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            s.set_column(static_cast<std::size_t>(x), static_cast<std::size_t>(y), column(x, y));
    return s;
}

inline std::vector<Voxel> voxels(int count, int colour)
{
    return std::vector<Voxel>(static_cast<std::size_t>(count), Voxel{static_cast<std::uint8_t>(colour), 3});
}

// A 255-cube whose six faces are solid: full columns round the edge, two voxels in every other.
inline VxlFile hollow_shell()
{
    VxlFile f;
    f.sections = {cube(255, [](int x, int y) {
        if (x == 0 || y == 0 || x == 254 || y == 254)
            return std::vector<Span>{{0, voxels(255, 40)}};
        return std::vector<Span>{{0, voxels(1, 41)}, {253, voxels(1, 42)}};
    })};
    return f;
}

inline VxlFile dense_cube()
{
    VxlFile f;
    f.sections = {cube(128, [](int x, int y) { return std::vector<Span>{{0, voxels(128, (x + y) % 256)}}; })};
    return f;
}

// Nine 255-cubes whose columns are nearly all empty: one in 64 holds a short span near the
// middle. Most of the file is start and end tables.
inline VxlFile many_empty_columns()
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

inline fs::path hollow_shell_255() { return generated().get("hollow_shell_255", hollow_shell); }
inline fs::path dense_128() { return generated().get("dense_128", dense_cube); }
inline fs::path many_empty_9x255() { return generated().get("many_empty_9x255", many_empty_columns); }
inline fs::path real_cc() { return fs::path(ZELEDIT_REAL_DATA_DIR) / "cc.vxl"; }
inline fs::path real_legs() { return fs::path(ZELEDIT_REAL_DATA_DIR) / "legs.vxl"; }
inline fs::path real_big() { return fs::path(ZELEDIT_REAL_DATA_DIR) / "big.vxl"; }

inline bool usable(benchmark::State& state, const fs::path& path)
{
    if (fs::is_regular_file(path))
        return true;
    state.SkipWithError(("skipped: " + path.string() + " is missing (set ZELEDIT_REAL_DATA_DIR)").c_str());
    return false;
}

} // namespace vxl_cases
