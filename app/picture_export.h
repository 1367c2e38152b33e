// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "model/matrix34.h"
#include "model/same_file.h"
#include "model/voxel_animation.h"
#include "model/voxel_model.h"
#include "render/look.h"
#include "render/sprite_run.h"
#include "render/zoom.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class CHVADoc;

// What File > Export Picture and File > Export Sprites write: the pictures zeledit-cli render
// writes for the same choices, through the same code.

// A copy of what the document shows, so that an export can go on while the window does.
struct ExportScene {
    VoxelAnimation animation;
    VoxelModel model; // its palette carries the house colour the document applied
    std::vector<std::uint8_t> selected;
    std::vector<std::uint8_t> hidden;
    std::uint32_t frame = 0;
    Look look;                      // the look in use: palette and lighting as the views show them
    std::optional<int> house_colour; // the one the document applied, if any
    std::vector<InputFile> inputs;   // the files the document read: an export never writes over one

    // A unit's turret and barrel as the document shows them, placed by `placement`; none for a
    // single model.
    struct Companion {
        VoxelAnimation animation;
        VoxelModel model;
        std::vector<std::uint8_t> selected;
        std::vector<std::uint8_t> hidden;
    };
    std::vector<Companion> companions;
    std::optional<Matrix34> placement;
};
ExportScene export_scene(const CHVADoc& document);

// The view's picture: its orientation, grid and selection, the look in use, 512 by 512 with the
// model's origin at the centre (no pan), at `zoom`, as `render --output` writes it.
struct PictureExportOptions {
    Zoom zoom = 4;
    bool transparent = false;
    friend bool operator==(const PictureExportOptions&, const PictureExportOptions&) = default;
};

// The pictures of a sprite run, as `render --all-frames` or `render --sheet` writes them.
struct SpriteExportOptions {
    enum class Colours {
        in_use,  // the palette the views show
        model,   // the model's own
        preview, // the program's preview palette
    };
    bool game_view = true; // the games' camera turned to each facing; otherwise the view's orientation
    int facings = 8;       // 1, 8, 16 or 32; more than one only with the game view
    std::optional<std::uint32_t> frame; // one frame, or every frame
    Zoom zoom = 1;
    bool crop = true;
    bool sheet = true; // one sheet with its JSON, or one PNG file per picture in a folder
    bool transparent = true;
    Colours colours = Colours::in_use;
    bool lighting = true;
    // One SHP sprite of the palette indices the game draws instead of PNG files (`sheet` then does
    // not apply), as `render --shp` writes it; only where sprite_indices_possible.
    bool shp = false;
    bool shadow = false; // the SHP's shadow frames appended, as `render --shp --shadow` writes them
    friend bool operator==(const SpriteExportOptions&, const SpriteExportOptions&) = default;
};

// Whether sprites drawn with or without `lighting` from the normals are palette indices: light by
// the formula makes colours that are no index, unless the look lights through the games' tables
// (`game_lighting`), which then give the indices.
bool sprite_indices_possible(bool lighting, bool game_lighting);

// What an export came to: nothing to say, or the message the user reads.
struct ExportResult {
    bool ok = true;
    QString message;
};

// Writes the picture to `path` (safely: a failure leaves the old file).
ExportResult export_picture(const ExportScene& scene, const Matrix34& orientation, bool grid,
                            const PictureExportOptions& options, const QString& path);

// Writes the sprites to `path`: the sheet's PNG (with its JSON beside it), the folder of
// pictures, or the SHP sprite. The canvas holds every picture whole. Cancelled, a sheet or an SHP
// writes nothing and separate pictures stop between two files, the message saying how many were
// written.
ExportResult export_sprites(const ExportScene& scene, const Matrix34& orientation, const SpriteExportOptions& options,
                            const QString& path, const RunProgress& progress = {});

// Writes the document's model (a unit's body) to `path` as a MagicaVoxel .vox file, each section
// a model placed as the animation's first frame places it (model/vox_conversion.h), safely and
// never over a file the document read.
ExportResult export_vox(const CHVADoc& document, const QString& path);
