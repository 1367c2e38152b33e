#include "cli/view_options.h"

#include <array>
#include <charconv>
#include <limits>
#include <string_view>

namespace cli {
namespace {

constexpr std::array<std::string_view, 8> house_colour_names{"gold",   "red",  "orange",   "pink",
                                                              "purple", "blue", "sky-blue", "green"};

// Options that take no value.
bool is_switch(std::string_view name)
{
    return name == "grid" || name == "focused" || name == "browser" || name == "all-frames";
}

std::vector<std::string> split_commas(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return parts;
        start = comma + 1;
    }
}

// Applies one option with its value; returns the reason when the value is wrong.
std::optional<std::string> apply(ViewOptions& o, const std::string& name, const std::string& value)
{
    auto twice = [&] { return "option --" + name + " given twice"; };
    if (name == "vxl") {
        if (o.voxel_path)
            return twice();
        if (value.empty())
            return std::string("option --vxl needs a file name");
        o.voxel_path = value;
    } else if (name == "frame") {
        if (o.frame)
            return twice();
        const auto frame = parse_integer(value, 0, std::numeric_limits<std::uint32_t>::max());
        if (!frame)
            return "--frame must be a frame number from 0 to 4294967295, not '" + value + "'";
        o.frame = static_cast<std::uint32_t>(*frame);
    } else if (name == "view") {
        if (o.direction)
            return twice();
        o.direction = view_direction_named(value);
        if (!o.direction)
            return "--view must be current, xy, xz, yz, top, bottom, front, back, left or right, not '" + value + "'";
    } else if (name == "turn") {
        for (const std::string& part : split_commas(value)) {
            const auto turn = view_turn_named(part);
            if (!turn)
                return "--turn takes clockwise, anticlockwise, up, down, left or right, not '" + part + "'";
            o.turns.push_back(*turn);
        }
    } else if (name == "zoom") {
        if (o.zoom)
            return twice();
        const auto zoom = parse_integer(value, 1, 8);
        if (!zoom)
            return "--zoom must be a number from 1 to 8, not '" + value + "'";
        o.zoom = static_cast<int>(*zoom);
    } else if (name == "house-colour") {
        if (o.house_colour)
            return twice();
        o.house_colour = house_colour_named(value);
        if (!o.house_colour)
            return "--house-colour must be gold, red, orange, pink, purple, blue, sky-blue or green, not '" + value +
                   "'";
    } else if (name == "select" || name == "hide") {
        auto& list = name == "select" ? o.selected : o.hidden;
        if (list)
            return twice();
        list.emplace();
        for (const std::string& part : split_commas(value)) {
            const auto index = parse_integer(part, 0, std::numeric_limits<std::uint32_t>::max());
            if (!index)
                return "--" + name + " takes section indices separated by commas, not '" + value + "'";
            list->push_back(static_cast<std::uint32_t>(*index));
        }
    } else if (name == "output" || name == "output-dir") {
        auto& path = name == "output" ? o.output : o.output_dir;
        if (path)
            return twice();
        if (value.empty())
            return "option --" + name + " needs a name";
        path = value;
    }
    return std::nullopt;
}

std::optional<std::string> apply_switch(ViewOptions& o, const std::string& name)
{
    bool& flag = name == "grid"      ? o.grid
                 : name == "focused" ? o.focused
                 : name == "browser" ? o.browser
                                     : o.all_frames;
    if (flag)
        return "option --" + name + " given twice";
    flag = true;
    return std::nullopt;
}

} // namespace

Matrix34 ViewOptions::orientation() const
{
    Matrix34 m = orientation_of(direction.value_or(ViewDirection::current));
    for (ViewTurn turn : turns)
        m *= turn_rotation(turn);
    return m;
}

std::optional<std::int64_t> parse_integer(const std::string& text, std::int64_t min, std::int64_t max)
{
    std::int64_t value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < min || value > max)
        return std::nullopt;
    return value;
}

std::optional<int> house_colour_named(const std::string& name)
{
    for (std::size_t i = 0; i < house_colour_names.size(); ++i)
        if (house_colour_names[i] == name)
            return static_cast<int>(i);
    return std::nullopt;
}

std::variant<ViewOptions, std::string> parse_view_options(const std::vector<std::string>& args,
                                                          const std::set<std::string>& allowed)
{
    ViewOptions o;
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (options_ended || word.size() < 2 || word.compare(0, 2, "--") != 0) {
            if (!options_ended && word == "-h") {
                o.help = true;
                return o;
            }
            o.positionals.push_back(word);
            continue;
        }
        if (word == "--") {
            options_ended = true;
            continue;
        }
        if (word == "--help") {
            o.help = true;
            return o;
        }
        const std::size_t equals = word.find('=');
        const std::string name = word.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        if (allowed.count(name) == 0)
            return "unknown option '--" + name + "'";
        std::optional<std::string> reason;
        if (is_switch(name)) {
            if (equals != std::string::npos)
                return "option --" + name + " takes no value";
            reason = apply_switch(o, name);
        } else if (equals != std::string::npos) {
            reason = apply(o, name, word.substr(equals + 1));
        } else {
            if (i + 1 == args.size())
                return "option --" + name + " needs a value";
            reason = apply(o, name, args[++i]);
        }
        if (reason)
            return *reason;
    }
    return o;
}

std::optional<std::string> check_section_indices(const char* option, const std::vector<std::uint32_t>& indices,
                                                 std::size_t count)
{
    for (std::uint32_t index : indices)
        if (index >= count)
            return std::string(option) + " names section " + std::to_string(index) + ", but the model has " +
                   std::to_string(count) + (count == 1 ? " section" : " sections");
    return std::nullopt;
}

std::vector<std::uint8_t> section_flags(const std::optional<std::vector<std::uint32_t>>& indices, std::size_t count)
{
    std::vector<std::uint8_t> flags(count, 0);
    if (indices)
        for (std::uint32_t index : *indices)
            if (index < count)
                flags[index] = 1;
    return flags;
}

} // namespace cli
