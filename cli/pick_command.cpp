#include "cli/commands.h"
#include "cli/input_files.h"
#include "cli/view_options.h"

#include <limits>
#include <ostream>

namespace cli {
namespace {

constexpr std::string_view pick_usage =
    "usage: zeledit-cli pick FILE.hva [--vxl VXL] [--frame N] [--view V] [--turn T,T,...] [--hide I,I,...] X Y\n"
    "  Prints the index of the front-most visible section with a voxel over the logical point (X, Y)\n"
    "  of the view (origin at the picture's centre, y growing downward), or -1.\n"
    "  V: current (default), xy, xz, yz, top, bottom, front, back, left, right.\n"
    "  T: clockwise, anticlockwise, up, down, left, right; 15 degrees each, in order after V.\n"
    "  Negative X and Y are accepted; '--' ends the options.\n";

const std::set<std::string> pick_options{"vxl", "frame", "view", "turn", "hide"};

int usage_error(std::ostream& err, std::string_view reason)
{
    err << "zeledit-cli pick: " << reason << " (see 'zeledit-cli pick --help')\n";
    return exit_usage;
}

std::optional<std::int32_t> coordinate(const std::string& text)
{
    const auto value =
        parse_integer(text, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    if (!value)
        return std::nullopt;
    return static_cast<std::int32_t>(*value);
}

} // namespace

int run_pick(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    auto parsed = parse_view_options(args, pick_options);
    if (auto* reason = std::get_if<std::string>(&parsed))
        return usage_error(err, *reason);
    const ViewOptions& o = std::get<ViewOptions>(parsed);
    if (o.help) {
        out << pick_usage;
        return exit_ok;
    }
    if (o.positionals.size() != 3)
        return usage_error(err, "expected FILE.hva X Y, got " + std::to_string(o.positionals.size()) +
                                    (o.positionals.size() == 1 ? " word" : " words"));
    const auto x = coordinate(o.positionals[1]);
    const auto y = coordinate(o.positionals[2]);
    if (!x || !y)
        return usage_error(err, "X and Y must be whole numbers, not '" + o.positionals[x ? 2 : 1] + "'");

    VoxelAnimation animation;
    VoxelModel model;
    if (auto error = load_pair(o.positionals[0], o.voxel_path, animation, model)) {
        err << *error << "\n";
        return exit_bad_file;
    }
    if (o.hidden)
        if (auto reason = check_section_indices("--hide", *o.hidden, model.sections.size()))
            return usage_error(err, *reason);
    const std::vector<std::uint8_t> hidden = section_flags(o.hidden, model.sections.size());
    out << model.pick_section(o.frame.value_or(0), animation, o.orientation(), hidden, *x, *y) << "\n";
    return exit_ok;
}

} // namespace cli
