// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "tests/support/vox_builder.h"

namespace test_support::vox {

std::string int32(std::int32_t value)
{
    const auto u = static_cast<std::uint32_t>(value);
    return {static_cast<char>(u & 0xff), static_cast<char>((u >> 8) & 0xff), static_cast<char>((u >> 16) & 0xff),
            static_cast<char>(u >> 24)};
}

std::string text(std::string_view value)
{
    return int32(static_cast<std::int32_t>(value.size())) + std::string(value);
}

std::string dictionary(const Pairs& pairs)
{
    std::string out = int32(static_cast<std::int32_t>(pairs.size()));
    for (const auto& [key, value] : pairs)
        out += text(key) + text(value);
    return out;
}

std::string chunk(std::string_view id, std::string_view content, std::string_view children)
{
    return std::string(id) + int32(static_cast<std::int32_t>(content.size())) +
           int32(static_cast<std::int32_t>(children.size())) + std::string(content) + std::string(children);
}

std::string file(std::string_view chunks, std::int32_t version)
{
    return "VOX " + int32(version) + chunk("MAIN", {}, chunks);
}

std::string size(std::int32_t x, std::int32_t y, std::int32_t z)
{
    return chunk("SIZE", int32(x) + int32(y) + int32(z));
}

std::string voxels(const std::vector<VoxVoxel>& voxels)
{
    std::string content = int32(static_cast<std::int32_t>(voxels.size()));
    for (const VoxVoxel& v : voxels)
        content += std::string{static_cast<char>(v.x), static_cast<char>(v.y), static_cast<char>(v.z),
                               static_cast<char>(v.colour)};
    return chunk("XYZI", content);
}

std::string palette(const VoxPalette& palette)
{
    std::string content;
    for (std::size_t index = 1; index <= 256; ++index) {
        const VoxColour& c = palette[index % 256];
        content += std::string{static_cast<char>(c.red), static_cast<char>(c.green), static_cast<char>(c.blue),
                               static_cast<char>(c.alpha)};
    }
    return chunk("RGBA", content);
}

std::string transform(std::int32_t id, const Pairs& attributes, std::int32_t child, std::int32_t layer,
                      const std::vector<Pairs>& frames)
{
    std::string content = int32(id) + dictionary(attributes) + int32(child) + int32(-1) + int32(layer) +
                          int32(static_cast<std::int32_t>(frames.size()));
    for (const Pairs& frame : frames)
        content += dictionary(frame);
    return chunk("nTRN", content);
}

std::string group(std::int32_t id, const std::vector<std::int32_t>& children)
{
    std::string content = int32(id) + dictionary({}) + int32(static_cast<std::int32_t>(children.size()));
    for (const std::int32_t child : children)
        content += int32(child);
    return chunk("nGRP", content);
}

std::string shape(std::int32_t id, const std::vector<std::pair<std::int32_t, Pairs>>& models)
{
    std::string content = int32(id) + dictionary({}) + int32(static_cast<std::int32_t>(models.size()));
    for (const auto& [model, attributes] : models)
        content += int32(model) + dictionary(attributes);
    return chunk("nSHP", content);
}

std::string layer(std::int32_t id, const Pairs& attributes)
{
    return chunk("LAYR", int32(id) + dictionary(attributes) + int32(-1));
}

} // namespace test_support::vox
