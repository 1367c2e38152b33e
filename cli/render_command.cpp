#include "cli/commands.h"
#include "cli/input_files.h"
#include "cli/view_options.h"
#include "model/safe_save.h"
#include "render/png_writer.h"
#include "render/view_picture.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>

namespace cli {
namespace {

constexpr std::string_view render_usage =
    "usage: zeledit-cli render FILE.hva [--vxl VXL] [--frame N] [--view V] [--turn T,T,...] [--zoom Z]\n"
    "                          [--grid] [--focused] [--house-colour C] [--select I,I,...] [--hide I,I,...]\n"
    "                          [--browser] --output OUT.png\n"
    "       zeledit-cli render FILE.hva [same options but --frame and --output] --all-frames --output-dir DIR\n"
    "                          [--max-frames N]\n"
    "  Writes the 512 by 512 picture of a view (or with --browser the 256 by 256 picture of the\n"
    "  animation browser) as an RGB PNG; --all-frames writes DIR/frame-0000.png, ... for every frame.\n"
    "  --all-frames writes at most 100000 frames unless --max-frames N sets another limit; an\n"
    "  animation with more frames is refused and nothing is written. An animation without sections\n"
    "  has nothing to draw and is refused too (status 1). The first picture that cannot be written\n"
    "  stops the command (status 1); no picture is ever left half written.\n"
    "  V: current (default), xy, xz, yz, top, bottom, front, back, left, right.\n"
    "  T: clockwise, anticlockwise, up, down, left, right; 15 degrees each, in order after V.\n"
    "  Z: 1 to 8 (default 4). C: gold, red, orange, pink, purple, blue, sky-blue, green.\n"
    "  --select and --hide take section indices; --zoom, --grid, --focused, --select and --hide\n"
    "  do not apply to --browser.\n";

constexpr std::array<std::string_view, 8> house_colour_names{"gold",   "red",  "orange",   "pink",
                                                              "purple", "blue", "sky-blue", "green"};

struct RenderRequest : ViewOptions {
    std::string file;
    std::optional<int> zoom;
    bool grid = false;
    bool focused = false;
    std::optional<int> house_colour; // an index into the house-colour table
    std::optional<std::vector<std::uint32_t>> selected;
    bool browser = false;
    std::optional<std::string> output;
    bool all_frames = false;
    std::optional<std::string> output_dir;
    std::optional<std::uint32_t> max_frames;
};

// The most frames --all-frames writes unless --max-frames allows more: beyond it an animation
// is more likely a damaged count than a sprite sheet.
constexpr std::uint32_t default_max_frames = 100'000;

Reason house_colour_named(const std::string& word, int& colour)
{
    const auto named = std::find(house_colour_names.begin(), house_colour_names.end(), word);
    if (named == house_colour_names.end())
        return "--house-colour must be gold, red, orange, pink, purple, blue, sky-blue or green, not '" + word + "'";
    colour = static_cast<int>(named - house_colour_names.begin());
    return std::nullopt;
}

// The combinations that make no request; nothing when the options form one.
Reason check_combination(const RenderRequest& o)
{
    if (o.all_frames) {
        if (!o.output_dir)
            return std::string("--all-frames needs --output-dir DIR");
        if (o.output)
            return std::string("--all-frames writes into --output-dir, not --output");
        if (o.frame)
            return std::string("--all-frames draws every frame, so --frame does not apply");
    } else {
        if (o.output_dir)
            return std::string("--output-dir goes with --all-frames");
        if (o.max_frames)
            return std::string("--max-frames goes with --all-frames");
        if (!o.output)
            return std::string("no --output file given");
    }
    if (o.browser) {
        const char* not_applying = o.zoom ? "--zoom"
                                   : o.grid ? "--grid"
                                   : o.focused ? "--focused"
                                   : o.selected ? "--select"
                                   : o.hidden ? "--hide"
                                              : nullptr;
        if (not_applying != nullptr)
            return std::string(not_applying) + " does not apply to --browser";
    }
    return std::nullopt;
}

// Writes the picture with the program's one safe writer: a failed write leaves no partial file.
// Returns the line that reports a failure.
std::optional<std::string> write_picture(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    const SaveResult saved =
        save_file_safely(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (saved.ok())
        return std::nullopt;
    return "zeledit-cli: " + path + ": cannot be written: " +
           (saved.error != 0 ? std::strerror(saved.error) : "unknown error");
}

struct Scene {
    VoxelAnimation animation;
    VoxelModel model;
    std::vector<std::uint8_t> selected;
    std::vector<std::uint8_t> hidden;
};

PixelImage picture_of(const Scene& scene, const RenderRequest& o, std::uint32_t frame)
{
    if (o.browser)
        return render_browser_picture(scene.model, scene.animation, frame, o.orientation());
    const ViewState view{o.orientation(), o.zoom.value_or(4), o.grid, o.focused};
    return render_view_picture(view, {scene.model, scene.animation, frame, scene.selected, scene.hidden});
}

std::string frame_file_name(std::uint32_t frame)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame-%04u.png", static_cast<unsigned>(frame));
    return name;
}

// Writes one picture per frame into --output-dir, or nothing when the animation gives no
// pictures or more than the command may write; stops at the first picture that cannot be written.
int write_all_frames(const Scene& scene, const RenderRequest& o, const Session& session)
{
    // Status 1, not 0: a script that asked for sprites and got none must notice.
    const std::uint32_t frames = scene.animation.frame_count;
    const char* nothing = scene.animation.section_count == 0 ? "has no sections, so there is nothing to draw"
                          : frames == 0                      ? "has no frames"
                                                             : nullptr;
    if (nothing != nullptr)
        return session.bad_file("zeledit-cli: " + o.file + ": " + nothing + "; no frames were written");
    const std::uint32_t most = o.max_frames.value_or(default_max_frames);
    if (frames > most) {
        const std::string count = std::to_string(frames);
        return session.usage_error(o.file + " has " + count + " frames, " +
                                   (o.max_frames ? "more than --max-frames " + std::to_string(most) + " allows"
                                                 : "and more than " + std::to_string(most) + " need --max-frames") +
                                   "; give --max-frames " + count + " to write them all");
    }

    std::error_code error;
    std::filesystem::create_directories(*o.output_dir, error);
    if (error)
        return session.bad_file("zeledit-cli: " + *o.output_dir + ": cannot be created: " + error.message());
    for (std::uint32_t frame = 0; frame < frames; ++frame) {
        const std::string path = (std::filesystem::path(*o.output_dir) / frame_file_name(frame)).string();
        if (auto failure = write_picture(path, encode_png(picture_of(scene, o, frame)))) {
            return session.bad_file(*failure + "; stopped after " + std::to_string(frame) + " of " +
                                    std::to_string(frames) + " frames");
        }
    }
    return exit_ok;
}

int render(const RenderRequest& o, const Session& session)
{
    if (auto reason = check_combination(o))
        return session.usage_error(*reason);

    Scene scene;
    if (auto error = load_pair(o.file, o.voxel_path, scene.animation, scene.model))
        return session.bad_file(*error);
    const std::size_t sections = scene.model.sections.size();
    for (const auto& [option, indices] : {std::pair{"--select", &o.selected}, std::pair{"--hide", &o.hidden}})
        if (*indices)
            if (auto reason = check_section_indices(option, **indices, sections))
                return session.usage_error(*reason);
    scene.selected = section_flags(o.selected, sections);
    scene.hidden = section_flags(o.hidden, sections);
    if (o.house_colour)
        scene.model.set_house_colour(*o.house_colour);

    if (!o.all_frames) {
        if (auto error = write_picture(*o.output, encode_png(picture_of(scene, o, o.frame.value_or(0)))))
            return session.bad_file(*error);
        return exit_ok;
    }
    return write_all_frames(scene, o, session);
}

} // namespace

const CommandLine<RenderRequest> render_line{
    .listing =
        {"render", "FILE.hva [--vxl VXL] [options] --output OUT.png", "draw one view of a frame into a PNG picture"},
    .help = render_usage,
    .options = with_options_of<RenderRequest>(
        view_options(),
        {
            value("zoom", &RenderRequest::zoom, whole_number(1, 8, "--zoom must be a number from 1 to 8")),
            flag("grid", &RenderRequest::grid),
            flag("focused", &RenderRequest::focused),
            value("house-colour", &RenderRequest::house_colour, house_colour_named),
            value("select", &RenderRequest::selected, section_indices("--select")),
            flag("browser", &RenderRequest::browser),
            value("output", &RenderRequest::output, non_empty("option --output needs a name")),
            flag("all-frames", &RenderRequest::all_frames),
            value("output-dir", &RenderRequest::output_dir, non_empty("option --output-dir needs a name")),
            value("max-frames", &RenderRequest::max_frames,
                  whole_number<std::uint32_t>(1, UINT32_MAX, "--max-frames must be a number from 1 to 4294967295")),
        }),
    .positionals = {positional("FILE.hva", &RenderRequest::file)},
    .wrong_count = one_file("no .hva file given"),
    .work = render,
};

const Command render_command = command_of<render_line>();

} // namespace cli
