#include "cli/commands.h"
#include "cli/input_files.h"
#include "cli/look_options.h"
#include "cli/sprite_run.h"
#include "cli/view_options.h"
#include "model/regular_file.h"
#include "model/safe_save.h"
#include "model/system_reason.h"
#include "render/lighting.h"
#include "render/png_writer.h"
#include "render/view_picture.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <cerrno>
#include <filesystem>
#include <ostream>
#include <sstream>

namespace cli {
namespace {

constexpr std::string_view render_usage =
    "usage: zeledit-cli render FILE.hva [--vxl VXL] [--frame N] [--view V] [--turn T,T,...] [--zoom Z]\n"
    "                          [--grid] [--focused] [--house-colour C] [--select I,I,...] [--hide I,I,...]\n"
    "                          [--browser] [look options] [--crop] --output OUT.png\n"
    "       zeledit-cli render FILE.hva [same options but --frame and --output] [--facings N]\n"
    "                          --all-frames --output-dir DIR [--max-frames N]\n"
    "       zeledit-cli render FILE.hva [same options but --output] [--facings N] --sheet OUT.png\n"
    "                          [--max-frames N]\n"
    "  look options: [--palette FILE|preview] [--light] [--ambient A] [--diffuse D] [--light-dir X,Y,Z]\n"
    "                [--transparent] [--size W,H]\n"
    "  Writes the 512 by 512 picture of a view (or with --browser the 256 by 256 picture of the\n"
    "  animation browser) as an RGB PNG; --all-frames writes DIR/frame-0000.png, ... for every frame.\n"
    "  --all-frames writes at most 100000 frames unless --max-frames N sets another limit; an\n"
    "  animation with more frames is refused and nothing is written. An animation without sections\n"
    "  has nothing to draw and is refused too (status 1). The first picture that cannot be written\n"
    "  stops the command (status 1); no picture is ever left half written.\n"
    "  V: current (default), xy, xz, yz, top, bottom, front, back, left, right, game (the games' camera).\n"
    "  T: clockwise, anticlockwise, up, down, left, right; 15 degrees each, in order after V.\n"
    "  Z: 1 to 8 (default 4). C: gold, red, orange, pink, purple, blue, sky-blue, green.\n"
    "  --select and --hide take section indices; --zoom, --grid, --focused, --select and --hide\n"
    "  do not apply to --browser.\n"
    "  --palette FILE draws in the colours of a palette file (.pal of 768 bytes, JASC-PAL or GIMP .gpl)\n"
    "  instead of the model's; the highlight of selected sections and the house colours derive from\n"
    "  it. --palette preview takes the program's preview palette (name a file 'preview' as ./preview).\n"
    "  --light lights the model by its normals: each colour times A + D x (how much a voxel faces the\n"
    "  light). --ambient A (default 0.4), --diffuse D (default 0.6), each 0 to 4, and --light-dir\n"
    "  X,Y,Z (towards the light: x right, y up, z towards the viewer; default -1,1,1) each turn the\n"
    "  light on by themselves. --transparent writes RGBA with a background of alpha 0. --size W,H\n"
    "  draws on a canvas of W by H pixels (1 to 16384 each) with the model's origin at its centre.\n"
    "  --crop trims every picture of a run to the one rectangle that holds all they draw, so sprites\n"
    "  stay aligned; it does not go with --grid, and a run that draws nothing is refused (status 1).\n"
    "  --facings N (8, 16 or 32; needs --view game) draws each frame N times, facing k turned by\n"
    "  k x 360/N degrees clockwise seen from above; with --all-frames the pictures are named\n"
    "  frame-0000-facing-00.png, ...; a single --output takes no --facings.\n"
    "  --sheet OUT.png packs every frame (or only --frame N) in every facing into one picture, one\n"
    "  row per frame and one column per facing, and writes OUT.json beside it: cell_width,\n"
    "  cell_height, columns, rows, origin_x and origin_y (the model's origin in a cell) and cells,\n"
    "  each with x, y, frame and facing. A sheet of more than 268435456 pixels is refused. The JSON\n"
    "  is written first; if the picture then cannot be written, the JSON is put back as it was.\n";

constexpr std::array<std::string_view, 8> house_colour_names{"gold",   "red",  "orange",   "pink",
                                                              "purple", "blue", "sky-blue", "green"};

struct RenderRequest : ViewOptions, LookOptions {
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
    std::optional<int> facings;
    bool crop = false;
    std::optional<std::string> sheet;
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

// The games draw units in 8, 16 or 32 facings.
Reason facing_count(const std::string& word, int& count)
{
    if (word != "8" && word != "16" && word != "32")
        return "--facings must be 8, 16 or 32, not '" + word + "'";
    count = std::stoi(word);
    return std::nullopt;
}

// The JSON file beside a sheet: its name with the ending .json.
std::string sheet_json_path(const std::string& sheet)
{
    return std::filesystem::path(sheet).replace_extension(".json").string();
}

// The combinations that make no request; nothing when the options form one.
Reason check_combination(const RenderRequest& o)
{
    if (o.sheet) {
        if (o.output)
            return std::string("--sheet writes OUT.png and OUT.json, not --output");
        if (o.all_frames)
            return std::string("--sheet draws every frame already, so --all-frames does not apply");
        if (o.output_dir)
            return std::string("--output-dir goes with --all-frames");
        if (sheet_json_path(*o.sheet) == *o.sheet)
            return "--sheet needs a picture name whose ending is not .json, not '" + *o.sheet + "'";
        if (o.max_frames && o.frame)
            return std::string("--max-frames does not apply to the one --frame of a sheet");
    } else if (o.all_frames) {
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
            return std::string("--max-frames goes with --all-frames or --sheet");
        if (!o.output)
            return std::string("no --output file given");
        if (o.facings)
            return std::string("--facings draws several pictures, so it needs --all-frames --output-dir DIR or "
                               "--sheet OUT.png");
    }
    if (o.facings && o.direction != ViewDirection::game)
        return std::string("--facings turns the model as the games do, so it needs --view game");
    if (o.crop && o.grid)
        return std::string("--crop trims the pictures to the model, so --grid does not go with it");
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

// Writes the file with the program's one safe writer: a failed write leaves no partial file.
// Returns the line that reports a failure.
std::optional<std::string> write_file(const std::string& path, std::string_view bytes)
{
    const SaveResult saved = save_file_safely(path, bytes);
    if (saved.ok())
        return std::nullopt;
    return "zeledit-cli: " + path + ": cannot be written: " + system_reason(saved.error);
}

std::string_view bytes_of(const std::vector<std::uint8_t>& bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

struct Scene {
    VoxelAnimation animation;
    VoxelModel model;
    std::vector<std::uint8_t> selected;
    std::vector<std::uint8_t> hidden;
};

RunPictures run_pictures(const Scene& scene, const RenderRequest& o, const Look& look)
{
    std::vector<Matrix34> facings;
    for (int k = 0; k < o.facings.value_or(1); ++k)
        facings.push_back(o.orientation(k, o.facings.value_or(1)));
    return {scene.model,  scene.animation,    scene.selected,
            scene.hidden, o.browser,          {Matrix34::identity(), o.zoom.value_or(4), o.grid, o.focused},
            facings,      look};
}

std::vector<std::uint8_t> png_of(const PixelImage& picture, const RenderRequest& o)
{
    return encode_png(picture, o.transparent ? PngChannels::rgba : PngChannels::rgb);
}

std::string picture_file_name(std::uint32_t frame, std::optional<int> facing)
{
    char name[48];
    if (facing)
        std::snprintf(name, sizeof name, "frame-%04u-facing-%02d.png", static_cast<unsigned>(frame), *facing);
    else
        std::snprintf(name, sizeof name, "frame-%04u.png", static_cast<unsigned>(frame));
    return name;
}

// Nothing when the animation has pictures to draw, otherwise why not.
const char* nothing_to_draw(const VoxelAnimation& animation)
{
    return animation.section_count == 0 ? "has no sections, so there is nothing to draw"
           : animation.frame_count == 0 ? "has no frames"
                                        : nullptr;
}

// Refuses an animation with more frames than the command may draw; nothing when it may.
std::optional<int> check_frame_limit(const VoxelAnimation& animation, const RenderRequest& o, const Session& session)
{
    const std::uint32_t frames = animation.frame_count;
    const std::uint32_t most = o.max_frames.value_or(default_max_frames);
    if (frames <= most)
        return std::nullopt;
    const std::string count = std::to_string(frames);
    return session.usage_error(o.file + " has " + count + " frames, " +
                               (o.max_frames ? "more than --max-frames " + std::to_string(most) + " allows"
                                             : "and more than " + std::to_string(most) + " need --max-frames") +
                               "; give --max-frames " + count + " to write them all");
}

std::string nothing_cropped(const RenderRequest& o, const char* written)
{
    return "zeledit-cli: " + o.file + ": nothing is drawn, so --crop has nothing to keep; " + written;
}

int write_one_picture(const RunPictures& run, const RenderRequest& o, const Session& session)
{
    PixelImage picture = run.draw(o.frame.value_or(0), 0);
    if (o.crop) {
        const PixelRect rect = drawn_rect(picture, run.background());
        if (rect.empty())
            return session.bad_file(nothing_cropped(o, "no picture was written"));
        picture = cropped(picture, rect);
    }
    if (auto error = write_file(*o.output, bytes_of(png_of(picture, o))))
        return session.bad_file(*error);
    return exit_ok;
}

// Writes one picture per frame and facing into --output-dir, or nothing when the animation gives
// no pictures or more than the command may write; stops at the first picture that cannot be written.
int write_all_frames(const RunPictures& run, const RenderRequest& o, const Session& session)
{
    const std::uint32_t frames = run.animation.frame_count;
    const std::size_t facings = run.facings.size();
    // With --crop every picture is drawn before the first is written, to find their common rectangle.
    std::vector<std::uint32_t> all(frames);
    for (std::uint32_t f = 0; f < frames; ++f)
        all[f] = f;
    std::vector<TrimmedPicture> trimmed;
    PixelRect common;
    if (o.crop) {
        trimmed = trimmed_pictures(run, all);
        common = common_rect(trimmed);
        if (common.empty())
            return session.bad_file(nothing_cropped(o, "no frames were written"));
    }

    std::error_code error;
    std::filesystem::create_directories(*o.output_dir, error);
    if (error)
        return session.bad_file("zeledit-cli: " + *o.output_dir + ": cannot be created: " + error.message());
    LitPaletteStore lit_palettes;
    for (std::uint32_t frame = 0; frame < frames; ++frame) {
        for (std::size_t facing = 0; facing < facings; ++facing) {
            PixelImage picture(1, 1);
            if (o.crop) {
                picture = PixelImage(common.width, common.height);
                place(trimmed[frame * facings + facing], common, run.background(), picture.buffer());
            } else {
                picture = run.draw(frame, facing, &lit_palettes);
            }
            const std::string name =
                picture_file_name(frame, o.facings ? std::optional<int>(static_cast<int>(facing)) : std::nullopt);
            const std::string path = (std::filesystem::path(*o.output_dir) / name).string();
            if (auto failure = write_file(path, bytes_of(png_of(picture, o)))) {
                const std::size_t done = frame * facings + facing;
                return session.bad_file(*failure + "; stopped after " + std::to_string(done) + " of " +
                                        std::to_string(std::size_t{frames} * facings) +
                                        (o.facings ? " pictures" : " frames"));
            }
        }
    }
    return exit_ok;
}

// Writes the JSON, then the picture; when the picture fails, the JSON goes back to what it was,
// so the two never disagree.
int write_sheet(const RunPictures& run, const RenderRequest& o, const Session& session)
{
    std::vector<std::uint32_t> frames;
    if (o.frame) {
        frames.push_back(*o.frame);
    } else {
        if (auto refused = check_frame_limit(run.animation, o, session))
            return *refused;
        for (std::uint32_t f = 0; f < run.animation.frame_count; ++f)
            frames.push_back(f);
    }
    const SheetOutcome sheet = make_sheet(run, std::move(frames), o.crop);
    if (sheet.result == SheetOutcome::Result::nothing_drawn)
        return session.bad_file(nothing_cropped(o, "no sheet was written"));
    if (sheet.result == SheetOutcome::Result::too_large)
        return session.usage_error("the sheet would have " + std::to_string(sheet.layout.pixel_count()) +
                                   " pixels, more than " + std::to_string(max_sheet_pixels) + "; " +
                                   (o.crop ? "give a smaller --size or one --frame"
                                           : "give --crop, a smaller --size or one --frame"));

    // Sheets are large and mostly flat colour: the fast setting encodes them 3 to 4 times faster.
    const std::vector<std::uint8_t> png =
        encode_png(sheet.image, o.transparent ? PngChannels::rgba : PngChannels::rgb, PngSpeed::fast);
    const std::string json_path = sheet_json_path(*o.sheet);
    std::optional<std::string> old_json;
    std::error_code error;
    {
        RegularFile old_file(json_path);
        const auto cannot_keep = [&](int reason) {
            return session.bad_file("zeledit-cli: " + json_path + ": cannot be read to keep it safe: " +
                                    std::strerror(reason));
        };
        if (old_file.refusal() == RegularFile::Refusal::cannot_open)
            return cannot_keep(old_file.error());
        if (old_file.is_open()) {
            std::ostringstream bytes;
            bytes << old_file.stream().rdbuf();
            if (!old_file.stream() || !bytes)
                return cannot_keep(errno);
            old_json = bytes.str();
        }
    }
    const std::string image_name = std::filesystem::path(*o.sheet).filename().string();
    if (auto failure = write_file(json_path, sheet_json(sheet.layout, image_name)))
        return session.bad_file(*failure + "; no sheet was written");
    if (auto failure = write_file(*o.sheet, bytes_of(png))) {
        if (old_json)
            save_file_safely(json_path, *old_json);
        else
            std::filesystem::remove(json_path, error);
        return session.bad_file(*failure + "; " + json_path + " was left as it was");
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
    Look look;
    if (auto error = make_look(o, look))
        return session.bad_file(*error);
    look.house_colour = o.house_colour;
    const RunPictures run = run_pictures(scene, o, look);

    if (!o.all_frames && !o.sheet)
        return write_one_picture(run, o, session);
    // Status 1, not 0: a script that asked for sprites and got none must notice.
    if (const char* nothing = nothing_to_draw(scene.animation))
        return session.bad_file("zeledit-cli: " + o.file + ": " + nothing +
                                (o.sheet ? "; no sheet was written" : "; no frames were written"));
    if (o.sheet)
        return write_sheet(run, o, session);
    if (auto refused = check_frame_limit(scene.animation, o, session))
        return *refused;
    return write_all_frames(run, o, session);
}

} // namespace

const CommandLine<RenderRequest> render_line{
    .listing =
        {"render", "FILE.hva [--vxl VXL] [options] --output OUT.png", "draw one view of a frame into a PNG picture"},
    .help = render_usage,
    .options = with_options_of<RenderRequest>(
        view_options(),
        with_options_of<RenderRequest>(look_options(), {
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
            value("facings", &RenderRequest::facings, facing_count, "8, 16 or 32"),
            flag("crop", &RenderRequest::crop),
            value("sheet", &RenderRequest::sheet, non_empty("option --sheet needs a name")),
        })),
    .positionals = {positional("FILE.hva", &RenderRequest::file)},
    .wrong_count = one_file("no .hva file given"),
    .work = render,
};

const Command render_command = command_of<render_line>();

} // namespace cli
