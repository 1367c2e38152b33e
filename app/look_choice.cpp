// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "app/look_choice.h"

#include "model/palette_file.h"
#include "model/vpl_file.h"
#include "model/voxel_model.h"

#include <QFile>
#include <QSettings>
#include <QStringList>

namespace {

// The keys, read also by the command line's thumbnails.
const QString choice_key = QStringLiteral("Palette/choice");
const QString file_key = QStringLiteral("Palette/file");
const QString preview_key = QStringLiteral("Palette/previewForColourless");
const QString recent_key = QStringLiteral("Palette/recent");
const QString lighting_key = QStringLiteral("Look/lighting");
const QString game_lighting_key = QStringLiteral("Look/gameLightingFile");
const QString light_preset_key = QStringLiteral("Look/lightPreset");
const QString normal_colours_key = QStringLiteral("Look/normalColours");

QString preset_word(std::optional<LightPreset> preset)
{
    if (!preset)
        return {};
    return *preset == LightPreset::tiberian_sun ? QStringLiteral("ts") : QStringLiteral("ra2");
}

std::optional<LightPreset> preset_of(const QString& word)
{
    if (word == QStringLiteral("ts"))
        return LightPreset::tiberian_sun;
    if (word == QStringLiteral("ra2"))
        return LightPreset::red_alert_2;
    return std::nullopt;
}

} // namespace

std::optional<QString> LookChoice::choose_palette_file(const QString& path)
{
    if (std::optional<QString> refused = load_file(path))
        return refused;
    recent_.add(path);
    return std::nullopt;
}

std::optional<QString> LookChoice::load_file(const QString& path)
{
    const PaletteFileResult read = read_palette_file(QFile::encodeName(path).toStdString());
    if (!read.ok())
        return path + QStringLiteral(": ") + QString::fromStdString(read.error);
    source_ = PaletteSource::file;
    file_ = path;
    file_palette_ = read.file->palette;
    return std::nullopt;
}

std::optional<QString> LookChoice::choose_game_lighting_file(const QString& path)
{
    VoxelLightTablesResult read = read_voxel_light_tables(QFile::encodeName(path).toStdString());
    if (!read.ok())
        return path + QStringLiteral(": ") + QString::fromStdString(read.describe());
    game_lighting_file_ = path;
    game_lighting_ = std::make_shared<const VoxelLightTables>(std::move(*read.tables));
    return std::nullopt;
}

void LookChoice::forget_game_lighting()
{
    game_lighting_file_.clear();
    game_lighting_.reset();
}

bool LookChoice::colourless(const VoxelModel& model, std::optional<int> house_colour)
{
    for (std::size_t i = 0; i < model.palette.entries.size(); ++i) {
        const bool house_range = i >= model.remap_start && i <= model.remap_end;
        if (house_colour && house_range)
            continue;
        if (model.palette[i] != Rgb{})
            return false;
    }
    return true;
}

Look LookChoice::look_for(const VoxelModel& model, std::optional<int> house_colour) const
{
    Look look;
    look.lighting.on = lighting_;
    look.lighting.tables = game_lighting_;
    look.normal_colours = normal_colours_;
    if (light_preset_) {
        look.lighting.direction = light_direction_of(*light_preset_);
        look.lighting.game_sections = game_sections_of(*light_preset_);
    }
    if (source_ == PaletteSource::file)
        look.palette = file_palette_;
    else if (preview_for_colourless_ && colourless(model, house_colour))
        look.palette = preview_palette();
    // The model's own palette carries its house colour already; a replacement needs it written.
    if (look.palette)
        look.house_colour = house_colour;
    return look;
}

void LookChoice::read(QSettings& settings)
{
    preview_for_colourless_ = settings.value(preview_key, true).toBool();
    lighting_ = settings.value(lighting_key, false).toBool();
    normal_colours_ = settings.value(normal_colours_key, false).toBool();
    light_preset_ = preset_of(settings.value(light_preset_key).toString());
    forget_game_lighting();
    if (const QString file = settings.value(game_lighting_key).toString(); !file.isEmpty())
        choose_game_lighting_file(file);
    recent_ = RecentFileList(recent_capacity);
    const QStringList recent = settings.value(recent_key).toStringList();
    // Added oldest first, so the newest ends up first; at most the capacity, each once.
    for (auto entry = recent.rbegin(); entry != recent.rend(); ++entry)
        recent_.add(*entry);
    source_ = PaletteSource::model;
    if (settings.value(choice_key).toString() == QStringLiteral("file"))
        load_file(settings.value(file_key).toString());
}

void LookChoice::write(QSettings& settings) const
{
    const bool file = source_ == PaletteSource::file;
    settings.setValue(choice_key, file ? QStringLiteral("file") : QStringLiteral("model"));
    if (file)
        settings.setValue(file_key, file_);
    else
        settings.remove(file_key);
    settings.setValue(preview_key, preview_for_colourless_);
    settings.setValue(recent_key, recent_.entries());
    settings.setValue(lighting_key, lighting_);
    settings.setValue(normal_colours_key, normal_colours_);
    if (game_lighting_file_.isEmpty())
        settings.remove(game_lighting_key);
    else
        settings.setValue(game_lighting_key, game_lighting_file_);
    if (light_preset_)
        settings.setValue(light_preset_key, preset_word(light_preset_));
    else
        settings.remove(light_preset_key);
}
