#pragma once

#include "model/matrix34.h"
#include "render/view_orientation.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

// The options that `render` and `pick` share, and the parsing of their words.
namespace cli {

struct ViewOptions {
    bool help = false;
    std::vector<std::string> positionals; // in order, options removed

    std::optional<std::string> voxel_path;   // --vxl
    std::optional<std::uint32_t> frame;      // --frame
    std::optional<ViewDirection> direction;  // --view
    std::vector<ViewTurn> turns;             // --turn, in order
    std::optional<int> zoom;                 // --zoom
    bool grid = false;                       // --grid
    bool focused = false;                    // --focused
    std::optional<int> house_colour;         // --house-colour, an index into the house-colour table
    std::optional<std::vector<std::uint32_t>> selected; // --select
    std::optional<std::vector<std::uint32_t>> hidden;   // --hide
    bool browser = false;                    // --browser
    std::optional<std::string> output;       // --output
    bool all_frames = false;                 // --all-frames
    std::optional<std::string> output_dir;   // --output-dir

    // --view (default "current") followed by every --turn.
    Matrix34 orientation() const;
};

// Parses `args`, accepting only the options named in `allowed` (without their dashes).
// Words that do not start with "--" are positionals, so negative numbers are too; "--" ends
// the options; "--name=value" equals "--name value"; "--help" and "-h" ask for help.
// Returns the options or the one-line reason they are wrong.
std::variant<ViewOptions, std::string> parse_view_options(const std::vector<std::string>& args,
                                                          const std::set<std::string>& allowed);

// A whole decimal number in the given range, or nothing.
std::optional<std::int64_t> parse_integer(const std::string& text, std::int64_t min, std::int64_t max);

// The house colours' command-line names, in the order of the house-colour table.
std::optional<int> house_colour_named(const std::string& name);

// Checks that every index of a --select or --hide list names one of `count` sections.
std::optional<std::string> check_section_indices(const char* option, const std::vector<std::uint32_t>& indices,
                                                 std::size_t count);

// One byte per section, 1 for the listed ones.
std::vector<std::uint8_t> section_flags(const std::optional<std::vector<std::uint32_t>>& indices, std::size_t count);

} // namespace cli
