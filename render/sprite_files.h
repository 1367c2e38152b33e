// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "model/shp_file.h"
#include "render/png_writer.h"
#include "render/sprite_run.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The files a run of pictures is written to, each whole through the safe save: a PNG per picture,
// or a sheet with its JSON. Shared by zeledit-cli render and the window's exports, which word the
// outcomes each their own way.

// The PNG of a picture of `run`: RGBA with a transparent look, RGB otherwise; for an indexed run an
// 8-bit palette PNG whose index 0 is transparent with a transparent look.
std::vector<std::uint8_t> picture_png(const RunPictures& run, const PixelImage& picture,
                                      PngSpeed speed = PngSpeed::compact);

// One picture: frame `frame` in facing 0, with `crop` trimmed to what it draws itself.
struct PictureOutcome {
    enum class Result { written, nothing_drawn, write_failed };
    Result result = Result::written;
    int error = 0; // errno of a failed write
};
PictureOutcome write_picture(const RunPictures& run, std::uint32_t frame, bool crop, const std::string& path);

// The name of a picture of a run of frames: frame-0007.png, or frame-0007-facing-03.png.
std::string picture_file_name(std::uint32_t frame, std::optional<std::size_t> facing);

// Every picture of `frames` in every facing into `folder` (made when missing), frame by frame,
// named with their facing when `facing_names`; with `crop` each trimmed to the run's common
// rectangle (every picture drawn before the first is written). Stops at the first file that
// cannot be written, or between two files when cancelled; the files written stay, whole.
// Reports a step per picture drawn and per file written.
struct FramesOutcome {
    enum class Result { written, nothing_drawn, folder_failed, write_failed, cancelled };
    Result result = Result::written;
    std::size_t written = 0;
    std::size_t total = 0;
    std::string path; // the folder or file that failed
    int error = 0;
};
FramesOutcome write_frame_pictures(const RunPictures& run, std::span<const std::uint32_t> frames, bool crop,
                                   const std::string& folder, bool facing_names, const RunProgress& progress = {});

// The JSON file beside a sheet: its name with the ending .json.
std::string sheet_json_path(const std::string& sheet);

// A sheet of the pictures of `frames` (see make_sheet) and its JSON: the JSON first, then the
// picture; when the picture cannot be written, the JSON goes back to what it was. Cancelled, it
// writes nothing.
struct SheetFilesOutcome {
    enum class Result {
        written,
        nothing_drawn,
        too_large,
        cancelled,
        json_not_kept,   // the old JSON could not be kept aside; nothing was written
        json_failed,     // the JSON could not be written; nothing was written
        picture_failed,  // the picture could not be written; json_fate says what became of the JSON
    };
    // What became of the JSON after the picture failed.
    enum class JsonFate {
        put_back,        // the old JSON is as it was
        removed,         // there was none, and the new one is gone
        not_put_back,    // the new JSON stays; the old one is kept at kept_json
        not_removed,     // there was none, but the new one could not be removed
    };
    Result result = Result::written;
    SheetLayout layout;
    std::string path; // the file that failed
    int error = 0;
    JsonFate json_fate = JsonFate::put_back;
    int json_error = 0;    // why the JSON could not be put back or removed
    std::string kept_json; // where the old JSON is kept when it could not be put back
};
SheetFilesOutcome write_sheet_files(const RunPictures& run, std::vector<std::uint32_t> frames, bool crop,
                                    const std::string& sheet, const RunProgress& progress = {});

// Whether an SHP of a run's pictures carries their shadows (render/shadow_picture.h) too.
enum class ShpShadows { none, appended };

// The SHP of an indexed run's pictures of `frames` in every facing, frame by frame as a sheet's
// cells: each picture's palette indices on the run's canvas, or with `crop` on the run's common
// rectangle, each frame cut to what it draws. With shadows appended, picture i's shadow is frame
// i + N/2, of indices 0 and 1 on the same canvas (with `crop`, the rectangle common to pictures and
// shadows); refused when some facing's light stands too low to cast one. With `crop`, refused
// when no picture draws anything.
struct ShpOutcome {
    enum class Result { made, nothing_drawn, no_shadow, cancelled };
    Result result = Result::made;
    ShpFile shp;
};
ShpOutcome make_shp(const RunPictures& run, std::span<const std::uint32_t> frames, bool crop,
                    ShpShadows shadows = ShpShadows::none, const RunProgress& progress = {});

// make_shp written whole to `path` through the safe save.
struct ShpFileOutcome {
    enum class Result { written, nothing_drawn, no_shadow, cancelled, write_failed };
    Result result = Result::written;
    int error = 0; // errno of a failed write
};
ShpFileOutcome write_shp_file(const RunPictures& run, std::span<const std::uint32_t> frames, bool crop,
                              const std::string& path, ShpShadows shadows = ShpShadows::none,
                              const RunProgress& progress = {});
