// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

// Feeds arbitrary bytes to the .vox reader. A read either gives a scene whose every voxel lies
// inside its model and whose instances show models it holds, in frame order, and which reads
// back the same after writing, or refuses with a reason at a byte inside the file; read from a
// stream, the same bytes give the same.
#include "fuzz/fuzz_check.h"
#include "model/vox_file.h"

#include <cstdint>
#include <span>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const VoxReadResult result = parse_vox(std::span<const std::uint8_t>(data, size));
    FUZZ_CHECK(result.ok() != result.error.has_value());
    // Read from a stream, as files are, the bytes give the same scene or the same refusal.
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size));
    const VoxReadResult streamed = read_vox(stream, size);
    FUZZ_CHECK(streamed.ok() == result.ok() && streamed.describe() == result.describe());
    FUZZ_CHECK(!result.ok() || *streamed.scene == *result.scene);
    if (!result.ok()) {
        FUZZ_CHECK(result.error->offset >= 0 && static_cast<std::uint64_t>(result.error->offset) <= size);
        FUZZ_CHECK(!result.describe().empty());
        return 0;
    }
    const VoxScene& scene = *result.scene;
    for (const VoxModel& model : scene.models) {
        FUZZ_CHECK(model.size_x >= 1 && model.size_y >= 1 && model.size_z >= 1);
        FUZZ_CHECK(model.size_x <= 256 && model.size_y <= 256 && model.size_z <= 256);
        for (const VoxVoxel& v : model.voxels)
            FUZZ_CHECK(v.x < model.size_x && v.y < model.size_y && v.z < model.size_z && v.colour != 0);
    }
    for (const VoxInstance& instance : scene.instances) {
        FUZZ_CHECK(!instance.models.empty() && !instance.placements.empty());
        for (const VoxShownModel& shown : instance.models)
            FUZZ_CHECK(shown.model < scene.models.size());
    }
    FUZZ_CHECK(!vox_scene_fault(scene));

    const std::string written = vox_file_bytes(scene);
    const VoxReadResult again =
        parse_vox(std::span(reinterpret_cast<const std::uint8_t*>(written.data()), written.size()));
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(*again.scene == scene);
    return 0;
}
