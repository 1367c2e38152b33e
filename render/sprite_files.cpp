// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "render/sprite_files.h"

#include "model/kept_file.h"
#include "model/safe_save.h"
#include "render/indexed_picture.h"
#include "render/lighting.h"
#include "render/png_writer.h"
#include "render/shadow_picture.h"

#include <cstdio>
#include <filesystem>
#include <string_view>

namespace {

std::string_view bytes_of(const std::vector<std::uint8_t>& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

PngChannels channels_of(const RunPictures& run)
{
    return run.look.transparent ? PngChannels::rgba : PngChannels::rgb;
}

// The steps of one stage of a longer job, told as steps of the whole: `before` of `total` are done
// when it starts.
RunProgress stage_of(const RunProgress& progress, std::size_t before, std::size_t total)
{
    RunProgress stage{{}, progress.cancelled};
    if (progress.report)
        stage.report = [&progress, before, total](std::size_t done, std::size_t) { progress.tell(before + done, total); };
    return stage;
}

} // namespace

std::vector<std::uint8_t> picture_png(const RunPictures& run, const PixelImage& picture, PngSpeed speed)
{
    if (run.indexed)
        return encode_indexed_png(picture.width(), picture.height(), indices_of(picture), *run.indexed,
                                  run.look.transparent);
    return encode_png(picture, channels_of(run), speed);
}

PictureOutcome write_picture(const RunPictures& run, std::uint32_t frame, bool crop, const std::string& path)
{
    PixelImage picture = run.draw(frame, 0);
    if (crop) {
        const PixelRect rect = drawn_rect(picture, run.background());
        if (rect.empty())
            return {PictureOutcome::Result::nothing_drawn};
        picture = cropped(picture, rect);
    }
    const SaveResult saved = save_file_safely(path, bytes_of(picture_png(run, picture)));
    if (!saved.ok())
        return {PictureOutcome::Result::write_failed, saved.error};
    return {};
}

std::string picture_file_name(std::uint32_t frame, std::optional<std::size_t> facing)
{
    char name[64];
    if (facing)
        std::snprintf(name, sizeof name, "frame-%04u-facing-%02zu.png", static_cast<unsigned>(frame), *facing);
    else
        std::snprintf(name, sizeof name, "frame-%04u.png", static_cast<unsigned>(frame));
    return name;
}

FramesOutcome write_frame_pictures(const RunPictures& run, std::span<const std::uint32_t> frames, bool crop,
                                   const std::string& folder, bool facing_names, const RunProgress& progress)
{
    FramesOutcome outcome;
    const std::size_t facings = run.facings.size();
    outcome.total = frames.size() * facings;
    const std::size_t steps = crop ? 2 * outcome.total : outcome.total;
    std::vector<TrimmedPicture> trimmed;
    PixelRect common;
    if (crop) {
        RunProgress drawing{{}, progress.cancelled};
        if (progress.report)
            drawing.report = [&](std::size_t done, std::size_t) { progress.tell(done, steps); };
        trimmed = trimmed_pictures(run, frames, drawing);
        if (progress.stopped()) {
            outcome.result = FramesOutcome::Result::cancelled;
            return outcome;
        }
        common = common_rect(trimmed);
        if (common.empty()) {
            outcome.result = FramesOutcome::Result::nothing_drawn;
            return outcome;
        }
    }

    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        outcome.result = FramesOutcome::Result::folder_failed;
        outcome.path = folder;
        outcome.error = error.value();
        return outcome;
    }
    LitPaletteStore lit_palettes;
    for (std::size_t i = 0; i < outcome.total; ++i) {
        if (progress.stopped()) {
            outcome.result = FramesOutcome::Result::cancelled;
            return outcome;
        }
        const std::uint32_t frame = frames[i / facings];
        const std::size_t facing = i % facings;
        PixelImage picture(1, 1);
        if (crop) {
            picture = PixelImage(common.width, common.height);
            place(trimmed[i], common, run.background(), picture.buffer());
        } else {
            picture = run.draw(frame, facing, &lit_palettes);
        }
        const std::string name = picture_file_name(frame, facing_names ? std::optional(facing) : std::nullopt);
        const std::string path = (std::filesystem::path(folder) / name).string();
        const SaveResult saved = save_file_safely(path, bytes_of(picture_png(run, picture)));
        if (!saved.ok()) {
            outcome.result = FramesOutcome::Result::write_failed;
            outcome.path = path;
            outcome.error = saved.error;
            return outcome;
        }
        ++outcome.written;
        progress.tell(steps - outcome.total + outcome.written, steps);
    }
    return outcome;
}

std::string sheet_json_path(const std::string& sheet)
{
    return std::filesystem::path(sheet).replace_extension(".json").string();
}

SheetFilesOutcome write_sheet_files(const RunPictures& run, std::vector<std::uint32_t> frames, bool crop,
                                    const std::string& sheet, const RunProgress& progress)
{
    using Result = SheetFilesOutcome::Result;
    SheetFilesOutcome outcome;
    SheetOutcome made = make_sheet(run, std::move(frames), crop, progress);
    outcome.layout = std::move(made.layout);
    switch (made.result) {
    case SheetOutcome::Result::made:
        break;
    case SheetOutcome::Result::too_large:
        outcome.result = Result::too_large;
        return outcome;
    case SheetOutcome::Result::nothing_drawn:
        outcome.result = Result::nothing_drawn;
        return outcome;
    case SheetOutcome::Result::cancelled:
        outcome.result = Result::cancelled;
        return outcome;
    }

    // Sheets are large and mostly flat colour: the fast setting encodes them 3 to 4 times faster.
    const std::vector<std::uint8_t> png = picture_png(run, made.image, PngSpeed::fast);
    made.image = PixelImage(1, 1);
    if (progress.stopped()) {
        outcome.result = Result::cancelled;
        return outcome;
    }
    const std::string json_path = sheet_json_path(sheet);
    KeptFile old_json(json_path);
    if (old_json.error() != 0) {
        outcome.result = Result::json_not_kept;
        outcome.path = json_path;
        outcome.error = old_json.error();
        return outcome;
    }
    const std::string image_name = std::filesystem::path(sheet).filename().string();
    const SaveResult json_saved = save_file_safely(old_json.target(), sheet_json(outcome.layout, image_name));
    if (!json_saved.ok()) {
        outcome.result = Result::json_failed;
        outcome.path = json_path;
        outcome.error = json_saved.error;
        return outcome;
    }
    const SaveResult picture_saved = save_file_safely(sheet, bytes_of(png));
    if (picture_saved.ok())
        return outcome;

    outcome.result = Result::picture_failed;
    outcome.path = sheet;
    outcome.error = picture_saved.error;
    const bool had_json = old_json.kept();
    const std::string kept_path = old_json.hidden_path();
    outcome.json_error = old_json.restore();
    using Fate = SheetFilesOutcome::JsonFate;
    if (outcome.json_error != 0 && had_json)
        outcome.kept_json = kept_path;
    outcome.json_fate = outcome.json_error == 0 ? (had_json ? Fate::put_back : Fate::removed)
                                                : (had_json ? Fate::not_put_back : Fate::not_removed);
    return outcome;
}

ShpOutcome make_shp(const RunPictures& run, std::span<const std::uint32_t> frames, bool crop, ShpShadows shadows,
                    const RunProgress& progress)
{
    ShpOutcome outcome;
    const std::size_t facings = run.facings.size();
    const std::size_t cells = frames.size() * facings;
    // One run per facing, drawing the shadows of that facing's pictures.
    std::vector<RunPictures> shadow_runs;
    if (shadows == ShpShadows::appended) {
        for (std::size_t facing = 0; facing < facings; ++facing) {
            std::optional<RunPictures> shadow = shadow_run(run, facing);
            if (!shadow) {
                outcome.result = ShpOutcome::Result::no_shadow;
                return outcome;
            }
            shadow_runs.push_back(std::move(*shadow));
        }
    }
    const std::size_t total = shadow_runs.empty() ? cells : 2 * cells;
    const auto add_frame = [&outcome](const PixelImage& picture) {
        outcome.shp.width = static_cast<std::uint16_t>(picture.width());
        outcome.shp.height = static_cast<std::uint16_t>(picture.height());
        outcome.shp.frames.push_back(
            shp_frame_from_picture(indices_of(picture), outcome.shp.width, outcome.shp.height));
    };
    if (crop) {
        std::vector<TrimmedPicture> trimmed = trimmed_pictures(run, frames, stage_of(progress, 0, total));
        if (!shadow_runs.empty())
            trimmed.resize(total);
        for (std::size_t facing = 0; facing < shadow_runs.size() && !progress.stopped(); ++facing) {
            std::vector<TrimmedPicture> shadow =
                trimmed_pictures(shadow_runs[facing], frames, stage_of(progress, cells + facing * frames.size(), total));
            for (std::size_t i = 0; i < shadow.size(); ++i)
                trimmed[cells + i * facings + facing] = std::move(shadow[i]);
        }
        if (progress.stopped()) {
            outcome.result = ShpOutcome::Result::cancelled;
            return outcome;
        }
        const PixelRect common = common_rect(trimmed);
        if (common.empty()) {
            outcome.result = ShpOutcome::Result::nothing_drawn;
            return outcome;
        }
        PixelImage picture(common.width, common.height);
        for (const TrimmedPicture& part : trimmed) {
            place(part, common, run.background(), picture.buffer());
            add_frame(picture);
        }
        return outcome;
    }
    LitPaletteStore lit_palettes;
    for (std::size_t i = 0; i < total; ++i) {
        if (progress.stopped()) {
            outcome.result = ShpOutcome::Result::cancelled;
            return outcome;
        }
        const std::size_t cell = i % cells;
        const std::uint32_t frame = frames[cell / facings];
        const std::size_t facing = cell % facings;
        add_frame(i < cells ? run.draw(frame, facing, &lit_palettes) : shadow_runs[facing].draw(frame, 0));
        progress.tell(i + 1, total);
    }
    return outcome;
}

ShpFileOutcome write_shp_file(const RunPictures& run, std::span<const std::uint32_t> frames, bool crop,
                              const std::string& path, ShpShadows shadows, const RunProgress& progress)
{
    ShpFileOutcome outcome;
    const ShpOutcome made = make_shp(run, frames, crop, shadows, progress);
    switch (made.result) {
    case ShpOutcome::Result::made:
        break;
    case ShpOutcome::Result::nothing_drawn:
        outcome.result = ShpFileOutcome::Result::nothing_drawn;
        return outcome;
    case ShpOutcome::Result::no_shadow:
        outcome.result = ShpFileOutcome::Result::no_shadow;
        return outcome;
    case ShpOutcome::Result::cancelled:
        outcome.result = ShpFileOutcome::Result::cancelled;
        return outcome;
    }
    const SaveResult saved = save_shp_file(path, made.shp);
    if (!saved.ok()) {
        outcome.result = ShpFileOutcome::Result::write_failed;
        outcome.error = saved.error;
    }
    return outcome;
}
