// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "cli/commands.h"
#include "cli/input_files.h"
#include "model/latin1_text.h"
#include "model/safe_save.h"
#include "model/system_reason.h"
#include "model/section_name_rule.h"
#include "model/voxel_animation.h"

#include <charconv>
#include <cstring>
#include <optional>
#include <ostream>
#include <variant>

namespace cli {
namespace {

constexpr std::string_view rename_help =
    "  Gives section INDEX (counted from 0) of the animation FILE.hva the name NAME and writes\n"
    "  the animation back to FILE.hva, or to OUT.hva. Only the 16 bytes of that name change.\n"
    "  NAME has at most 16 characters, all of them Latin-1; it may be empty. Put -- before a\n"
    "  NAME that starts with a dash.\n";

// Where the 16-byte name fields of the sections start: after the animation's own name and the two counts.
constexpr std::size_t section_names_offset = VoxelAnimation::max_name_length + 8;

struct RenameRequest {
    std::string file;
    std::uint32_t index = 0;
    std::string name; // as typed: UTF-8
    std::optional<std::string> output;
};

Reason section_index(const std::string& word, std::uint32_t& index)
{
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, index);
    if (word.empty() || error != std::errc() || stop != end)
        return "section index '" + word + "' is not a whole number from 0 up";
    return std::nullopt;
}

int rename_section(const RenameRequest& request, const Session& session)
{
    const auto converted = utf8_to_latin1(request.name);
    if (const auto* refusal = std::get_if<Latin1Refusal>(&converted))
        return session.usage_error("the name \"" + request.name + "\" " + std::string(describe(*refusal)));
    const std::string& name = std::get<std::string>(converted);
    if (const SectionNameProblem problem = check_section_name(name); problem != SectionNameProblem::none)
        return session.usage_error("the name \"" + request.name + "\" " + std::string(describe(problem)));

    VoxelAnimation animation;
    std::string bytes;
    InputFiles inputs;
    if (auto error = load_animation_bytes(request.file, animation, bytes, &inputs))
        return session.bad_file(*error);
    if (request.index >= animation.section_count) {
        return session.usage_error("section index " + std::to_string(request.index) + " is out of range: " +
                                   request.file + " has " + std::to_string(animation.section_count) +
                                   (animation.section_count == 1 ? " section" : " sections"));
    }

    // Only the one name field is rewritten; every other byte of the file stays as it was.
    const std::size_t field = section_names_offset + std::size_t{request.index} * VoxelAnimation::max_name_length;
    std::memset(bytes.data() + field, 0, VoxelAnimation::max_name_length);
    std::memcpy(bytes.data() + field, name.data(), name.size());

    // Without --output the animation is renamed in place; an --output that leads to it is refused.
    if (request.output)
        if (auto refused = input_as_target(*request.output, inputs))
            return session.bad_file(*refused + "; leave out --output to rename it in place");
    const std::string& output = request.output.value_or(request.file);
    const SaveResult saved = save_file_safely(output, bytes);
    if (!saved.ok())
        return session.bad_file("zeledit-cli: " + output + ": cannot be written: " + system_reason(saved.error));
    return exit_ok;
}

} // namespace

const CommandLine<RenameRequest> rename_line{
    .listing = {.name = "rename", .summary = "give a section a new name, written back safely"},
    .usage = "FILE.hva INDEX NAME {options}",
    .help = rename_help,
    .usage_errors = UsageErrors::show_usage,
    .option_words = OptionWords::single_dash,
    .options = {value("output", "OUT.hva", &RenameRequest::output, as_is, "a file name").offering(files("hva"))},
    .positionals = {positional("FILE.hva", &RenameRequest::file).offering(files("hva")),
                    positional("INDEX", &RenameRequest::index, section_index),
                    positional("NAME", &RenameRequest::name)},
    .wrong_count = expected("argument"),
    .work = rename_section,
};

const Command rename_command = command_of<rename_line>();

} // namespace cli
