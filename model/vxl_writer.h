// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class VoxelModel;

// Writes VXL files in the layout the reader accepts (docs/formats.md, "Writing"): the sections'
// tables and span data back to back, columns in order, every field the model keeps as it is.
// Whatever the reader accepts is written, so a model read and written unchanged reads back the
// same; whether the values make sense to the games (finite numbers, a known normals mode) is
// for whoever changes them to check (model/section_properties.h).

// Why the file cannot hold `model`, or nothing: a section name of more than 16 bytes or with a
// NUL, columns that do not match the section's sizes or are not whole spans of its height, or
// tables and span data beyond the 32-bit offsets of the format.
std::optional<std::string> why_not_writable(const VoxelModel& model);

// The file in pieces: the bytes made for it and, between them, each section's span data where
// the model holds them, so that writing the file makes no second copy of the voxels. The pieces
// stay valid while the model lives unchanged. Throws as vxl_file_bytes() does.
class VxlFilePieces {
public:
    explicit VxlFilePieces(const VoxelModel& model);

    // In the file's order; written one after another they are the file.
    std::span<const std::string_view> pieces() const { return pieces_; }
    std::size_t size() const { return size_; }

private:
    std::vector<std::uint8_t> made_; // the headers, every section's tables, the tailers
    std::vector<std::string_view> pieces_;
    std::size_t size_ = 0;
};

// The whole file. Throws std::invalid_argument, with why_not_writable()'s reason, for a model
// the file cannot hold.
std::vector<std::uint8_t> vxl_file_bytes(const VoxelModel& model);

// Writes the file to `out` (which fails as streams do); throws as vxl_file_bytes() does.
void write_voxel_model(std::ostream& out, const VoxelModel& model);
