// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "app/picture_export.h"

#include "app/chva_doc.h"
#include "model/system_reason.h"
#include "render/shadow_picture.h"
#include "model/vox_conversion.h"
#include "model/vox_file.h"
#include "render/sprite_files.h"
#include "render/view_orientation.h"
#include "resources/strings.h"

#include <QFile>

#include <filesystem>

#include <exception>

namespace {

std::string local_path(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

QString shown_path(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

QString reason(int error)
{
    return QString::fromStdString(system_reason(error));
}

ExportResult failed(QString message)
{
    return {false, std::move(message)};
}

ExportResult cannot_write(const std::string& path, int error)
{
    return failed(QString::fromUtf8(resources::export_cannot_write_format).arg(shown_path(path), reason(error)));
}

// The file the document read that `targets` would write over, if any.
std::optional<ExportResult> input_among(std::span<const InputFile> inputs, std::span<const std::string> targets)
{
    for (const std::string& target : targets)
        if (const InputFile* input = input_at(target, inputs))
            return failed(QString::fromUtf8(resources::export_over_input_format)
                              .arg(shown_path(target), shown_path(input->path)));
    return std::nullopt;
}

// What the document's file names lead to now.
std::vector<InputFile> inputs_of(const CHVADoc& document)
{
    std::vector<InputFile> inputs;
    const LookChoice& look = document.look_choice();
    for (const QString& path :
         {document.path_name(), document.voxel_path(), look.palette_file(), look.game_lighting_file()}) {
        const std::string local = local_path(path);
        if (const std::optional<FileIdentity> identity = identity_at(local); !path.isEmpty() && identity)
            inputs.push_back({local, *identity});
    }
    return inputs;
}

RunPictures run_of(const ExportScene& scene, std::span<const std::uint8_t> selected, ViewState view,
                   std::vector<Matrix34> facings, Look look)
{
    std::vector<DrawnPart> parts = single_part(scene.model, scene.animation, selected, scene.hidden);
    for (const ExportScene::Companion& companion : scene.companions) {
        const std::span<const std::uint8_t> companion_selected =
            selected.empty() ? std::span<const std::uint8_t>{} : std::span<const std::uint8_t>(companion.selected);
        parts.push_back({companion.model, companion.animation, 0, scene.placement, companion_selected, companion.hidden});
    }
    return {std::move(parts), false, view, std::move(facings), std::move(look), std::nullopt};
}

// The look a sprite export asks for, on the model the document coloured.
Look sprite_look(const ExportScene& scene, const SpriteExportOptions& options)
{
    Look look;
    switch (options.colours) {
    case SpriteExportOptions::Colours::in_use:
        look = scene.look;
        break;
    case SpriteExportOptions::Colours::model:
        break;
    case SpriteExportOptions::Colours::preview:
        look.palette = preview_palette();
        look.house_colour = scene.house_colour;
        break;
    }
    // The light of the look in use: its direction and the games' tables, if any.
    look.lighting = scene.look.lighting;
    look.lighting.on = options.lighting;
    look.transparent = options.transparent;
    // Sprites are for the games; the colours of the normals are for checking a model in the views.
    look.normal_colours = false;
    return look;
}

ExportResult sheet_result(const SheetFilesOutcome& sheet)
{
    using Result = SheetFilesOutcome::Result;
    switch (sheet.result) {
    case Result::written:
        return {};
    case Result::cancelled:
        return failed(QString::fromUtf8(resources::export_cancelled_sheet));
    case Result::nothing_drawn:
        return failed(QString::fromUtf8(resources::export_nothing_drawn));
    case Result::too_large:
        return failed(QString::fromUtf8(resources::export_sheet_too_large_format)
                          .arg(sheet.layout.pixel_count())
                          .arg(static_cast<qulonglong>(max_sheet_pixels)));
    case Result::json_not_kept:
        return failed(QString::fromUtf8(resources::export_json_not_kept_format).arg(shown_path(sheet.path), reason(sheet.error)));
    case Result::json_failed:
        return failed(cannot_write(sheet.path, sheet.error).message + u' ' + QString::fromUtf8(resources::export_nothing_written));
    case Result::picture_failed:
        break;
    }
    // The picture failed: sheet.path is the picture's.
    const QString json_path = shown_path(sheet_json_path(sheet.path));
    using Fate = SheetFilesOutcome::JsonFate;
    QString fate;
    switch (sheet.json_fate) {
    case Fate::put_back:
        fate = QString::fromUtf8(resources::export_json_put_back_format).arg(json_path);
        break;
    case Fate::removed:
        fate = QString::fromUtf8(resources::export_json_removed_format).arg(json_path);
        break;
    case Fate::not_put_back:
        fate = QString::fromUtf8(resources::export_json_not_put_back_format)
                   .arg(json_path, reason(sheet.json_error), shown_path(sheet.kept_json));
        break;
    case Fate::not_removed:
        fate = QString::fromUtf8(resources::export_json_not_removed_format).arg(json_path, reason(sheet.json_error));
        break;
    }
    return failed(cannot_write(sheet.path, sheet.error).message + u' ' + fate);
}

ExportResult shp_result(const ShpFileOutcome& shp, const std::string& path)
{
    using Result = ShpFileOutcome::Result;
    switch (shp.result) {
    case Result::written:
        return {};
    case Result::cancelled:
        return failed(QString::fromUtf8(resources::export_cancelled_shp));
    case Result::nothing_drawn:
        return failed(QString::fromUtf8(resources::export_nothing_drawn));
    case Result::no_shadow:
        return failed(QString::fromUtf8(resources::export_no_shadow));
    case Result::write_failed:
        break;
    }
    return failed(cannot_write(path, shp.error).message + u' ' + QString::fromUtf8(resources::export_nothing_written));
}

ExportResult frames_result(const FramesOutcome& frames)
{
    using Result = FramesOutcome::Result;
    switch (frames.result) {
    case Result::written:
        return {};
    case Result::cancelled:
        return failed(QString::fromUtf8(resources::export_cancelled_files_format)
                          .arg(static_cast<qulonglong>(frames.written))
                          .arg(static_cast<qulonglong>(frames.total)));
    case Result::nothing_drawn:
        return failed(QString::fromUtf8(resources::export_nothing_drawn));
    case Result::folder_failed:
        return failed(QString::fromUtf8(resources::export_folder_failed_format).arg(shown_path(frames.path), reason(frames.error)));
    case Result::write_failed:
        break;
    }
    return failed(cannot_write(frames.path, frames.error).message + u' ' +
                  QString::fromUtf8(resources::export_stopped_after_format)
                      .arg(static_cast<qulonglong>(frames.written))
                      .arg(static_cast<qulonglong>(frames.total)));
}

} // namespace

bool sprite_indices_possible(bool lighting, bool game_lighting)
{
    return !lighting || game_lighting;
}

ExportScene export_scene(const CHVADoc& document)
{
    ExportScene scene;
    scene.animation = document.animation();
    scene.model = document.model();
    scene.selected = document.selected();
    scene.hidden = document.hidden();
    scene.frame = static_cast<std::uint32_t>(std::max(0, document.current_frame()));
    scene.look = document.look();
    scene.house_colour = document.applied_house_colour();
    scene.inputs = inputs_of(document);
    if (document.is_unit()) {
        scene.hidden = document.part(0).drawn_hidden;
        const std::vector<DrawnPart> drawn = document.drawn_parts();
        scene.placement = drawn.back().placement;
        for (std::size_t p = 1; p < document.part_count(); ++p) {
            const DocumentPart& part = document.part(p);
            scene.companions.push_back({part.animation, part.model, part.selected, part.drawn_hidden});
        }
    }
    return scene;
}

ExportResult export_picture(const ExportScene& scene, const Matrix34& orientation, bool grid,
                            const PictureExportOptions& options, const QString& path)
{
    Look look = scene.look;
    look.transparent = options.transparent;
    const RunPictures run = run_of(scene, scene.selected, {orientation, options.zoom, grid, false}, {orientation}, look);
    try {
        const std::string target = local_path(path);
        if (auto refused = input_among(scene.inputs, {&target, 1}))
            return *refused;
        const PictureOutcome written = write_picture(run, scene.frame, false, target);
        if (written.result == PictureOutcome::Result::write_failed)
            return cannot_write(target, written.error);
        return {};
    } catch (const std::exception& error) {
        return failed(QString::fromUtf8(resources::export_failed_format).arg(QString::fromUtf8(error.what())));
    }
}

ExportResult export_sprites(const ExportScene& scene, const Matrix34& orientation, const SpriteExportOptions& options,
                            const QString& path, const RunProgress& progress)
{
    const int facings = options.game_view ? std::max(1, options.facings) : 1;
    std::vector<Matrix34> turns;
    for (int k = 0; k < facings; ++k)
        turns.push_back(options.game_view ? game_facing(k, facings) : orientation);
    // Sprites show no selection: they are the model as the game draws it.
    RunPictures run = run_of(scene, {}, {Matrix34::identity(), options.zoom, false, false}, std::move(turns),
                             sprite_look(scene, options));
    std::vector<std::uint32_t> frames;
    if (options.frame) {
        frames.push_back(*options.frame);
    } else {
        for (std::uint32_t f = 0; f < run.frame_count(); ++f)
            frames.push_back(f);
    }
    if (frames.empty() || scene.model.sections.empty())
        return failed(QString::fromUtf8(resources::export_nothing_drawn));
    if (options.shp) {
        if (!sprite_indices_possible(options.lighting, scene.look.lighting.tables != nullptr))
            return failed(QString::fromUtf8(resources::export_shp_needs_indices));
        run = indexed_run(std::move(run));
    }
    try {
        const bool shadows = options.shp && options.shadow;
        run.look.canvas = (shadows ? fit_canvas_with_shadows(run, frames) : fit_canvas(run, frames)).size;
        const std::string target = local_path(path);
        std::vector<std::string> targets;
        if (options.shp || options.sheet) {
            targets = {target};
            if (!options.shp)
                targets.push_back(sheet_json_path(target));
        } else {
            for (const std::uint32_t frame : frames)
                for (int facing = 0; facing < facings; ++facing)
                    targets.push_back((std::filesystem::path(target) /
                                       picture_file_name(frame, facings > 1 ? std::optional<std::size_t>(facing) : std::nullopt))
                                          .string());
        }
        if (auto refused = input_among(scene.inputs, targets))
            return *refused;
        if (options.shp)
            return shp_result(write_shp_file(run, frames, options.crop, target,
                                             shadows ? ShpShadows::appended : ShpShadows::none, progress),
                              target);
        if (options.sheet) {
            return sheet_result(write_sheet_files(run, std::move(frames), options.crop, target, progress));
        }
        return frames_result(write_frame_pictures(run, frames, options.crop, target, facings > 1, progress));
    } catch (const std::exception& error) {
        return failed(QString::fromUtf8(resources::export_failed_format).arg(QString::fromUtf8(error.what())));
    }
}

ExportResult export_vox(const CHVADoc& document, const QString& path)
{
    const std::string target = local_path(path);
    if (std::optional<ExportResult> refused = input_among(inputs_of(document), {&target, 1}))
        return *refused;
    const VoxConversionResult converted = vox_from_vxl(document.model(), document.animation());
    if (!converted.ok())
        return failed(QString::fromUtf8(resources::export_vox_refused_format).arg(QString::fromStdString(converted.refusal)));
    if (const SaveResult saved = save_vox_file(target, *converted.scene); !saved.ok())
        return cannot_write(target, saved.error);
    return {};
}
