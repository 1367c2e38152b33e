// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "app/framework/recent_file_list.h"
#include "model/palette.h"
#include "render/look.h"

#include <QString>

#include <memory>
#include <optional>

class QSettings;
class VoxelModel;

// How the window colours and lights its pictures: the palette the user chose (each model's own
// or one palette file for every model), whether a model without colours of its own is shown in
// the preview palette, the palette files used lately, whether pictures are lit, the voxel
// lighting file they may be lit through as the games light them, the light's direction, and
// whether voxels show the colours of their normals instead.
class LookChoice {
public:
    enum class PaletteSource { model, file };
    static constexpr int recent_capacity = 5;

    PaletteSource source() const { return source_; }
    // The chosen palette file; empty while each model's own palette is chosen.
    QString palette_file() const { return source_ == PaletteSource::file ? file_ : QString(); }
    bool preview_for_colourless() const { return preview_for_colourless_; }
    bool lighting() const { return lighting_; }
    // Whether voxels show the colours of their normals instead of their own (View > Normals).
    bool normal_colours() const { return normal_colours_; }
    // The voxel lighting file the pictures are lit through; empty while there is none.
    const QString& game_lighting_file() const { return game_lighting_file_; }
    // The game whose light direction lights the pictures; nothing for the upper left front.
    std::optional<LightPreset> light_preset() const { return light_preset_; }
    // Newest first, at most five, each once.
    const RecentFileList& recent_palettes() const { return recent_; }

    void choose_model_palette() { source_ = PaletteSource::model; }
    // Reads the palette file at `path`, chooses it and puts it first in the recent palettes.
    // A file the reader refuses changes nothing: the result is "path: reason".
    std::optional<QString> choose_palette_file(const QString& path);
    void forget_recent_palette(const QString& path) { recent_.remove(path); }
    void set_preview_for_colourless(bool on) { preview_for_colourless_ = on; }
    void set_lighting(bool on) { lighting_ = on; }
    void set_normal_colours(bool on) { normal_colours_ = on; }
    // Reads the voxel lighting file at `path` and lights through it. A file the reader refuses
    // changes nothing: the result is "path: reason".
    std::optional<QString> choose_game_lighting_file(const QString& path);
    void forget_game_lighting();
    void set_light_preset(std::optional<LightPreset> preset) { light_preset_ = preset; }

    // Whether `model` brings no colours of its own: its palette all black, apart from the
    // house-colour range where `house_colour` has been written over it.
    static bool colourless(const VoxelModel& model, std::optional<int> house_colour);
    // The look of `model`'s pictures, `house_colour` being the house colour applied to it, if any.
    Look look_for(const VoxelModel& model, std::optional<int> house_colour) const;

    // From and to the settings store's sections "Palette" and "Look". A chosen file that can no
    // longer be read leaves each model's own palette chosen, or no game lighting.
    void read(QSettings& settings);
    void write(QSettings& settings) const;

private:
    // Reads and chooses the file without touching the recent palettes.
    std::optional<QString> load_file(const QString& path);

    PaletteSource source_ = PaletteSource::model;
    QString file_;
    Palette file_palette_;
    bool preview_for_colourless_ = true;
    bool lighting_ = false;
    bool normal_colours_ = false;
    QString game_lighting_file_;
    std::shared_ptr<const VoxelLightTables> game_lighting_;
    std::optional<LightPreset> light_preset_;
    RecentFileList recent_{recent_capacity};
};
