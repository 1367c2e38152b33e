#include "cli/commands.h"
#include "cli/input_files.h"
#include "cli/json_writer.h"
#include "model/voxel_path.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <ostream>
#include <variant>

namespace cli {
namespace {

constexpr std::string_view info_usage =
    "usage: zeledit-cli info FILE [--vxl VXL] [--json]\n"
    "  FILE is an .hva animation, whose voxel file lies beside it (or is named by --vxl),\n"
    "  or a .vxl voxel file alone. --json prints one JSON object instead of text.\n";

struct InfoRequest {
    bool help = false;
    std::string file;
    std::optional<std::string> voxel_path;
    bool json = false;
};

enum class FileKind { animation, model, unknown };

bool ends_with_ignoring_case(std::string_view text, std::string_view suffix)
{
    if (text.size() < suffix.size())
        return false;
    return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                      });
}

FileKind kind_of(std::string_view path)
{
    if (ends_with_ignoring_case(path, ".hva"))
        return FileKind::animation;
    if (ends_with_ignoring_case(path, ".vxl"))
        return FileKind::model;
    return FileKind::unknown;
}

// The request, or the reason the words do not form one.
std::variant<InfoRequest, std::string> parse_info_args(const std::vector<std::string>& args)
{
    InfoRequest request;
    std::vector<std::string> files;
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (options_ended || word.empty() || word[0] != '-' || word == "-") {
            files.push_back(word);
        } else if (word == "--") {
            options_ended = true;
        } else if (word == "--help" || word == "-h") {
            request.help = true;
            return request;
        } else if (word == "--json") {
            request.json = true;
        } else if (word == "--vxl") {
            if (i + 1 == args.size())
                return std::string("option --vxl needs a file name");
            if (request.voxel_path)
                return std::string("option --vxl given twice");
            request.voxel_path = args[++i];
        } else {
            return "unknown option '" + word + "'";
        }
    }
    if (files.empty())
        return std::string("no file given");
    if (files.size() > 1)
        return "only one file can be given, but also got '" + files[1] + "'";
    request.file = files.front();
    return request;
}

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

int usage_error(std::ostream& err, std::string_view reason)
{
    err << "zeledit-cli info: " << reason << "\n" << info_usage;
    return exit_usage;
}

} // namespace

int run_info(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const auto parsed = parse_info_args(args);
    if (const auto* reason = std::get_if<std::string>(&parsed))
        return usage_error(err, *reason);
    const InfoRequest& request = std::get<InfoRequest>(parsed);
    if (request.help) {
        out << info_usage;
        return exit_ok;
    }

    const FileKind kind = kind_of(request.file);
    if (kind == FileKind::unknown)
        return usage_error(err, "'" + request.file + "' is neither an .hva nor a .vxl file");
    if (kind == FileKind::model && request.voxel_path)
        return usage_error(err, "--vxl only goes with an .hva file");

    std::optional<VoxelAnimation> animation;
    VoxelModel model;
    std::optional<std::string> error;
    std::string model_path = request.file;
    if (kind == FileKind::animation) {
        animation.emplace();
        model_path = request.voxel_path.value_or(voxel_path_for(request.file));
        error = load_pair(request.file, request.voxel_path, *animation, model);
    } else {
        error = load_model(request.file, model);
    }
    if (error) {
        err << *error << "\n";
        return exit_bad_file;
    }

    if (request.json) {
        out << "{";
        if (animation) {
            print_animation_json(out, *animation);
            out << ",";
        }
        print_model_json(out, model);
        out << "}\n";
    } else {
        if (animation)
            print_animation_text(out, request.file, *animation);
        print_model_text(out, model_path, model);
    }
    return exit_ok;
}

} // namespace cli
