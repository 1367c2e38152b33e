// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "cli/commands.h"
#include "cli/input_files.h"
#include "model/latin1_text.h"
#include "model/normals_table.h"
#include "model/read_error.h"
#include "model/safe_save.h"
#include "model/section_edit.h"
#include "model/section_name_rule.h"
#include "model/system_reason.h"
#include "model/voxel_model.h"
#include "model/vxl_writer.h"

#include <array>
#include <charconv>
#include <limits>
#include <optional>
#include <ostream>
#include <variant>

namespace cli {
namespace {

using read_error_text::counted;

constexpr std::string_view edit_help =
    "  Changes the header values of section I (counted from 0) of the voxel file FILE.vxl and\n"
    "  writes the model to OUT.vxl, which may be FILE.vxl itself: the file is replaced whole or\n"
    "  not at all. Only the values given change; without any, the model is written as it was read.\n"
    "  --name N       the section's name: at most 16 characters, all of them Latin-1; it may be\n"
    "                 empty.\n"
    "  --bounds X0,Y0,Z0,X1,Y1,Z1\n"
    "                 the low and the high corner of the section's box, where the games place and\n"
    "                 stretch its voxels: each low value below its high one.\n"
    "  --scale S      the section's scale, a number above 0.\n"
    "  --normals-mode 2|4\n"
    "                 the table the normal indices point into: 2 for Tiberian Sun's 36 normals,\n"
    "                 4 for Red Alert 2's 244. It sets the field alone and leaves every normal index\n"
    "                 as it is; to turn the normals to the other table as well, use the command\n"
    "                 normals with '--convert-to 2|4' instead. A warning counts the voxels whose\n"
    "                 index lies beyond the new table.\n"
    "  Numbers must be finite. A value the file or the games cannot take is refused and nothing\n"
    "  is written (status 2).\n";

struct EditRequest {
    std::string file;
    std::optional<std::uint32_t> section;
    std::optional<std::string> name; // as typed: UTF-8
    std::optional<std::array<float, 6>> bounds;
    std::optional<float> scale;
    std::optional<int> normals_mode;
    std::optional<std::string> output;
};

// A number as a float holds it, NaN and the infinities too: SectionEdit says which values go.
std::optional<float> float_of(const std::string& word)
{
    float value = 0;
    const char* const end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    if (word.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

Reason scale_word(const std::string& word, float& scale)
{
    const std::optional<float> number = float_of(word);
    if (!number)
        return "--scale takes a number that a 32-bit float holds, not '" + word + "'";
    scale = *number;
    return std::nullopt;
}

Reason bounds_word(const std::string& word, std::array<float, 6>& bounds)
{
    const std::vector<std::string> parts = split_commas(word);
    const auto refused = [&word] {
        return "--bounds takes six numbers X0,Y0,Z0,X1,Y1,Z1 that 32-bit floats hold, not '" + word + "'";
    };
    if (parts.size() != bounds.size())
        return refused();
    for (std::size_t i = 0; i < bounds.size(); ++i) {
        const std::optional<float> number = float_of(parts[i]);
        if (!number)
            return refused();
        bounds[i] = *number;
    }
    return std::nullopt;
}

std::string sections_counted(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " section" : " sections");
}

// The voxels whose normal index lies beyond the table of the section's mode.
std::size_t normals_beyond_table(const VoxelSection& section)
{
    const std::size_t table = normals_table(section.normals_mode).size();
    std::size_t beyond = 0;
    section.columns.for_each_voxel([&](std::size_t, std::uint32_t, std::uint8_t, std::uint8_t normal) {
        beyond += normal >= table ? 1 : 0;
    });
    return beyond;
}

int edit_section(const EditRequest& request, const Session& session)
{
    SectionEdit edit;
    if (request.name) {
        const auto converted = utf8_to_latin1(*request.name);
        if (const auto* refusal = std::get_if<Latin1Refusal>(&converted))
            return session.usage_error("the name \"" + *request.name + "\" " + std::string(describe(*refusal)));
        edit.name = std::get<std::string>(converted);
    }
    if (request.bounds) {
        const std::array<float, 6>& b = *request.bounds;
        edit.min_bounds = Vector3{b[0], b[1], b[2]};
        edit.max_bounds = Vector3{b[3], b[4], b[5]};
    }
    edit.scale = request.scale;
    edit.normals_mode = request.normals_mode;
    // Refused before the file is read: --bounds gives both corners, so no value of the section counts.
    if (const std::optional<std::string> refused = edit.why_refused(VoxelSection{}))
        return session.usage_error(*refused);

    VoxelModel model;
    if (auto error = load_model(request.file, model))
        return session.bad_file(*error);
    const std::uint32_t index = *request.section;
    if (index >= model.sections.size())
        return session.usage_error("section index " + std::to_string(index) + " is out of range: " + request.file +
                                   " has " + sections_counted(model.sections.size()));
    VoxelSection& section = model.sections[index];
    edit.apply_to(section);
    if (const std::optional<std::string> reason = why_not_writable(model))
        return session.bad_file("zeledit-cli: " + request.file + ": cannot be written as a VXL file: " + *reason);

    const SaveResult saved = save_voxel_model_file(*request.output, model);
    if (!saved.ok())
        return session.bad_file("zeledit-cli: " + *request.output + ": cannot be written: " + system_reason(saved.error));
    if (edit.normals_mode)
        if (const std::size_t beyond = normals_beyond_table(section); beyond > 0)
            session.err() << program_name << ": warning: " << *request.output << ": section " << index << ": "
                          << counted(static_cast<std::int64_t>(beyond), "voxel has a normal index",
                                     "voxels have normal indices")
                          << " beyond the " << normals_table(section.normals_mode).size() << " normals of mode "
                          << int{section.normals_mode} << " (to turn the normals as well, use 'zeledit-cli normals "
                          << "--convert-to " << int{section.normals_mode} << "' on the file as it was)\n";
    return exit_ok;
}

} // namespace

const CommandLine<EditRequest> edit_line{
    .listing = {.name = "edit",
                .synopsis = "FILE.vxl {section} [options] {output}",
                .summary = "change a section's name, bounds, scale or normals mode, written safely"},
    .usage = "FILE.vxl {section} {options} {output}",
    .help = edit_help,
    .options = {value("section", "I", &EditRequest::section,
                      whole_number<std::uint32_t>(0, std::numeric_limits<std::uint32_t>::max(),
                                                  "--section takes a section index, a whole number from 0 up")),
                value("name", "N", &EditRequest::name, as_is, "a name"),
                value("bounds", "X0,Y0,Z0,X1,Y1,Z1", &EditRequest::bounds, bounds_word, "six numbers"),
                value("scale", "S", &EditRequest::scale, scale_word, "a number"),
                value("normals-mode", "2|4", &EditRequest::normals_mode,
                      whole_number<int>(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                                        "--normals-mode must be 2 or 4"),
                      "2 or 4")
                    .offering(one_of({"2", "4"})),
                value("output", "OUT.vxl", &EditRequest::output, non_empty("--output must name a file, not be empty"),
                      "a file name")
                    .offering(files("vxl"))},
    .positionals = {positional("FILE.vxl", &EditRequest::file, non_empty("FILE.vxl must name a file, not be empty"))
                        .offering(files("vxl"))},
    .conflicts = {{{}, {"section"}, because("--section I names the section to change")},
                  {{}, {"output"}, because("--output OUT.vxl names the file to write (it may be FILE.vxl)")}},
    .wrong_count = one_file("no voxel file given"),
    .work = edit_section,
};

const Command edit_command = command_of<edit_line>();

} // namespace cli
