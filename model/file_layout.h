// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

// Where every field of the two file formats lies: the offsets and record sizes shared by the
// readers, the writers and the test fixtures' writers. docs/formats.md describes both formats.

#include <cstddef>
#include <cstdint>

// VXL: a header, one header per section, the body (each section's start table, end table and
// span data), then one tailer per section. Offsets are from the start of the record.
namespace vxl_layout {

inline constexpr char file_type[] = "Voxel Animation"; // then a NUL: 16 bytes

namespace header {
inline constexpr std::size_t size = 802;
inline constexpr std::size_t file_type = 0;
inline constexpr std::size_t file_type_size = 16;
inline constexpr std::size_t unused_1 = 16;
inline constexpr std::size_t section_count = 20;
inline constexpr std::size_t unused_2 = 24;
inline constexpr std::size_t body_size = 28;
inline constexpr std::size_t remap_start = 32;
inline constexpr std::size_t remap_end = 33;
inline constexpr std::size_t palette = 34; // 256 x (red, green, blue)
inline constexpr std::size_t palette_size = 768;
static_assert(palette + palette_size == size);
// What the writer puts in unused_1: the games' files hold their palette count there, and a file holds one.
// (unused_2 gets the section count again, as in the games' files.)
inline constexpr std::uint32_t palette_count = 1;
} // namespace header

namespace section_header {
inline constexpr std::size_t size = 28;
inline constexpr std::size_t name = 0;
inline constexpr std::size_t name_size = 16;
inline constexpr std::size_t number = 16;
inline constexpr std::size_t unused_1 = 20;
inline constexpr std::size_t unused_2 = 24;
// What a new section writes in the two unused fields: what most files hold (a model read keeps its own).
inline constexpr std::uint32_t usual_unused_1 = 1;
inline constexpr std::uint32_t usual_unused_2 = 2;
} // namespace section_header

namespace tailer {
inline constexpr std::size_t size = 92;
inline constexpr std::size_t span_start_table = 0; // signed 32-bit offsets from the body's start
inline constexpr std::size_t span_end_table = 4;
inline constexpr std::size_t span_data = 8;
inline constexpr std::size_t scale = 12;
inline constexpr std::size_t transform = 16; // a 48-byte matrix
inline constexpr std::size_t min_bounds = 64; // three floats
inline constexpr std::size_t max_bounds = 76;
inline constexpr std::size_t x_size = 88;
inline constexpr std::size_t y_size = 89;
inline constexpr std::size_t z_size = 90;
inline constexpr std::size_t normals_mode = 91;
static_assert(normals_mode + 1 == size);
} // namespace tailer

// One signed 32-bit entry per column in each of a section's two tables.
inline constexpr std::size_t table_entry_size = 4;
// The start table's mark for a column without voxels: it has no span bytes.
inline constexpr std::int32_t empty_column = -1;

} // namespace vxl_layout

// HVA: a header, one name per section, then a matrix per section for every frame.
namespace hva_layout {

inline constexpr std::size_t name_size = 16; // every name field: bytes up to the first NUL

namespace header {
inline constexpr std::size_t size = 24;
inline constexpr std::size_t name = 0;
inline constexpr std::size_t frame_count = 16;
inline constexpr std::size_t section_count = 20;
static_assert(frame_count == name + name_size && section_count + 4 == size);
} // namespace header

inline constexpr std::size_t matrix_size = 48; // 12 floats, row by row

} // namespace hva_layout
