// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#include "cli/commands.h"
#include "cli/input_files.h"
#include "cli/view_options.h"
#include "model/normals_estimate.h"
#include "model/normals_table.h"
#include "model/safe_save.h"
#include "model/system_reason.h"
#include "model/voxel_model.h"
#include "model/vxl_writer.h"

#include <optional>
#include <string>
#include <vector>

namespace cli {
namespace {

const std::string normals_help =
    "  Computes the normals of a voxel file's sections, or turns them to the other game's table, and\n"
    "  writes the model to OUT.vxl, which may be FILE.vxl itself: the file is replaced whole or not at\n"
    "  all. Only the normals (and with --convert-to the normals mode) change.\n"
    "  --recompute    gives every voxel on a section's surface (one with an empty neighbour of the\n"
    "                 six) the normal of its table nearest to the outward direction of the shape\n"
    "                 around it; voxels inside keep theirs, and each section keeps its normals mode.\n"
    "  --radius R     how far --recompute looks, in cells: " +
    std::to_string(min_normals_radius) + " to " + std::to_string(max_normals_radius) + " (default " +
    std::to_string(default_normals_radius) +
    "). Larger smooths more and\n"
    "                 rounds edges further.\n"
    "  --convert-to 2|4\n"
    "                 turns every normal to the nearest of the table of mode 2 (Tiberian Sun's 36\n"
    "                 normals) or 4 (Red Alert 2's 244) and sets the sections' normals mode.\n"
    "  --sections I,I,...\n"
    "                 the sections to change (counted from 0); every section without it.\n"
    "  A section whose normals mode has no table (neither 2 nor 4) has no normals to work from: set\n"
    "  its mode with the command edit first. Asked to change one, as for a file that cannot be read\n"
    "  or written, the status is 1 and nothing is written; wrong usage is status 2.\n";

struct NormalsRequest {
    std::string file;
    bool recompute = false;
    std::optional<int> radius;
    std::optional<int> convert_to;
    std::optional<std::vector<std::uint32_t>> sections;
    std::optional<std::string> output;
};

Reason normals_mode_word(const std::string& word, int& mode)
{
    if (word != "2" && word != "4")
        return "--convert-to takes 2 (Tiberian Sun) or 4 (Red Alert 2), not '" + word + "'";
    mode = word == "2" ? 2 : 4;
    return std::nullopt;
}

int change_normals(const NormalsRequest& request, const Session& session)
{
    VoxelModel model;
    if (std::optional<std::string> error = load_model(request.file, model))
        return session.bad_file(*error);
    if (request.sections)
        if (const Reason wrong = check_section_indices("--sections", *request.sections, model.sections.size()))
            return session.usage_error(*wrong);
    const std::vector<std::uint8_t> chosen = request.sections
                                                 ? section_flags(request.sections, model.sections.size())
                                                 : std::vector<std::uint8_t>(model.sections.size(), 1);
    for (std::size_t i = 0; i < model.sections.size(); ++i) {
        const VoxelSection& section = model.sections[i];
        if (chosen[i] && normals_table(section.normals_mode).empty())
            return session.bad_file("zeledit-cli: " + request.file + ": section " + std::to_string(i) +
                                    " has normals mode " + std::to_string(section.normals_mode) +
                                    ", which has no normals table; set it with 'zeledit-cli edit --normals-mode 2|4'"
                                    " first");
    }
    for (std::size_t i = 0; i < model.sections.size(); ++i) {
        if (!chosen[i])
            continue;
        if (request.recompute)
            recompute_normals(model.sections[i], request.radius.value_or(default_normals_radius));
        else
            convert_normals(model.sections[i], static_cast<std::uint8_t>(*request.convert_to));
    }
    if (const std::optional<std::string> reason = why_not_writable(model))
        return session.bad_file("zeledit-cli: " + request.file + ": cannot be written as a VXL file: " + *reason);
    const SaveResult saved = save_voxel_model_file(*request.output, model);
    if (!saved.ok())
        return session.bad_file("zeledit-cli: " + *request.output + ": cannot be written: " + system_reason(saved.error));
    return exit_ok;
}

} // namespace

const CommandLine<NormalsRequest> normals_line{
    .listing = {.name = "normals",
                .synopsis = "FILE.vxl ({recompute} | {convert-to}) [options] {output}",
                .summary = "recompute a model's normals from its shape, or turn them to the other table"},
    .usage = "FILE.vxl {recompute} [{radius}] [{sections}] {output}\n"
             "       zeledit-cli normals FILE.vxl {convert-to} [{sections}] {output}",
    .help = normals_help,
    .options = {flag("recompute", &NormalsRequest::recompute),
                value("radius", "R", &NormalsRequest::radius,
                      whole_number<int>(min_normals_radius, max_normals_radius,
                                        "--radius must be a whole number from " + std::to_string(min_normals_radius) +
                                            " to " + std::to_string(max_normals_radius)))
                    .offering(numbers(min_normals_radius, max_normals_radius)),
                value("convert-to", "2|4", &NormalsRequest::convert_to, normals_mode_word, "2 or 4")
                    .offering(one_of({"2", "4"})),
                value("sections", "I,I,...", &NormalsRequest::sections, section_indices("--sections")),
                value("output", "OUT.vxl", &NormalsRequest::output, non_empty("--output must name a file, not be empty"),
                      "a file name")
                    .offering(files("vxl"))},
    .positionals = {positional("FILE.vxl", &NormalsRequest::file, non_empty("FILE.vxl must name a file, not be empty"))
                        .offering(files("vxl"))},
    .conflicts = {{{"recompute", "convert-to"}, {}, because("give one of --recompute and --convert-to, not both")},
                  {{}, {"recompute", "convert-to"}, because("--recompute or --convert-to 2|4 says what to do")},
                  {{"radius"}, {"recompute"}, because("--radius says how far --recompute looks")},
                  {{}, {"output"}, because("--output OUT.vxl names the file to write (it may be FILE.vxl)")}},
    .wrong_count = one_file("no voxel file given"),
    .work = change_normals,
};

const Command normals_command = command_of<normals_line>();

} // namespace cli
