// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "cli/commands.h"
#include "cli/input_files.h"
#include "model/palette_file.h"
#include "model/regular_file.h"
#include "model/safe_save.h"
#include "model/system_reason.h"
#include "model/vox_conversion.h"
#include "model/voxel_pair.h"
#include "model/vxl_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace cli {
namespace {

constexpr std::string_view convert_help =
    "  Converts between MagicaVoxel's .vox files and the games' voxel files; the endings tell the\n"
    "  direction.\n"
    "  IN.vox to OUT.vxl: every model the scene places becomes a section, named from its node or\n"
    "  layer (at most 16 bytes, made unique; SECTION1, ... where it has none), its quarter turn put\n"
    "  into its voxels; the model stands on z = 0, centred on the vertical axis. OUT.hva beside it\n"
    "  (the same name ending in hva) holds one frame for each frame of the scene, and both files\n"
    "  are written together or neither. The normals are computed from the shape.\n"
    "  --scale S        every section's scale (default 0.0833333, 1/12, as the games' files carry);\n"
    "                   a cell spans 12 x S units of the bounds, one at the default.\n"
    "  --keep-origin    keep the scene's origin instead of standing the model on z = 0.\n"
    "  --palette FILE   a game palette (.pal, JASC-PAL or GIMP .gpl): every colour becomes the\n"
    "                   colour of FILE that looks nearest (CIEDE2000), outside the house-colour\n"
    "                   range 16 to 31, and FILE is the model's palette.\n"
    "  --house-colours I-J\n"
    "                   with --palette: the .vox colours I to J (1 to 255) become the house\n"
    "                   colours, the brightest at 16 and the darkest at 31.\n"
    "  --normals-mode 2|4\n"
    "                   the normals table: 2 for Tiberian Sun's 36 normals, 4 (the default) for\n"
    "                   Red Alert 2's 244.\n"
    "  --radius R       how far the normals look, in cells, 1 to 6 (default 3).\n"
    "  --no-hva         write OUT.vxl alone.\n"
    "  IN.vxl (with IN.hva where it lies beside it, in any case) or IN.hva (with its voxel file)\n"
    "  to OUT.vox: every section becomes a model and an instance of its name, placed as the first\n"
    "  frame places it, and the palette is kept. It takes no options.\n"
    "  Nothing is written when the input cannot be converted: no voxels, a section of more than\n"
    "  255 cells on an axis, a turn that is not a quarter turn. Voxels of colour 0, which a .vox\n"
    "  cannot hold, take an unused colour index of the same colour, with a warning.\n";

struct ConvertRequest {
    std::string input;
    std::string output;
    std::optional<float> scale;
    bool keep_origin = false;
    std::optional<std::string> palette;
    std::optional<ColourRange> house_colours;
    std::optional<int> normals_mode;
    std::optional<int> radius;
    bool no_hva = false;
};

Reason scale_word(const std::string& word, float& scale)
{
    const char* const end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, scale);
    if (word.empty() || error != std::errc() || stop != end || !std::isfinite(scale) || !(scale > 0.0f))
        return "--scale takes a finite number above 0, not '" + word + "'";
    return std::nullopt;
}

Reason house_word(const std::string& word, ColourRange& range)
{
    const auto refused = [&word] {
        return "--house-colours takes two colour indices I-J of the .vox palette, 1 <= I <= J <= 255, not '" +
               word + "'";
    };
    const std::size_t dash = word.find('-');
    if (dash == std::string::npos)
        return refused();
    const auto first = parse_integer(word.substr(0, dash), 1, 255);
    const auto last = parse_integer(word.substr(dash + 1), 1, 255);
    if (!first || !last || *first > *last)
        return refused();
    range = {static_cast<std::uint8_t>(*first), static_cast<std::uint8_t>(*last)};
    return std::nullopt;
}

bool ends_with_vox(const std::string& path) { return is_vox_path(path); }

std::string cannot_write(const std::string& path, const SaveResult& result)
{
    return "zeledit-cli: " + path + ": cannot be written: " + system_reason(result.error);
}

bool any_vxl_option(const ConvertRequest& request)
{
    return request.scale || request.keep_origin || request.palette || request.house_colours ||
           request.normals_mode || request.radius || request.no_hva;
}

// Every thread that computes normals holds a section twice and an allocator arena of its own;
// beyond two they buy little time for a model of this size and cost a fifth of a megabyte each.
constexpr unsigned most_normals_threads = 2;

// Large buffers (a model's voxels, a section's columns) are mapped on their own and handed
// back to the system when freed, instead of staying in the heap or a thread's arena: glibc
// otherwise raises this threshold after the first such buffer is freed.
void return_large_buffers()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

int vox_to_vxl(const ConvertRequest& request, const Session& session)
{
    if (request.normals_mode && *request.normals_mode != 2 && *request.normals_mode != 4)
        return session.usage_error("--normals-mode must be 2 or 4, not " + std::to_string(*request.normals_mode));
    return_large_buffers();
    InputFiles inputs;
    VoxScene scene;
    if (auto error = load_vox(request.input, scene, &inputs))
        return session.bad_file(*error);

    VoxToVxlOptions options;
    options.scale = request.scale.value_or(usual_section_scale);
    options.keep_origin = request.keep_origin;
    options.normals_mode = static_cast<std::uint8_t>(request.normals_mode.value_or(4));
    options.normals_radius = request.radius.value_or(default_normals_radius);
    options.house_colours = request.house_colours;
    options.most_section_threads = most_normals_threads;
    if (request.palette) {
        RegularFile file(*request.palette);
        PaletteFileResult read = read_palette_file(file);
        if (!read.ok())
            return session.bad_file("zeledit-cli: " + *request.palette + ": " + read.error);
        inputs.push_back({*request.palette, file.identity()});
        options.game_palette = read.file->palette;
    }

    const std::string hva_path = animation_path_for(request.output);
    for (const std::string& target : {request.output, hva_path}) {
        if (request.no_hva && target == hva_path)
            continue;
        if (auto refused = input_as_target(target, inputs))
            return session.bad_file(*refused);
    }

    VxlConversionResult result = vxl_from_vox(std::move(scene), options);
    if (!result.ok())
        return session.bad_file("zeledit-cli: " + request.input + ": cannot be converted: " + result.refusal);
    VxlConversion& converted = *result.converted;
    if (const std::optional<std::string> reason = why_not_writable(converted.model))
        return session.bad_file("zeledit-cli: " + request.input + ": cannot be converted: " + *reason);
    std::size_t voxels = 0;
    for (const VoxelSection& section : converted.model.sections)
        voxels += section.voxel_count();
    const std::size_t section_count = converted.model.sections.size();
    // Written straight from the sections' voxels, which are not copied into one buffer first.
    const VxlFilePieces vxl_file(converted.model);
    if (request.no_hva) {
        if (const SaveResult saved = save_file_safely(request.output, vxl_file.pieces()); !saved.ok())
            return session.bad_file(cannot_write(request.output, saved));
    } else {
        std::ostringstream hva;
        hva << converted.animation;
        const std::string hva_bytes = std::move(hva).str();
        const FileToSave files[] = {{request.output, {}, vxl_file.pieces()}, {hva_path, hva_bytes}};
        const SaveTogetherResult saved = save_files_together(files);
        if (!saved.ok())
            return session.bad_file(cannot_write(files[saved.failed_file].path, saved.result));
    }
    session.out() << request.output << ": " << section_count << (section_count == 1 ? " section, " : " sections, ")
                  << voxels
                  << (voxels == 1 ? " voxel" : " voxels");
    if (!request.no_hva)
        session.out() << "; " << hva_path << ": " << converted.animation.frame_count
                      << (converted.animation.frame_count == 1 ? " frame" : " frames");
    session.out() << "\n";
    return exit_ok;
}

int vxl_to_vox(const ConvertRequest& request, const Session& session)
{
    if (any_vxl_option(request))
        return session.usage_error("the options of convert apply to a .vox converted to a voxel file; a conversion "
                                   "to .vox takes none");
    InputFiles inputs;
    VoxelAnimation animation;
    VoxelModel model;
    if (kind_of(request.input) == FileKind::animation) {
        if (auto error = load_pair(request.input, std::nullopt, animation, model, nullptr, &inputs))
            return session.bad_file(*error);
    } else if (auto error = load_model_with_animation(request.input, animation, model, &inputs)) {
        return session.bad_file(*error);
    }
    if (auto refused = input_as_target(request.output, inputs))
        return session.bad_file(*refused);

    VoxConversionResult result = vox_from_vxl(model, animation);
    if (!result.ok())
        return session.bad_file("zeledit-cli: " + request.input + ": cannot be converted: " + result.refusal);
    const SaveResult saved = save_vox_file(request.output, *result.scene);
    if (!saved.ok())
        return session.bad_file(cannot_write(request.output, saved));
    if (result.colour_zero_as)
        session.err() << program_name << ": warning: " << request.input
                      << ": voxels of colour index 0, which a .vox file cannot hold, take colour index "
                      << int{*result.colour_zero_as} << " (unused) in " << request.output << "\n";
    session.out() << request.output << ": " << result.scene->models.size()
                  << (result.scene->models.size() == 1 ? " model\n" : " models\n");
    return exit_ok;
}

int convert(const ConvertRequest& request, const Session& session)
{
    const bool from_vox = ends_with_vox(request.input);
    const bool from_voxel_file = kind_of(request.input) != FileKind::unknown;
    const bool to_vox = ends_with_vox(request.output);
    const bool to_vxl = kind_of(request.output) == FileKind::model;
    if (!from_vox && !from_voxel_file)
        return session.usage_error("IN must end in .vox, .vxl or .hva: '" + request.input + "'");
    if (!to_vox && !to_vxl)
        return session.usage_error("OUT must end in .vxl or .vox: '" + request.output + "'");
    if (from_vox == to_vox)
        return session.usage_error("IN and OUT are both " + std::string(to_vox ? ".vox" : "voxel") +
                                   " files: convert turns a .vox into a .vxl or back");
    if (request.input == request.output)
        return session.usage_error("IN and OUT are the same file");
    if (request.house_colours && !request.palette)
        return session.usage_error("--house-colours needs --palette: the house colours go onto the game palette's "
                                   "house-colour range");
    return from_vox ? vox_to_vxl(request, session) : vxl_to_vox(request, session);
}

} // namespace

const CommandLine<ConvertRequest> convert_line{
    .listing = {.name = "convert",
                .synopsis = "IN OUT [options]",
                .summary = "convert a MagicaVoxel .vox to a voxel file and its animation, or back"},
    .usage = "IN.vox OUT.vxl {options}\n       zeledit-cli convert IN.vxl|IN.hva OUT.vox",
    .help = convert_help,
    .options = {value("scale", "S", &ConvertRequest::scale, scale_word, "a number"),
                flag("keep-origin", &ConvertRequest::keep_origin),
                value("palette", "FILE", &ConvertRequest::palette,
                      non_empty("--palette needs the name of a palette file"), "a file name")
                    .offering({.file_endings = "pal|gpl"}),
                value("house-colours", "I-J", &ConvertRequest::house_colours, house_word, "two colour indices"),
                value("normals-mode", "2|4", &ConvertRequest::normals_mode,
                      whole_number<int>(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                                        "--normals-mode must be 2 or 4"),
                      "2 or 4")
                    .offering(one_of({"2", "4"})),
                value("radius", "R", &ConvertRequest::radius,
                      whole_number<int>(min_normals_radius, max_normals_radius,
                                        "--radius takes a whole number of cells from 1 to 6"),
                      "a number"),
                flag("no-hva", &ConvertRequest::no_hva)},
    .positionals = {positional("IN", &ConvertRequest::input, non_empty("IN must name a file, not be empty"))
                        .offering(files("vox|vxl|hva")),
                    positional("OUT", &ConvertRequest::output, non_empty("OUT must name a file, not be empty"))
                        .offering(files("vxl|vox"))},
    .wrong_count = expected("file"),
    .work = convert,
};

const Command convert_command = command_of<convert_line>();

} // namespace cli
