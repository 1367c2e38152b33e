// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "cli/commands.h"
#include "cli/input_files.h"
#include "cli/look_options.h"
#include "cli/saved_palette.h"
#include "cli/thumbnail_picture.h"
#include "cli/undrawable_warnings.h"
#include "model/safe_save.h"
#include "model/system_reason.h"
#include "render/png_writer.h"

#include <ostream>

namespace cli {
namespace {

constexpr std::string_view thumbnail_help =
    "  Writes a small picture for file managers: the first frame as the game shows a unit at\n"
    "  facing 0, lit, on a transparent background, scaled to fill N by N pixels (an RGBA PNG).\n"
    "  INPUT is an .hva animation, whose voxel file lies beside it, or any other name for a\n"
    "  voxel file alone, drawn as it stands. A model without colours is drawn in the palette file\n"
    "  the window's user chose (View > Palette), else in the preview palette.\n"
    "  --vpl FILE lights it through a voxel lighting file as the games do (and as render --vpl does):\n"
    "  a voxel whose brightness section the file lacks is not drawn. --light-preset ts|ra2 lights\n"
    "  from the direction of Tiberian Sun's or Red Alert 2's voxels, with or without --vpl.\n"
    "  N: 16 to 1024 (default 256).\n";

struct ThumbnailRequest : LookOptions {
    std::optional<int> side; // --size: the thumbnail's width and height
    std::string input;
    std::string output;
};

constexpr int default_thumbnail_size = 256;

int thumbnail(const ThumbnailRequest& request, const Session& session)
{
    VoxelAnimation animation;
    VoxelModel model;
    InputFiles inputs;
    if (kind_of(request.input) == FileKind::animation) {
        if (auto error = load_pair(request.input, std::nullopt, animation, model, nullptr, &inputs))
            return session.bad_file(*error);
    } else {
        if (auto error = load_model(request.input, model, &inputs))
            return session.bad_file(*error);
        animation = still_animation(model);
    }
    const std::optional<Palette> saved_palette = saved_palette_for_colourless_models(&inputs);
    Look look;
    if (auto error = make_look(request, look, &inputs))
        return session.bad_file(*error);
    if (auto refused = input_as_target(request.output, inputs))
        return session.bad_file(*refused);

    const std::uint32_t first_frame = 0;
    warn_of_undrawable_sections(session.err(), request.input, model, animation, {&first_frame, 1});
    const Thumbnail drawn =
        draw_thumbnail(model, animation, request.side.value_or(default_thumbnail_size), saved_palette, look.lighting);
    if (!drawn.picture)
        return session.bad_file("zeledit-cli: " + request.input + ": " + drawn.problem);
    const std::vector<std::uint8_t> png = encode_png(*drawn.picture, PngChannels::rgba);
    // The safe writer leaves no half-written picture for a file manager to cache.
    const SaveResult saved =
        save_file_safely(request.output, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    if (!saved.ok()) {
        return session.bad_file("zeledit-cli: " + request.output + ": cannot be written: " +
                                system_reason(saved.error));
    }
    return exit_ok;
}

} // namespace

const CommandLine<ThumbnailRequest> thumbnail_line{
    .listing = {.name = "thumbnail",
                .summary = "draw a small lit picture of an animation or a voxel file for file managers"},
    .usage = "{options} INPUT OUTPUT.png",
    .help = thumbnail_help,
    .options = with_options_of<ThumbnailRequest>(
        game_light_options(),
        {value("size", "N", &ThumbnailRequest::side,
               whole_number(min_thumbnail_size, max_thumbnail_size, "--size must be a number from 16 to 1024"))
             .offering(one_of({"16", "32", "64", "128", "256", "512", "1024"}))}),
    .positionals = {positional("INPUT", &ThumbnailRequest::input, non_empty("INPUT must name a file, not be empty"))
                        .offering(files("hva|vxl")),
                    positional("OUTPUT.png", &ThumbnailRequest::output,
                               non_empty("OUTPUT.png must name a file, not be empty"))
                        .offering(files("png"))},
    .wrong_count = expected("word"),
    .work = thumbnail,
};

const Command thumbnail_command = command_of<thumbnail_line>();

} // namespace cli
