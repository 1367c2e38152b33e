// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "cli/commands.h"
#include "cli/input_files.h"
#include "cli/look_options.h"
#include "cli/view_options.h"
#include "render/frame_drawing.h"

#include <limits>
#include <ostream>

namespace cli {
namespace {

constexpr std::string_view pick_help =
    "  Prints the index of the front-most visible section with a voxel over the logical point (X, Y)\n"
    "  of the view (origin at the picture's centre, y growing downward), or -1.\n"
    "  V: current (default), xy, xz, yz, top, bottom, front, back, left, right.\n"
    "  T: clockwise, anticlockwise, up, down, left, right; 15 degrees each, in order after V.\n"
    "  --vpl FILE lights the voxels through a voxel lighting file as render does: a voxel whose\n"
    "  brightness section the file lacks is not drawn, so it is not found either (the section behind\n"
    "  it is). --light-preset ts|ra2 takes the light direction and section count of Tiberian Sun or\n"
    "  Red Alert 2 for it; without --vpl it changes nothing, so it needs --vpl.\n"
    "  Negative X and Y are accepted; '--' ends the options.\n";

struct PickRequest : ViewOptions, LookOptions {
    std::string file;
    std::int32_t x = 0;
    std::int32_t y = 0;
};

const Parser<std::int32_t> coordinate = whole_number(std::numeric_limits<std::int32_t>::min(),
                                                     std::numeric_limits<std::int32_t>::max(),
                                                     "X and Y must be whole numbers");

int pick(const PickRequest& request, const Session& session)
{
    VoxelAnimation animation;
    VoxelModel model;
    if (auto error = load_pair(request.file, request.voxel_path, animation, model))
        return session.bad_file(*error);
    if (request.hidden)
        if (auto reason = check_section_indices("--hide", *request.hidden, model.sections.size()))
            return session.usage_error(*reason);
    const std::vector<std::uint8_t> hidden = section_flags(request.hidden, model.sections.size());
    Look look;
    if (auto error = make_look(request, look))
        return session.bad_file(*error);
    session.out() << pick_section(model, request.frame.value_or(0), animation, request.orientation(), hidden, request.x,
                                  request.y, look.lighting)
                  << "\n";
    return exit_ok;
}

} // namespace

const CommandLine<PickRequest> pick_line{
    .listing = {"pick", "FILE.hva [{vxl}] [options] X Y", "print the section under a point of a view, or -1"},
    .usage = "FILE.hva {options} X Y",
    .help = pick_help,
    .options = with_options_of<PickRequest>(view_options(), with_options_of<PickRequest>(game_light_options(), {})),
    .positionals = {positional("FILE.hva", &PickRequest::file).offering(files("hva")),
                    positional("X", &PickRequest::x, coordinate), positional("Y", &PickRequest::y, coordinate)},
    .conflicts = {{{"light-preset"}, {"vpl"},
                   because("--light-preset changes what is found only through the tables of --vpl, so it needs --vpl")}},
    .wrong_count = expected("word"),
    .work = pick,
};

const Command pick_command = command_of<pick_line>();

} // namespace cli
