// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "cli/commands.h"
#include "cli/input_files.h"
#include "cli/unit_options.h"
#include "model/json_text.h"
#include "model/latin1_text.h"

#include <optional>
#include <ostream>

namespace cli {
namespace {

constexpr std::string_view info_help =
    "  FILE is an .hva animation, whose voxel file lies beside it (or is named by --vxl),\n"
    "  or a .vxl voxel file alone, or an .shp sprite file: its canvas size and each frame's place,\n"
    "  size, compression (raw, line lengths or transparent runs) and radar colour, or a MagicaVoxel\n"
    "  .vox scene: each model's size and voxel count, and each instance the scene graph places: its\n"
    "  name, model, translation and rotation in every frame it moves at.\n"
    "  --json prints one JSON object instead of text.\n"
    "  --unit also lists the parts of the unit whose body is BODY.hva: its turret BODYtur.hva/.vxl\n"
    "  and barrel BODYbarl.hva/.vxl beside it (names in any case), each with its files, frames and\n"
    "  sections, and the turret offset with where it comes from: the image's TurretOffset= in\n"
    "  --art FILE, or else in the artmd.ini or art.ini beside BODY.hva or up to three folders above\n"
    "  it (the nearest; artmd.ini first), or none.\n";

struct InfoRequest : UnitOptions {
    std::string file;
    std::optional<std::string> voxel_path;
    bool json = false;
};

// Quoted and escaped like JSON, so a name's control bytes never reach the terminal raw.
std::string quoted_name(const std::string& bytes)
{
    return json_string(latin1_to_utf8(bytes));
}

std::string text_vector(const Vector3& v)
{
    return format_float(v.x) + " " + format_float(v.y) + " " + format_float(v.z);
}

std::string json_vector(const Vector3& v)
{
    return "[" + json_number(v.x) + "," + json_number(v.y) + "," + json_number(v.z) + "]";
}

void print_animation_text(std::ostream& out, const std::string& path, const VoxelAnimation& animation)
{
    out << "animation " << path << "\n"
        << "  name: " << quoted_name(animation.name) << "\n"
        << "  frames: " << animation.frame_count << "\n"
        << "  sections: " << animation.section_count << "\n";
    for (std::size_t i = 0; i < animation.section_names.size(); ++i)
        out << "  section " << i << ": " << quoted_name(animation.section_names[i]) << "\n";
}

void print_model_text(std::ostream& out, const std::string& path, const VoxelModel& model)
{
    out << "model " << path << "\n"
        << "  remap start: " << unsigned{model.remap_start} << "\n"
        << "  remap end: " << unsigned{model.remap_end} << "\n"
        << "  sections: " << model.sections.size() << "\n";
    for (std::size_t i = 0; i < model.sections.size(); ++i) {
        const VoxelSection& section = model.sections[i];
        out << "  section " << i << ": " << quoted_name(section.name) << "\n"
            << "    size: " << unsigned{section.x_size} << " x " << unsigned{section.y_size} << " x "
            << unsigned{section.z_size} << "\n"
            << "    scale: " << format_float(section.scale) << "\n"
            << "    min bounds: " << text_vector(section.min_bounds) << "\n"
            << "    max bounds: " << text_vector(section.max_bounds) << "\n"
            << "    normals mode: " << unsigned{section.normals_mode} << "\n"
            << "    voxels: " << section.voxel_count() << "\n";
    }
}

void print_animation_json(std::ostream& out, const VoxelAnimation& animation)
{
    out << "\"animation\":{\"name\":" << json_string(latin1_to_utf8(animation.name))
        << ",\"frame_count\":" << animation.frame_count << ",\"section_count\":" << animation.section_count
        << ",\"section_names\":[";
    for (std::size_t i = 0; i < animation.section_names.size(); ++i)
        out << (i > 0 ? "," : "") << json_string(latin1_to_utf8(animation.section_names[i]));
    out << "]}";
}

void print_model_json(std::ostream& out, const VoxelModel& model)
{
    out << "\"model\":{\"remap_start\":" << unsigned{model.remap_start} << ",\"remap_end\":" << unsigned{model.remap_end}
        << ",\"sections\":[";
    for (std::size_t i = 0; i < model.sections.size(); ++i) {
        const VoxelSection& section = model.sections[i];
        out << (i > 0 ? "," : "") << "{\"name\":" << json_string(latin1_to_utf8(section.name))
            << ",\"x_size\":" << unsigned{section.x_size} << ",\"y_size\":" << unsigned{section.y_size}
            << ",\"z_size\":" << unsigned{section.z_size} << ",\"scale\":" << json_number(section.scale)
            << ",\"min_bounds\":" << json_vector(section.min_bounds)
            << ",\"max_bounds\":" << json_vector(section.max_bounds)
            << ",\"normals_mode\":" << unsigned{section.normals_mode} << ",\"voxels\":" << section.voxel_count()
            << "}";
    }
    out << "]}";
}

std::string_view compression_name(ShpCompression compression)
{
    switch (compression) {
    case ShpCompression::none:
    case ShpCompression::raw: return "raw";
    case ShpCompression::line_lengths: return "line lengths";
    case ShpCompression::transparent_runs: return "transparent runs";
    }
    return "raw";
}

void print_shp_text(std::ostream& out, const std::string& path, const ShpFile& shp)
{
    out << "sprite " << path << "\n"
        << "  canvas: " << shp.width << " x " << shp.height << "\n"
        << "  frames: " << shp.frames.size() << "\n";
    for (std::size_t i = 0; i < shp.frames.size(); ++i) {
        const ShpFrame& frame = shp.frames[i];
        const ShpRadarColour& c = frame.radar_colour;
        out << "  frame " << i << ": ";
        if (frame.empty())
            out << "empty";
        else
            out << frame.width << " x " << frame.height << " at " << frame.x << ", " << frame.y << ", "
                << compression_name(frame.compression) << " (" << unsigned(frame.compression) << ")";
        out << ", radar colour " << unsigned{c.red} << " " << unsigned{c.green} << " " << unsigned{c.blue} << "\n";
    }
}

void print_shp_json(std::ostream& out, const ShpFile& shp)
{
    out << "{\"sprite\":{\"width\":" << shp.width << ",\"height\":" << shp.height << ",\"frames\":[";
    for (std::size_t i = 0; i < shp.frames.size(); ++i) {
        const ShpFrame& frame = shp.frames[i];
        const ShpRadarColour& c = frame.radar_colour;
        out << (i > 0 ? "," : "") << "{\"empty\":" << (frame.empty() ? "true" : "false") << ",\"x\":" << frame.x
            << ",\"y\":" << frame.y << ",\"width\":" << frame.width << ",\"height\":" << frame.height
            << ",\"compression\":" << unsigned(frame.compression) << ",\"compression_name\":\""
            << compression_name(frame.compression) << "\",\"radar_colour\":[" << unsigned{c.red} << ","
            << unsigned{c.green} << "," << unsigned{c.blue} << "]}";
    }
    out << "]}}\n";
}

int describe_shp(const InfoRequest& request, const Session& session)
{
    ShpFile shp;
    if (auto error = load_shp(request.file, shp))
        return session.bad_file(*error);
    if (request.json)
        print_shp_json(session.out(), shp);
    else
        print_shp_text(session.out(), request.file, shp);
    return exit_ok;
}

// A .vox name as text: UTF-8 as MagicaVoxel writes it, each byte that is not replaced.
std::string vox_name(const std::string& bytes)
{
    return json_string(valid_utf8(bytes));
}

// The model's axis that each of x, y and z takes: "-y, +x, +z" is a quarter turn about z.
std::string rotation_text(const VoxRotation& rotation)
{
    std::string text = "rotation " + std::to_string(rotation.byte()) + " (";
    for (std::size_t row = 0; row < 3; ++row)
        text.append(row > 0 ? ", " : "")
            .append(rotation.sign[row] < 0 ? "-" : "+")
            .append(1, "xyz"[rotation.column[row]]);
    return text + (rotation.mirrors() ? "), mirrored" : ")");
}

std::string placement_text(const VoxPlacement& placement)
{
    const auto& t = placement.translation;
    std::string text = "translation " + std::to_string(t[0]) + " " + std::to_string(t[1]) + " " + std::to_string(t[2]);
    if (placement.rotation != VoxRotation{})
        text += ", " + rotation_text(placement.rotation);
    return text;
}

void print_vox_text(std::ostream& out, const std::string& path, const VoxScene& scene)
{
    out << "scene " << path << "\n"
        << "  models: " << scene.models.size() << "\n";
    for (std::size_t m = 0; m < scene.models.size(); ++m) {
        const VoxModel& model = scene.models[m];
        out << "  model " << m << ": " << model.size_x << " x " << model.size_y << " x " << model.size_z << ", "
            << model.voxels.size() << (model.voxels.size() == 1 ? " voxel" : " voxels") << "\n";
    }
    out << "  frames: " << scene.frame_count() << "\n"
        << "  instances: " << scene.instances.size() << "\n";
    for (std::size_t i = 0; i < scene.instances.size(); ++i) {
        const VoxInstance& instance = scene.instances[i];
        out << "  instance " << i << ": " << vox_name(instance.name) << (instance.name_from_layer ? " (its layer's name)" : "")
            << (instance.hidden ? ", hidden" : "") << "\n    ";
        for (std::size_t k = 0; k < instance.models.size(); ++k) {
            out << (k > 0 ? ", " : "") << "model " << instance.models[k].model;
            if (instance.models.size() > 1)
                out << " from frame " << instance.models[k].frame;
        }
        out << "\n";
        for (const VoxPlacement& placement : instance.placements) {
            out << "    ";
            if (instance.placements.size() > 1)
                out << "frame " << placement.frame << ": ";
            out << placement_text(placement) << "\n";
        }
    }
}

void print_vox_json(std::ostream& out, const VoxScene& scene)
{
    out << "{\"scene\":{\"frame_count\":" << scene.frame_count() << ",\"models\":[";
    for (std::size_t m = 0; m < scene.models.size(); ++m) {
        const VoxModel& model = scene.models[m];
        out << (m > 0 ? "," : "") << "{\"x_size\":" << model.size_x << ",\"y_size\":" << model.size_y
            << ",\"z_size\":" << model.size_z << ",\"voxels\":" << model.voxels.size() << "}";
    }
    out << "],\"instances\":[";
    for (std::size_t i = 0; i < scene.instances.size(); ++i) {
        const VoxInstance& instance = scene.instances[i];
        out << (i > 0 ? "," : "") << "{\"name\":" << vox_name(instance.name)
            << ",\"name_from_layer\":" << (instance.name_from_layer ? "true" : "false")
            << ",\"hidden\":" << (instance.hidden ? "true" : "false") << ",\"models\":[";
        for (std::size_t k = 0; k < instance.models.size(); ++k)
            out << (k > 0 ? "," : "") << "{\"frame\":" << instance.models[k].frame
                << ",\"model\":" << instance.models[k].model << "}";
        out << "],\"placements\":[";
        for (std::size_t k = 0; k < instance.placements.size(); ++k) {
            const VoxPlacement& p = instance.placements[k];
            out << (k > 0 ? "," : "") << "{\"frame\":" << p.frame << ",\"translation\":[" << p.translation[0] << ","
                << p.translation[1] << "," << p.translation[2] << "],\"rotation\":" << unsigned{p.rotation.byte()}
                << ",\"mirrored\":" << (p.rotation.mirrors() ? "true" : "false") << "}";
        }
        out << "]}";
    }
    out << "]}}\n";
}

int describe_vox(const InfoRequest& request, const Session& session)
{
    VoxScene scene;
    if (auto error = load_vox(request.file, scene))
        return session.bad_file(*error);
    if (request.json)
        print_vox_json(session.out(), scene);
    else
        print_vox_text(session.out(), request.file, scene);
    return exit_ok;
}

std::string sections_text(std::uint32_t count)
{
    return std::to_string(count) + (count == 1 ? " section" : " sections");
}

std::string frames_text(std::uint32_t count)
{
    return std::to_string(count) + (count == 1 ? " frame" : " frames");
}

void print_unit_text(std::ostream& out, const Unit& unit, const ChosenOffset& offset)
{
    out << "unit of " << unit.parts.size() << (unit.parts.size() == 1 ? " part" : " parts") << "\n";
    for (const UnitPart& part : unit.parts)
        out << "  " << role_name(part.role) << ": " << part.animation_path << ", " << part.model_path << ", "
            << frames_text(part.animation.frame_count) << ", " << sections_text(part.animation.section_count) << "\n";
    for (const PartFiles& part : unit.incomplete)
        out << "  " << role_name(part.role) << " left out: " << part.animation_path.value_or(*part.model_path)
            << " has no " << (part.animation_path ? ".vxl" : ".hva") << " beside it\n";
    out << "  turret offset: " << offset_text(offset.offset) << "\n"
        << "  offset source: " << source_text(offset.source) << "\n";
}

std::string json_path(const std::optional<std::string>& path)
{
    return path ? json_string(valid_utf8(*path)) : "null";
}

void print_unit_json(std::ostream& out, const Unit& unit, const ChosenOffset& offset)
{
    out << "\"unit\":{\"parts\":[";
    for (std::size_t i = 0; i < unit.parts.size(); ++i) {
        const UnitPart& part = unit.parts[i];
        out << (i > 0 ? "," : "") << "{\"role\":\"" << role_name(part.role) << "\",\"hva\":" << json_path(part.animation_path)
            << ",\"vxl\":" << json_path(part.model_path) << ",\"frame_count\":" << part.animation.frame_count
            << ",\"section_count\":" << part.animation.section_count << "}";
    }
    out << "],\"incomplete\":[";
    for (std::size_t i = 0; i < unit.incomplete.size(); ++i) {
        const PartFiles& part = unit.incomplete[i];
        out << (i > 0 ? "," : "") << "{\"role\":\"" << role_name(part.role) << "\",\"hva\":" << json_path(part.animation_path)
            << ",\"vxl\":" << json_path(part.model_path) << "}";
    }
    const TurretOffset& f = offset.offset;
    out << "],\"turret_offset\":[" << f.forward << "," << f.lateral << "," << f.height << "],\"turret_offset_source\":";
    const OffsetSource& source = offset.source;
    if (source.kind == OffsetSource::Kind::art || source.kind == OffsetSource::Kind::unreadable)
        out << "{\"file\":" << json_path(source.art_file) << ",\"line\":" << source.line
            << ",\"readable\":" << (source.kind == OffsetSource::Kind::art ? "true" : "false") << "}";
    else
        out << "null";
    out << "}";
}

// The unit of --unit and its offset; otherwise the status the command ends with.
std::variant<std::pair<Unit, ChosenOffset>, int> unit_of(const InfoRequest& request, const Session& session)
{
    Unit unit;
    if (auto error = load_unit(request.file, unit))
        return session.bad_file(*error);
    auto chosen = choose_offset(request, request.file, std::nullopt);
    if (auto* error = std::get_if<std::string>(&chosen))
        return session.bad_file(*error);
    for (const std::string& warning : std::get<ChosenOffset>(chosen).warnings)
        session.err() << warning << "\n";
    return std::pair{std::move(unit), std::get<ChosenOffset>(std::move(chosen))};
}

int describe(const InfoRequest& request, const Session& session)
{
    if (is_shp_path(request.file))
        return describe_shp(request, session);
    if (is_vox_path(request.file))
        return describe_vox(request, session);
    std::ostream& out = session.out();
    const FileKind kind = kind_of(request.file);
    if (kind == FileKind::unknown)
        return session.usage_error("'" + request.file + "' is neither an .hva, a .vxl, an .shp nor a .vox file");

    std::optional<VoxelAnimation> animation;
    VoxelModel model;
    std::string model_path = request.file;
    std::optional<std::pair<Unit, ChosenOffset>> unit;
    if (request.unit) {
        auto read = unit_of(request, session);
        if (auto* status = std::get_if<int>(&read))
            return *status;
        unit = std::get<std::pair<Unit, ChosenOffset>>(std::move(read));
        // The body as the unit found it: its voxel file may differ from the animation's name in case.
        const UnitPart& body = unit->first.parts.front();
        animation = body.animation;
        model = body.model;
        model_path = body.model_path;
    } else {
        std::optional<std::string> error;
        if (kind == FileKind::animation) {
            animation.emplace();
            error = load_pair(request.file, request.voxel_path, *animation, model, &model_path);
        } else {
            error = load_model(request.file, model);
        }
        if (error)
            return session.bad_file(*error);
    }

    if (request.json) {
        out << "{";
        if (animation) {
            print_animation_json(out, *animation);
            out << ",";
        }
        print_model_json(out, model);
        if (unit) {
            out << ",";
            print_unit_json(out, unit->first, unit->second);
        }
        out << "}\n";
    } else {
        if (animation)
            print_animation_text(out, request.file, *animation);
        print_model_text(out, model_path, model);
        if (unit)
            print_unit_text(out, unit->first, unit->second);
    }
    return exit_ok;
}

// --vxl names the voxel file of an animation; a voxel file alone has none.
Reason voxel_file_alone(const InfoRequest& request)
{
    if (kind_of(request.file) == FileKind::model || is_shp_path(request.file) || is_vox_path(request.file))
        return std::string("--vxl only goes with an .hva file");
    return std::nullopt;
}

// A unit's body is an animation.
Reason unit_of_model(const InfoRequest& request)
{
    if (kind_of(request.file) == FileKind::model)
        return std::string("--unit takes the body's .hva file, not a .vxl");
    if (is_shp_path(request.file))
        return std::string("--unit takes the body's .hva file, not an .shp");
    if (is_vox_path(request.file))
        return std::string("--unit takes the body's .hva file, not a .vox");
    return std::nullopt;
}

} // namespace

const CommandLine<InfoRequest> info_line{
    .listing = {.name = "info",
                .summary = "describe an .hva animation with its voxel file, a .vxl alone, an .shp sprite or a .vox scene"},
    .usage = "FILE [{vxl}] [{json}]\n       zeledit-cli info BODY.hva {unit} [{art}] [{json}]",
    .help = info_help,
    .usage_errors = UsageErrors::show_usage,
    .option_words = OptionWords::single_dash,
    .options = with_options_of<InfoRequest>(
        unit_options(), {value("vxl", "VXL", &InfoRequest::voxel_path, as_is, "a file name").offering(files("vxl")),
                         flag("json", &InfoRequest::json, Repeats::yes)}),
    .positionals = {positional("FILE", &InfoRequest::file).offering(files("hva|vxl|shp|vox"))},
    .conflicts = {{{"vxl"}, {}, voxel_file_alone},
                  {{"unit"}, {}, unit_of_model},
                  {{"unit", "vxl"}, {}, because("--unit finds each part's voxel file beside its animation, so --vxl does not apply")},
                  {{"art"}, {"unit"}, because("--art gives the turret offset of --unit")}},
    .wrong_count = one_file("no file given"),
    .work = describe,
};

const Command info_command = command_of<info_line>();

} // namespace cli
