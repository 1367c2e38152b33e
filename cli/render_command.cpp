// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "cli/commands.h"
#include "cli/input_files.h"
#include "cli/look_options.h"
#include "cli/undrawable_warnings.h"
#include "cli/unit_options.h"
#include "cli/view_options.h"
#include "model/palette.h"
#include "model/safe_save.h"
#include "model/system_reason.h"
#include "render/cameo_file.h"
#include "render/cameo_picture.h"
#include "render/lighting.h"
#include "render/shadow_picture.h"
#include "render/sprite_files.h"
#include "render/unit_drawing.h"
#include "render/view_picture.h"
#include "resources/house_colours.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <ostream>

namespace cli {
namespace {

// The usage lines of --help (see CommandLine::usage).
constexpr std::string_view render_usage =
    "FILE.hva [{vxl}] [{frame}] [{view}] [{turn}] [{zoom}]\n"
    "                          [{grid}] [{focused}] [{house-colour}] [{select}] [{hide}]\n"
    "                          [{browser}] [look options] [{crop}] [{indexed}] [unit options]\n"
    "                          {output}\n"
    "       zeledit-cli render FILE.hva [same options but --frame and --output] [{facings}]\n"
    "                          {all-frames} {output-dir} [{max-frames}] [{strict}]\n"
    "       zeledit-cli render FILE.hva [same options but --output] [{facings}] {sheet}\n"
    "                          [{max-frames}] [{strict}]\n"
    "       zeledit-cli render FILE.hva [same options but --frame and --output] [{facings}]\n"
    "                          {shp} [{shadow}] [{max-frames}] [{strict}]\n"
    "       zeledit-cli render FILE.hva [{vxl}] [{frame}] [{turn}] [{house-colour}]\n"
    "                          [{hide}] [look options but --size] [{indexed}] [unit options]\n"
    "                          {cameo} [{cameo-size}]\n"
    "  look options: [{palette}] [{light}] [{ambient}] [{diffuse}] [{light-dir}]\n"
    "                [{light-preset}] [{vpl}] [{normal-colours}] [{transparent}] [{size}]\n"
    "  unit options: {unit} [{art}] [{turret-offset}] [{turret-turn}]";

static_assert(resources::house_colours.size() == house_colour_table.size(), "a name for every house colour");

// The words of --house-colour; a word's place is its colour's index in the house-colour table.
std::vector<std::string> house_colour_words()
{
    std::vector<std::string> words;
    for (const resources::HouseColourName& colour : resources::house_colours)
        words.emplace_back(colour.word);
    return words;
}

// The text of --help under the usage lines.
const std::string render_help =
    "  Writes the 512 by 512 picture of a view (or with --browser the 256 by 256 picture of the\n"
    "  animation browser) as an RGB PNG; --all-frames writes DIR/frame-0000.png, ... for every frame.\n"
    "  --all-frames writes at most 100000 frames unless --max-frames N sets another limit; an\n"
    "  animation with more frames is refused and nothing is written. An animation without sections\n"
    "  has nothing to draw and is refused too (status 1). A section whose transform, scale or bounds\n"
    "  are not finite, or whose transform is all zero, is left out with a warning; a run that can draw\n"
    "  nothing else is refused (status 1). The first picture that cannot be written stops the\n"
    "  command (status 1); no picture is ever left half written.\n"
    "  V: current (default), xy, xz, yz, top, bottom, front, back, left, right, game (the games' camera).\n"
    "  T: clockwise, anticlockwise, up, down, left, right; 15 degrees each, in order after V.\n"
    "  Z: 1 to 8 (default 4). C: " +
    joined(house_colour_words(), ", ", ", ") +
    ".\n"
    "  --select and --hide take section indices; --zoom, --grid, --focused, --select and --hide\n"
    "  do not apply to --browser.\n"
    "  --palette FILE draws in the colours of a palette file (.pal of 768 bytes, JASC-PAL or GIMP .gpl)\n"
    "  instead of the model's; the highlight of selected sections and the house colours derive from\n"
    "  it. --palette preview takes the program's preview palette (name a file 'preview' as ./preview).\n"
    "  --light lights the model by its normals: each colour times A + D x (how much a voxel faces the\n"
    "  light). --ambient A (default 0.4), --diffuse D (default 0.6), each 0 to 4, and --light-dir\n"
    "  X,Y,Z (towards the light: x right, y up, z towards the viewer; default -1,1,1) each turn the\n"
    "  light on by themselves. --light-preset ts|ra2 takes the light direction of Tiberian Sun's or\n"
    "  Red Alert 2's voxels instead and turns the light on too. --vpl FILE lights the voxels through a\n"
    "  voxel lighting file (voxels.vpl) as the games do: the normal against the light picks one of 32\n"
    "  brightness sections (16 with --light-preset ts), whose table gives the palette index drawn; a\n"
    "  section the file lacks leaves the voxel undrawn, and house colours go on the file's remap range.\n"
    "  --normal-colours draws each voxel in the colour of its normal instead, unlit: x, y and z of the\n"
    "  section's own axes to red, green and blue, each from -1..1 to 0..255 (mid grey for an index\n"
    "  beyond its table), so a wrong normal stands out; no light option goes with it.\n"
    "  --transparent writes RGBA with a background of alpha 0. --size W,H\n"
    "  draws on a canvas of W by H pixels (1 to 16384 each) with the model's origin at its centre.\n"
    "  A run of pictures (--all-frames, --sheet) without --size draws on a canvas grown from the\n"
    "  usual size until every frame and facing fits whole (up to 16384 a side), the same for all\n"
    "  of them; with a --size that cuts some, a warning names them, and --strict refuses the run\n"
    "  (status 1, nothing written).\n"
    "  --indexed writes 8-bit palette PNGs instead: each pixel is the palette index the game draws\n"
    "  (the voxel's colour, or with --vpl the index the file's table gives), the palette in use\n"
    "  (house colour applied) is the file's palette, and the background is index 0, transparent with\n"
    "  --transparent. It does not go with --grid, --focused, --select or, without --vpl, with\n"
    "  --light, --ambient, --diffuse, --light-dir or --light-preset: they draw colours that are no\n"
    "  palette index.\n"
    "  --crop trims every picture of a run to the one rectangle that holds all they draw, so sprites\n"
    "  stay aligned; it does not go with --grid, and a run that draws nothing is refused (status 1).\n"
    "  --facings N (8, 16 or 32; needs --view game) draws each frame N times, facing k turned by\n"
    "  k x 360/N degrees clockwise seen from above; with --all-frames the pictures are named\n"
    "  frame-0000-facing-00.png, ...; a single --output takes no --facings.\n"
    "  --sheet OUT.png packs every frame (or only --frame N) in every facing into one picture, one\n"
    "  row per frame and one column per facing, and writes OUT.json beside it: cell_width,\n"
    "  cell_height, columns, rows, origin_x and origin_y (the model's origin in a cell) and cells,\n"
    "  each with x, y, frame and facing, and image, the picture's file name (bytes of it that are not\n"
    "  UTF-8 replaced by U+FFFD). A sheet of more than 268435456 pixels is refused. The JSON is\n"
    "  written first; if the picture then cannot be written, the JSON is put back as it was.\n"
    "  --shp OUT.shp writes every picture of the run (every frame in every facing, in the order of a\n"
    "  sheet's cells) as the frames of one SHP sprite of the palette indices --indexed writes, on the\n"
    "  run's canvas (with --crop the common rectangle), each frame cut to what it draws and stored\n"
    "  compressed where that is smaller. It takes the refusals of --indexed and no --frame.\n"
    "  --shadow (only with --shp) appends a shadow frame for every picture, picture i's being frame\n"
    "  i + N/2 of the N frames: the voxels of every section shown, moved along the light (of\n"
    "  --light-preset or --light-dir with --vpl, else the default) onto the ground, the plane z = 0\n"
    "  under the model, and drawn through the same view as index 1 on index 0. The canvas grows to\n"
    "  hold the shadows too, and --crop keeps them in the common rectangle. A light less than 1 degree\n"
    "  above the ground in the view drawn casts none and is refused.\n"
    "  --cameo OUT.png|OUT.shp writes the build icon (cameo) the games show in their sidebar: frame\n"
    "  --frame N (default 0) in the games' camera, at the largest zoom at which all it draws fits the\n"
    "  game's cameo size, centred. OUT.png is a PNG of exactly that size (true colour, or palette\n"
    "  indices with --indexed), OUT.shp a one-frame SHP of the indices --indexed writes.\n"
    "  --cameo-size ts (64 by 48) or ra2 (60 by 48) picks the game; without it --light-preset picks\n"
    "  it, else ts. As the games' cameos are opaque, the background is the darkest colour of the\n"
    "  palette in use but index 0; with --transparent it is index 0 (alpha 0 in a true-colour PNG). A\n"
    "  model too large even at zoom 1/4 is cut, with a warning. --cameo takes no --output,\n"
    "  --all-frames, --sheet, --shp, --zoom, --size, --crop, --facings, --browser, --grid, --focused,\n"
    "  --select or --view but game; OUT.shp also takes the refusals of --indexed.\n"
    "  --unit draws the body FILE.hva with its turret FILEtur.hva/.vxl and barrel FILEbarl.hva/.vxl\n"
    "  found beside it (names in any case), in every picture of any of the options above; each part\n"
    "  runs through its own frames, and a run has as many as the part with the most. The turret and\n"
    "  barrel are moved by the image's TurretOffset=F[,L[,H]] (leptons: forward, right, up) of\n"
    "  --art FILE, or else of the artmd.ini or art.ini beside FILE.hva or up to three folders above\n"
    "  it (the nearest; artmd.ini first), the image being FILE.hva's name without its ending.\n"
    "  --turret-offset F[,L[,H]] gives the offset instead; --turret-turn DEGREES turns turret and\n"
    "  barrel clockwise seen from above, relative to the body (-360 to 360; 11.25 is one of the\n"
    "  games' 32 steps). A body without companions is drawn as without --unit.\n";

// The numbers of facings the games draw units in.
const std::vector<std::string> facing_counts{"8", "16", "32"};

struct RenderRequest : ViewOptions, LookOptions, UnitOptions {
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
    bool indexed = false;
    std::optional<std::string> sheet;
    std::optional<std::string> shp;
    bool shadow = false;
    std::optional<std::string> cameo;
    std::optional<CameoGame> cameo_game;
    bool strict = false;
    std::optional<TurretOffset> turret_offset;
    std::optional<double> turret_turn;
};

// The most frames --all-frames writes unless --max-frames allows more: beyond it an animation
// is more likely a damaged count than a sprite sheet.
constexpr std::uint32_t default_max_frames = 100'000;

Reason house_colour_named(const std::string& word, int& colour)
{
    const std::vector<std::string> words = house_colour_words();
    const auto named = std::find(words.begin(), words.end(), word);
    if (named == words.end())
        return "--house-colour must be " + either(words) + ", not '" + word + "'";
    colour = static_cast<int>(named - words.begin());
    return std::nullopt;
}

Reason facing_count(const std::string& word, int& count)
{
    if (std::find(facing_counts.begin(), facing_counts.end(), word) == facing_counts.end())
        return "--facings must be " + either(facing_counts) + ", not '" + word + "'";
    count = std::stoi(word);
    return std::nullopt;
}

Reason turret_offset_named(const std::string& word, TurretOffset& offset)
{
    auto parsed = parse_turret_offset(word);
    if (auto* reason = std::get_if<std::string>(&parsed))
        return "--turret-offset takes one to three whole numbers F,L,H in leptons, not '" + word + "': " + *reason;
    offset = std::get<TurretOffset>(parsed);
    return std::nullopt;
}

// The most a turret is turned either way: a whole turn.
constexpr double most_turret_turn = 360.0;

Reason turret_turn_named(const std::string& word, double& degrees)
{
    double value = 0;
    const char* const end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    if (word.empty() || error != std::errc() || stop != end || !std::isfinite(value) ||
        std::abs(value) > most_turret_turn)
        return "--turret-turn must be a number of degrees from -360 to 360, not '" + word + "'";
    degrees = value;
    return std::nullopt;
}

// The JSON file of a sheet has the sheet's name with the ending .json, so the sheet cannot.
Reason sheet_named_json(const RenderRequest& o)
{
    if (sheet_json_path(*o.sheet) == *o.sheet)
        return "--sheet needs a picture name whose ending is not .json, not '" + *o.sheet + "'";
    return std::nullopt;
}

// The colours of the normals are drawn as they are, so a light would change nothing.
std::string unlit_normal_colours(const std::string& option)
{
    return "--normal-colours draws the normals' own colours unlit, so " + option + " does not apply";
}

// Light by the formula scales colours into ones no palette holds; the games light through tables.
std::string formula_light_unindexed(const std::string& writer, const std::string& option)
{
    return writer + " writes palette indices, and " + option +
           " without --vpl lights colours that are no palette index; give --vpl FILE to light as the games do";
}

// Facings turn the model as the games turn a unit, which only their camera shows.
Reason facings_without_game_view(const RenderRequest& o)
{
    if (o.direction != ViewDirection::game)
        return std::string("--facings turns the model as the games do, so it needs --view game");
    return std::nullopt;
}

// The file --cameo writes, told by the name's ending in any case; nothing for another ending.
std::optional<CameoFormat> cameo_format(const std::string& name)
{
    std::string ending = std::filesystem::path(name).extension().string();
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ending == ".png")
        return CameoFormat::png;
    if (ending == ".shp")
        return CameoFormat::shp;
    return std::nullopt;
}

Reason cameo_named_png_or_shp(const RenderRequest& o)
{
    if (!cameo_format(*o.cameo))
        return "--cameo writes a PNG picture or an SHP sprite, so its name must end in .png or .shp, not '" +
               *o.cameo + "'";
    return std::nullopt;
}

Reason cameo_game_named(const std::string& word, CameoGame& game)
{
    if (word == "ts")
        game = CameoGame::tiberian_sun;
    else if (word == "ra2")
        game = CameoGame::red_alert_2;
    else
        return "--cameo-size takes ts (Tiberian Sun, 64 by 48) or ra2 (Red Alert 2, 60 by 48), not '" + word + "'";
    return std::nullopt;
}

// The game whose cameo size --cameo draws: --cameo-size, else the game of --light-preset.
CameoGame cameo_game(const RenderRequest& o)
{
    if (o.cameo_game)
        return *o.cameo_game;
    return o.light_preset == LightPreset::red_alert_2 ? CameoGame::red_alert_2 : CameoGame::tiberian_sun;
}

Reason cameo_in_game_view(const RenderRequest& o)
{
    if (o.direction != ViewDirection::game)
        return std::string("--cameo draws the games' camera, so --view does not apply (or give --view game)");
    return std::nullopt;
}

// An SHP cameo holds palette indices, which light by the formula does not draw (see formula_light_unindexed).
auto cameo_shp_lit_by(std::string option)
{
    return [option](const RenderRequest& o) -> Reason {
        if (cameo_format(*o.cameo) == CameoFormat::shp)
            return formula_light_unindexed("--cameo OUT.shp", option);
        return std::nullopt;
    };
}

// What is drawn: one model, or with --unit the parts of a unit.
struct Scene {
    VoxelAnimation animation;
    VoxelModel model;
    std::vector<std::uint8_t> selected;
    std::vector<std::uint8_t> hidden;
    std::optional<Unit> unit;
};

RunPictures run_pictures(const Scene& scene, const RenderRequest& o, const Look& look)
{
    ViewOptions view = o;
    if (o.cameo)
        view.direction = ViewDirection::game; // a cameo is drawn as the games draw their units
    std::vector<Matrix34> facings;
    for (int k = 0; k < o.facings.value_or(1); ++k)
        facings.push_back(view.orientation(k, o.facings.value_or(1)));
    return {scene.unit ? unit_parts(*scene.unit, 0)
                       : single_part(scene.model, scene.animation, scene.selected, scene.hidden),
            o.browser, {Matrix34::identity(), o.zoom.value_or(4), o.grid, o.focused}, facings, look, std::nullopt};
}

// Nothing when the animations have pictures to draw, otherwise why not.
const char* nothing_to_draw(const RunPictures& run)
{
    const bool sections = std::any_of(run.parts.begin(), run.parts.end(),
                                      [](const DrawnPart& part) { return part.animation.section_count != 0; });
    return !sections ? "has no sections, so there is nothing to draw"
           : run.frame_count() == 0 ? "has no frames"
                                    : nullptr;
}

// Refuses an animation with more frames than the command may draw; nothing when it may.
std::optional<int> check_frame_limit(const RunPictures& run, const RenderRequest& o, const Session& session)
{
    const std::uint32_t frames = run.frame_count();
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

std::string write_failure(const std::string& path, int error)
{
    return "zeledit-cli: " + path + ": cannot be written: " + system_reason(error);
}

// Fits the picture of --frame into the game's cameo size and writes it; warns when even the
// smallest zoom cuts the model.
int write_cameo(RunPictures run, const RenderRequest& o, const Session& session)
{
    const std::uint32_t frame = o.frame.value_or(0);
    const CanvasSize size = cameo_size(cameo_game(o));
    const std::string cameo_name = std::to_string(size.width) + " by " + std::to_string(size.height) + " cameo";
    const FittedCameo cameo = fit_cameo(std::move(run), frame, size);
    switch (cameo.result) {
    case FittedCameo::Result::fitted:
        break;
    case FittedCameo::Result::nothing_drawn:
        return session.bad_file("zeledit-cli: " + o.file + ": frame " + std::to_string(frame) +
                                " draws nothing, so there is no " + cameo_name + "; no cameo was written");
    case FittedCameo::Result::cut:
        session.err() << "zeledit-cli: warning: " << o.file << ": frame " << frame << " does not fit the "
                      << cameo_name << " even at zoom 1/4, so its edges are cut\n";
        break;
    }
    const SaveResult saved = save_file_safely(*o.cameo, cameo_file_bytes(cameo.run, frame, *cameo_format(*o.cameo)));
    if (!saved.ok())
        return session.bad_file(write_failure(*o.cameo, saved.error));
    return exit_ok;
}

int write_one_picture(const RunPictures& run, const RenderRequest& o, const Session& session)
{
    const PictureOutcome written = write_picture(run, o.frame.value_or(0), o.crop, *o.output);
    switch (written.result) {
    case PictureOutcome::Result::written:
        return exit_ok;
    case PictureOutcome::Result::nothing_drawn:
        return session.bad_file(nothing_cropped(o, "no picture was written"));
    case PictureOutcome::Result::write_failed:
        break;
    }
    return session.bad_file(write_failure(*o.output, written.error));
}

// The pictures a sprite run draws: every frame, or a sheet's one --frame.
std::vector<std::uint32_t> run_frames(const RunPictures& run, const RenderRequest& o)
{
    if (o.sheet && o.frame)
        return {*o.frame};
    std::vector<std::uint32_t> frames(run.frame_count());
    for (std::uint32_t f = 0; f < frames.size(); ++f)
        frames[f] = f;
    return frames;
}

// The pictures a canvas cuts, named: "frame 0 facing 3, frame 1 facing 3, ..." (at most a few dozen).
std::string named_pictures(const std::vector<RunPicture>& cut, bool facings)
{
    constexpr std::size_t most_named = 32;
    std::string names;
    for (std::size_t i = 0; i < std::min(cut.size(), most_named); ++i) {
        names += (i == 0 ? "frame " : ", frame ") + std::to_string(cut[i].frame);
        if (facings)
            names += " facing " + std::to_string(cut[i].facing);
    }
    if (cut.size() > most_named)
        names += " and " + std::to_string(cut.size() - most_named) + " more";
    return names;
}

// Gives the run a canvas that holds every picture; with a --size that cuts some, warns which,
// or with --strict refuses (status 1, nothing written). Nothing when the run may go on.
std::optional<int> fit_run_canvas(RunPictures& run, std::span<const std::uint32_t> frames, const RenderRequest& o,
                                  const Session& session)
{
    const RunCanvas canvas = o.shadow ? fit_canvas_with_shadows(run, frames) : fit_canvas(run, frames);
    run.look.canvas = canvas.size;
    if (canvas.cut.empty())
        return std::nullopt;
    const std::size_t pictures = frames.size() * run.facings.size();
    const std::string size = std::to_string(canvas.size.width) + "," + std::to_string(canvas.size.height);
    const std::string what = std::to_string(canvas.cut.size()) + " of " + std::to_string(pictures) +
                             (o.shadow ? " pictures or their shadows" : " pictures") +
                             " lose pixels at the edges of the " + size + " canvas (" +
                             named_pictures(canvas.cut, o.facings.has_value()) + ")";
    if (o.strict)
        return session.bad_file("zeledit-cli: " + o.file + ": " + what + "; --strict writes none of them");
    session.err() << "zeledit-cli: warning: " << o.file << ": " << what << "\n";
    return std::nullopt;
}

// Writes one picture per frame and facing into --output-dir; stops at the first picture that
// cannot be written.
int write_all_frames(const RunPictures& run, std::span<const std::uint32_t> frames, const RenderRequest& o,
                     const Session& session)
{
    const FramesOutcome written = write_frame_pictures(run, frames, o.crop, *o.output_dir, o.facings.has_value());
    switch (written.result) {
    case FramesOutcome::Result::written:
    case FramesOutcome::Result::cancelled:
        return exit_ok;
    case FramesOutcome::Result::nothing_drawn:
        return session.bad_file(nothing_cropped(o, "no frames were written"));
    case FramesOutcome::Result::folder_failed:
        return session.bad_file("zeledit-cli: " + written.path + ": cannot be created: " +
                                system_reason(written.error));
    case FramesOutcome::Result::write_failed:
        break;
    }
    return session.bad_file(write_failure(written.path, written.error) + "; stopped after " +
                            std::to_string(written.written) + " of " + std::to_string(written.total) +
                            (o.facings ? " pictures" : " frames"));
}

// What became of the sheet's JSON when its picture could not be written.
std::string json_fate(const SheetFilesOutcome& sheet, const std::string& json_path)
{
    using Fate = SheetFilesOutcome::JsonFate;
    switch (sheet.json_fate) {
    case Fate::put_back:
        return json_path + " was put back as it was";
    case Fate::removed:
        return "the new " + json_path + " was removed";
    case Fate::not_put_back:
        return "the new " + json_path + " stays, as the old one could not be put back (" +
               system_reason(sheet.json_error) + "); the old one is kept as " + sheet.kept_json;
    case Fate::not_removed:
        break;
    }
    return "the new " + json_path + " could not be removed: " + system_reason(sheet.json_error);
}

// The line that refuses a run of which a file to be written is one of its inputs, checked
// before anything is written; nothing when it writes none of them.
std::optional<std::string> input_among_targets(const RenderRequest& o, const RunPictures& run,
                                               const InputFiles& inputs)
{
    const std::uint32_t frames = run.frame_count();
    if (o.sheet) {
        if (auto refused = input_as_target(*o.sheet, inputs))
            return refused;
        return input_as_target(sheet_json_path(*o.sheet), inputs);
    }
    if (o.shp)
        return input_as_target(*o.shp, inputs);
    if (o.cameo)
        return input_as_target(*o.cameo, inputs);
    if (!o.all_frames)
        return input_as_target(*o.output, inputs);
    if (nothing_to_draw(run) || frames > o.max_frames.value_or(default_max_frames))
        return std::nullopt; // refused before anything is written
    for (std::uint32_t frame = 0; frame < frames; ++frame)
        for (std::size_t facing = 0; facing < std::size_t(o.facings.value_or(1)); ++facing)
            if (auto refused = input_as_target(
                    (std::filesystem::path(*o.output_dir) /
                     picture_file_name(frame, o.facings ? std::optional(facing) : std::nullopt))
                        .string(),
                    inputs))
                return refused;
    return std::nullopt;
}

// Writes the JSON, then the picture; when the picture fails, the JSON goes back to what it was,
// so the two never disagree.
int write_sheet(const RunPictures& run, std::vector<std::uint32_t> frames, const RenderRequest& o,
                const Session& session)
{
    const std::string json_path = sheet_json_path(*o.sheet);
    const SheetFilesOutcome sheet = write_sheet_files(run, std::move(frames), o.crop, *o.sheet);
    using Result = SheetFilesOutcome::Result;
    switch (sheet.result) {
    case Result::written:
    case Result::cancelled:
        return exit_ok;
    case Result::nothing_drawn:
        return session.bad_file(nothing_cropped(o, "no sheet was written"));
    case Result::too_large:
        return session.usage_error("the sheet would have " + std::to_string(sheet.layout.pixel_count()) +
                                   " pixels, more than " + std::to_string(max_sheet_pixels) + "; " +
                                   (o.crop ? "give a smaller --size or one --frame"
                                           : "give --crop, a smaller --size or one --frame"));
    case Result::json_not_kept:
        return session.bad_file("zeledit-cli: " + json_path + ": cannot be kept safe: " + system_reason(sheet.error) +
                                "; no sheet was written");
    case Result::json_failed:
        return session.bad_file(write_failure(json_path, sheet.error) + "; no sheet was written");
    case Result::picture_failed:
        break;
    }
    return session.bad_file(write_failure(*o.sheet, sheet.error) + "; " + json_fate(sheet, json_path));
}

// Why --shadow refuses a light that is (almost) level with the ground, or under it.
constexpr const char* no_shadow_falls =
    "--shadow: the light stands less than 1 degree above the ground in the view drawn, so it casts no "
    "shadow there; choose another --view or light; no SHP was written";

int write_shp(const RunPictures& run, std::span<const std::uint32_t> frames, const RenderRequest& o,
              const Session& session)
{
    const ShpFileOutcome written =
        write_shp_file(run, frames, o.crop, *o.shp, o.shadow ? ShpShadows::appended : ShpShadows::none);
    switch (written.result) {
    case ShpFileOutcome::Result::written:
    case ShpFileOutcome::Result::cancelled:
        return exit_ok;
    case ShpFileOutcome::Result::nothing_drawn:
        return session.bad_file(nothing_cropped(o, "no SHP was written"));
    case ShpFileOutcome::Result::no_shadow:
        return session.usage_error(no_shadow_falls);
    case ShpFileOutcome::Result::write_failed:
        break;
    }
    return session.bad_file(write_failure(*o.shp, written.error));
}

// What a refused run did not write.
const char* nothing_written(const RenderRequest& o)
{
    return o.sheet        ? "no sheet was written"
           : o.shp        ? "no SHP was written"
           : o.all_frames ? "no frames were written"
           : o.cameo      ? "no cameo was written"
                          : "no picture was written";
}

// Warns of the sections the frames leave out for a flaw, and refuses a run that can draw nothing
// else (status 1, nothing written). Nothing when the run may go on.
std::optional<int> warn_of_undrawable(const Scene& scene, std::span<const std::uint32_t> frames, const RenderRequest& o,
                                      const Session& session)
{
    if (warn_of_undrawable_sections(session.err(), o.file, scene.model, scene.animation, frames, scene.hidden) !=
        Drawable::nothing)
        return std::nullopt;
    return session.bad_file("zeledit-cli: " + o.file + ": none of the sections shown can be drawn; " +
                            nothing_written(o));
}

// Reads the unit of --unit and places its turret; nothing when it may be drawn.
std::optional<int> load_unit_scene(Scene& scene, const RenderRequest& o, const Session& session,
                                   InputFiles& inputs)
{
    Unit unit;
    if (auto error = load_unit(o.file, unit, &inputs))
        return session.bad_file(*error);
    for (const PartFiles& part : unit.incomplete)
        session.err() << "zeledit-cli: warning: " << part.animation_path.value_or(*part.model_path) << " has no "
                      << (part.animation_path ? ".vxl" : ".hva") << " beside it, so the " << role_name(part.role)
                      << " is left out\n";
    // An --art named is read even for a lone body, so that a wrong name shows.
    if (unit.parts.size() > 1 || o.art) {
        auto chosen = choose_offset(o, o.file, o.turret_offset, &inputs);
        if (auto* error = std::get_if<std::string>(&chosen))
            return session.bad_file(*error);
        for (const std::string& warning : std::get<ChosenOffset>(chosen).warnings)
            session.err() << warning << "\n";
        unit.turret = {std::get<ChosenOffset>(chosen).offset, o.turret_turn.value_or(0.0)};
    }
    scene.unit = std::move(unit);
    return std::nullopt;
}

int render(const RenderRequest& o, const Session& session)
{
    Scene scene;
    InputFiles inputs;
    if (o.unit) {
        if (auto refused = load_unit_scene(scene, o, session, inputs))
            return *refused;
    } else if (auto error = load_pair(o.file, o.voxel_path, scene.animation, scene.model, nullptr, &inputs)) {
        return session.bad_file(*error);
    }
    const std::size_t sections = scene.model.sections.size();
    for (const auto& [option, indices] : {std::pair{"--select", &o.selected}, std::pair{"--hide", &o.hidden}})
        if (*indices)
            if (auto reason = check_section_indices(option, **indices, sections))
                return session.usage_error(*reason);
    scene.selected = section_flags(o.selected, sections);
    scene.hidden = section_flags(o.hidden, sections);
    Look look;
    if (auto error = make_look(o, look, &inputs))
        return session.bad_file(*error);
    look.house_colour = o.house_colour;
    RunPictures run = run_pictures(scene, o, look);
    if (o.indexed || o.shp || (o.cameo && cameo_format(*o.cameo) == CameoFormat::shp))
        run = indexed_run(std::move(run));
    if (auto refused = input_among_targets(o, run, inputs))
        return session.bad_file(*refused);
    if (o.shadow && !shadows_fall(run))
        return session.usage_error(no_shadow_falls);

    if (!o.all_frames && !o.sheet && !o.shp) {
        const std::uint32_t frame = o.frame.value_or(0);
        if (auto refused = warn_of_undrawable(scene, {&frame, 1}, o, session))
            return *refused;
        return o.cameo ? write_cameo(std::move(run), o, session) : write_one_picture(run, o, session);
    }
    // Status 1, not 0: a script that asked for sprites and got none must notice.
    if (const char* nothing = nothing_to_draw(run))
        return session.bad_file("zeledit-cli: " + o.file + ": " + nothing + "; " + nothing_written(o));
    if (!(o.sheet && o.frame))
        if (auto refused = check_frame_limit(run, o, session))
            return *refused;
    std::vector<std::uint32_t> frames = run_frames(run, o);
    if (auto refused = warn_of_undrawable(scene, frames, o, session))
        return *refused;
    if (auto refused = fit_run_canvas(run, frames, o, session))
        return *refused;
    if (o.sheet)
        return write_sheet(run, std::move(frames), o, session);
    if (o.shp)
        return write_shp(run, frames, o, session);
    return write_all_frames(run, frames, o, session);
}

} // namespace

const CommandLine<RenderRequest> render_line{
    .listing = {"render", "FILE.hva [{vxl}] [options] {output}", "draw one view of a frame into a PNG picture"},
    .usage = render_usage,
    .help = render_help,
    .options = with_options_of<RenderRequest>(
        view_options(),
        with_options_of<RenderRequest>(look_options(), with_options_of<RenderRequest>(unit_options(), {
            value("zoom", "Z", &RenderRequest::zoom, whole_number(1, 8, "--zoom must be a number from 1 to 8"))
                .offering(numbers(1, 8)),
            flag("grid", &RenderRequest::grid),
            flag("focused", &RenderRequest::focused),
            value("house-colour", "C", &RenderRequest::house_colour, house_colour_named)
                .offering(one_of(house_colour_words())),
            value("select", "I,I,...", &RenderRequest::selected, section_indices("--select")),
            flag("browser", &RenderRequest::browser),
            value("output", "OUT.png", &RenderRequest::output, non_empty("option --output needs a name"))
                .offering(files("png")),
            flag("all-frames", &RenderRequest::all_frames),
            value("output-dir", "DIR", &RenderRequest::output_dir, non_empty("option --output-dir needs a name"))
                .offering(folders()),
            value("max-frames", "N", &RenderRequest::max_frames,
                  whole_number<std::uint32_t>(1, UINT32_MAX, "--max-frames must be a number from 1 to 4294967295")),
            value("facings", "N", &RenderRequest::facings, facing_count, either(facing_counts))
                .offering(one_of(facing_counts)),
            flag("crop", &RenderRequest::crop),
            flag("indexed", &RenderRequest::indexed),
            value("sheet", "OUT.png", &RenderRequest::sheet, non_empty("option --sheet needs a name"))
                .offering(files("png")),
            value("shp", "OUT.shp", &RenderRequest::shp, non_empty("option --shp needs a name"))
                .offering(files("shp")),
            flag("shadow", &RenderRequest::shadow),
            flag("strict", &RenderRequest::strict),
            value("cameo", "OUT.png|OUT.shp", &RenderRequest::cameo, non_empty("option --cameo needs a name"))
                .offering(files("png|shp")),
            value("cameo-size", "ts|ra2", &RenderRequest::cameo_game, cameo_game_named)
                .offering(one_of({"ts", "ra2"})),
            value("turret-offset", "F[,L[,H]]", &RenderRequest::turret_offset, turret_offset_named),
            value("turret-turn", "DEGREES", &RenderRequest::turret_turn, turret_turn_named),
        }))),
    .positionals = {positional("FILE.hva", &RenderRequest::file).offering(files("hva"))},
    // In the order the checks run: the first that applies is reported.
    .conflicts = {
        // --shp
        {{"shp", "output"}, {}, because("--shp writes OUT.shp, not --output")},
        {{"shp", "sheet"}, {}, because("--shp and --sheet each write every picture of the run; give one of them")},
        {{"shp", "all-frames"}, {}, because("--shp writes every frame already, so --all-frames does not apply")},
        {{"shp", "output-dir"}, {}, because("--output-dir goes with --all-frames")},
        {{"shp", "frame"}, {}, because("--shp writes every frame, so --frame does not apply")},
        {{"shadow"}, {"shp"}, because("--shadow adds shadow frames to the sprite of --shp OUT.shp, so it needs --shp")},
        // --sheet
        {{"sheet", "output"}, {}, because("--sheet writes OUT.png and OUT.json, not --output")},
        {{"sheet", "all-frames"}, {}, because("--sheet draws every frame already, so --all-frames does not apply")},
        {{"sheet", "output-dir"}, {}, because("--output-dir goes with --all-frames")},
        {{"sheet"}, {}, sheet_named_json},
        {{"sheet", "max-frames", "frame"}, {}, because("--max-frames does not apply to the one --frame of a sheet")},
        // --all-frames
        {{"all-frames"}, {"sheet", "output-dir"}, because("--all-frames needs --output-dir DIR")},
        {{"all-frames", "output"}, {"sheet"}, because("--all-frames writes into --output-dir, not --output")},
        {{"all-frames", "frame"}, {"sheet"}, because("--all-frames draws every frame, so --frame does not apply")},
        // --cameo: one picture of one frame in the games' camera, of the game's cameo size
        {{"cameo"}, {}, cameo_named_png_or_shp},
        {{"cameo-size"}, {"cameo"}, because("--cameo-size picks the size of --cameo")},
        {{"cameo", "output"}, {}, because("--cameo writes OUT.png or OUT.shp, not --output")},
        {{"cameo", "all-frames"}, {}, because("--cameo draws one frame, so --all-frames does not apply")},
        {{"cameo", "sheet"}, {}, because("--cameo and --sheet each write a file of their own; give one of them")},
        {{"cameo", "shp"}, {}, because("--shp writes every picture of a run; for a one-frame SHP cameo give --cameo OUT.shp alone")},
        {{"cameo", "zoom"}, {}, because("--cameo picks the zoom that fits the model into the cameo, so --zoom does not apply")},
        {{"cameo", "size"}, {}, because("a cameo has the game's size, so --size does not apply; --cameo-size ts|ra2 picks the game")},
        {{"cameo", "crop"}, {}, because("a cameo has the game's size, so --crop does not apply")},
        {{"cameo", "facings"}, {}, because("--cameo draws facing 0 alone, so --facings does not apply")},
        {{"cameo", "browser"}, {}, because("--cameo draws the games' camera, so --browser does not apply")},
        {{"cameo", "view"}, {}, cameo_in_game_view},
        {{"cameo", "grid"}, {}, because("--cameo draws the model as the game shows it, so --grid does not apply")},
        {{"cameo", "focused"}, {}, because("--cameo draws the model as the game shows it, so --focused does not apply")},
        {{"cameo", "select"}, {}, because("--cameo draws the model as the game shows it, so --select does not apply")},
        {{"cameo", "light"}, {"vpl"}, cameo_shp_lit_by("--light")},
        {{"cameo", "ambient"}, {"vpl"}, cameo_shp_lit_by("--ambient")},
        {{"cameo", "diffuse"}, {"vpl"}, cameo_shp_lit_by("--diffuse")},
        {{"cameo", "light-dir"}, {"vpl"}, cameo_shp_lit_by("--light-dir")},
        {{"cameo", "light-preset"}, {"vpl"}, cameo_shp_lit_by("--light-preset")},
        // one picture
        {{"output-dir"}, {"sheet", "all-frames", "shp"}, because("--output-dir goes with --all-frames")},
        {{"max-frames"}, {"sheet", "all-frames", "shp"}, because("--max-frames goes with --all-frames, --sheet or --shp")},
        {{"strict"}, {"sheet", "all-frames", "shp"},
         because("--strict checks the pictures of --all-frames, --sheet or --shp, which a single --output is not")},
        {{}, {"sheet", "all-frames", "output", "shp", "cameo"}, because("no --output file given")},
        {{"facings"}, {"sheet", "all-frames", "shp"},
         because("--facings draws several pictures, so it needs --all-frames --output-dir DIR, --sheet OUT.png or --shp OUT.shp")},
        // every run
        {{"facings"}, {}, facings_without_game_view},
        {{"light-preset", "light-dir"}, {}, because("--light-preset sets the light direction, so --light-dir does not go with it")},
        {{"crop", "grid"}, {}, because("--crop trims the pictures to the model, so --grid does not go with it")},
        {{"indexed", "grid"}, {}, because("--indexed writes palette indices, and the grid's colours are none")},
        {{"indexed", "focused"}, {}, because("--indexed writes the background as index 0, so --focused, which colours it, does not apply")},
        {{"indexed", "select"}, {}, because("--indexed writes palette indices, and the highlight's colours are none")},
        {{"indexed", "light"}, {"vpl"}, because(formula_light_unindexed("--indexed", "--light"))},
        {{"indexed", "ambient"}, {"vpl"}, because(formula_light_unindexed("--indexed", "--ambient"))},
        {{"indexed", "diffuse"}, {"vpl"}, because(formula_light_unindexed("--indexed", "--diffuse"))},
        {{"indexed", "light-dir"}, {"vpl"}, because(formula_light_unindexed("--indexed", "--light-dir"))},
        {{"indexed", "light-preset"}, {"vpl"}, because(formula_light_unindexed("--indexed", "--light-preset"))},
        {{"shp", "grid"}, {}, because("--shp writes palette indices, and the grid's colours are none")},
        {{"shp", "focused"}, {}, because("--shp writes the background as index 0, so --focused, which colours it, does not apply")},
        {{"shp", "select"}, {}, because("--shp writes palette indices, and the highlight's colours are none")},
        {{"shp", "light"}, {"vpl"}, because(formula_light_unindexed("--shp", "--light"))},
        {{"shp", "ambient"}, {"vpl"}, because(formula_light_unindexed("--shp", "--ambient"))},
        {{"shp", "diffuse"}, {"vpl"}, because(formula_light_unindexed("--shp", "--diffuse"))},
        {{"shp", "light-dir"}, {"vpl"}, because(formula_light_unindexed("--shp", "--light-dir"))},
        {{"shp", "light-preset"}, {"vpl"}, because(formula_light_unindexed("--shp", "--light-preset"))},
        {{"indexed", "normal-colours"}, {}, because("--indexed writes palette indices, and the colours of normals are none")},
        {{"shp", "normal-colours"}, {}, because("--shp writes palette indices, and the colours of normals are none")},
        {{"normal-colours", "light"}, {}, because(unlit_normal_colours("--light"))},
        {{"normal-colours", "ambient"}, {}, because(unlit_normal_colours("--ambient"))},
        {{"normal-colours", "diffuse"}, {}, because(unlit_normal_colours("--diffuse"))},
        {{"normal-colours", "light-dir"}, {}, because(unlit_normal_colours("--light-dir"))},
        {{"normal-colours", "light-preset"}, {}, because(unlit_normal_colours("--light-preset"))},
        {{"normal-colours", "vpl"}, {}, because(unlit_normal_colours("--vpl"))},
        {{"browser", "zoom"}, {}, because("--zoom does not apply to --browser")},
        {{"browser", "grid"}, {}, because("--grid does not apply to --browser")},
        {{"browser", "focused"}, {}, because("--focused does not apply to --browser")},
        {{"browser", "select"}, {}, because("--select does not apply to --browser")},
        {{"browser", "hide"}, {}, because("--hide does not apply to --browser")},
        // --unit
        {{"art"}, {"unit"}, because("--art gives the turret offset of --unit")},
        {{"turret-offset"}, {"unit"}, because("--turret-offset places the turret of --unit")},
        {{"turret-turn"}, {"unit"}, because("--turret-turn turns the turret of --unit")},
        {{"unit", "vxl"}, {}, because("--unit finds each part's voxel file beside its animation, so --vxl does not apply")},
        {{"unit", "select"}, {}, because("--select names sections of one model, not of a unit's parts")},
        {{"unit", "hide"}, {}, because("--hide names sections of one model, not of a unit's parts")},
    },
    .wrong_count = one_file("no .hva file given"),
    .work = render,
};

const Command render_command = command_of<render_line>();

} // namespace cli
