// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

// zeledit-cli as a user or a script runs it: the real program, its exit status and both streams.
#include "model/vox_file.h"
#include "tests/support/sample_model.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

struct ProgramRun {
    int status; // the exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs the built zeledit-cli with `args`, its standard output and error caught in files of `folder`.
ProgramRun run_program(const test_support::TestFolder& folder, const std::vector<std::string>& args)
{
    const std::string program = ZELEDIT_CLI_PATH;
    const std::string out_path = folder.file("stdout.txt");
    const std::string err_path = folder.file("stderr.txt");
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << program;
        return {-1, "", ""};
    }
    int wait_status = 0;
    waitpid(pid, &wait_status, 0);
    const int status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    return {status, test_support::file_contents(out_path), test_support::file_contents(err_path)};
}

const std::string program_usage =
    "usage: zeledit-cli <command> [arguments]\n"
    "\n"
    "commands:\n"
    "  info FILE [--vxl VXL] [--json]\n"
    "      describe an .hva animation with its voxel file, a .vxl alone, an .shp sprite or a .vox scene\n"
    "  render FILE.hva [--vxl VXL] [options] --output OUT.png\n"
    "      draw one view of a frame into a PNG picture\n"
    "  pick FILE.hva [--vxl VXL] [options] X Y\n"
    "      print the section under a point of a view, or -1\n"
    "  rename FILE.hva INDEX NAME [--output OUT.hva]\n"
    "      give a section a new name, written back safely\n"
    "  edit FILE.vxl --section I [options] --output OUT.vxl\n"
    "      change a section's name, bounds, scale or normals mode, written safely\n"
    "  normals FILE.vxl (--recompute | --convert-to 2|4) [options] --output OUT.vxl\n"
    "      recompute a model's normals from its shape, or turn them to the other table\n"
    "  convert IN OUT [options]\n"
    "      convert a MagicaVoxel .vox to a voxel file and its animation, or back\n"
    "  check PATH... [--json] [--verbose]\n"
    "      check files and folders for what the readers refuse and what a modder should know\n"
    "  thumbnail [--light-preset ts|ra2] [--vpl FILE] [--size N] INPUT OUTPUT.png\n"
    "      draw a small lit picture of an animation or a voxel file for file managers\n"
    "\n"
    "'zeledit-cli <command> --help' describes a command's options.\n"
    "'zeledit-cli --version' prints the program's version.\n"
    "Exit status: 0 success, 1 a file that cannot be read or is not valid, 2 wrong usage.\n";

TEST(Program, ExitStatusAndOutputOfTheRealProgram)
{
    const test_support::TestFolder folder{"zeledit-program"};
    const std::string hva = folder.write("sample.hva", test_support::sample_hva().bytes());
    const std::string vxl = folder.write("sample.vxl", test_support::sample_vxl().bytes());
    const std::string missing = folder.file("missing.hva");
    VoxScene scene;
    scene.models = {{1, 1, 1, {{0, 0, 0, 1}}}};
    const std::string vox = folder.write("scene.vox", vox_file_bytes(scene));
    scene.instances = {{"", false, false, {{0, 0}}, {{}}}};
    const std::string placed_vox = folder.write("placed.vox", vox_file_bytes(scene));
    const std::string rules = folder.write("rules.ini", "[VehicleTypes]\n1=SAMPLE\n[SAMPLE]\nTurret=yes\n");
    const std::string art = folder.write("art.ini", "[SAMPLE]\nVoxel=yes\n");

    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
        bool out_is_start = false; // `out` is only how standard output begins
    };
    const Case cases[] = {
        {{}, 2, "", program_usage},
        {{"frobnicate"}, 2, "", "zeledit-cli: unknown command 'frobnicate'\n" + program_usage},
        {{"--json"}, 2, "", "zeledit-cli: unknown command '--json'\n" + program_usage},
        {{"--help"}, 0, program_usage, ""},
        {{"-h", "info"}, 0, program_usage, ""},
        {{"--version"}, 0, "zeledit-cli " ZELEDIT_VERSION "\n", ""},
        {{"render", "--help"}, 0, "usage: zeledit-cli render FILE.hva [--vxl VXL]", "", true},
        {{"info", "-h"}, 0, "usage: zeledit-cli info FILE [--vxl VXL] [--json]\n", "", true},
        {{"info", "--json"},
         2,
         "",
         "zeledit-cli info: no file given\nusage: zeledit-cli info FILE [--vxl VXL] [--json]\n"
         "       zeledit-cli info BODY.hva --unit [--art FILE] [--json]\n"
         "  FILE is an .hva animation, whose voxel file lies beside it (or is named by --vxl),\n"
         "  or a .vxl voxel file alone, or an .shp sprite file: its canvas size and each frame's place,\n"
         "  size, compression (raw, line lengths or transparent runs) and radar colour, or a MagicaVoxel\n"
         "  .vox scene: each model's size and voxel count, and each instance the scene graph places: its\n"
         "  name, model, translation and rotation in every frame it moves at.\n"
         "  --json prints one JSON object instead of text.\n"
         "  --unit also lists the parts of the unit whose body is BODY.hva: its turret BODYtur.hva/.vxl\n"
         "  and barrel BODYbarl.hva/.vxl beside it (names in any case), each with its files, frames and\n"
         "  sections, and the turret offset with where it comes from: the image's TurretOffset= in\n"
         "  --art FILE, or else in the artmd.ini or art.ini beside BODY.hva or up to three folders above\n"
         "  it (the nearest; artmd.ini first), or none.\n"},
        {{"pick", hva, "1"},
         2,
         "",
         "zeledit-cli pick: expected FILE.hva X Y, got 2 words (see 'zeledit-cli pick --help')\n"},
        {{"render", hva, "--zoom", "9", "--output", folder.file("out.png")},
         2,
         "",
         "zeledit-cli render: --zoom must be a number from 1 to 8, not '9' (see 'zeledit-cli render --help')\n"},
        {{"thumbnail", "--size", "8", hva, folder.file("thumb.png")},
         2,
         "",
         "zeledit-cli thumbnail: --size must be a number from 16 to 1024, not '8' (see 'zeledit-cli thumbnail --help')\n"},
        {{"convert", placed_vox, folder.file("scene.vxl")},
         0,
         folder.file("scene.vxl") + ": 1 section, 1 voxel; " + folder.file("scene.hva") + ": 1 frame\n",
         ""},
        {{"convert", vox, folder.file("scene.png")},
         2,
         "",
         "zeledit-cli convert: OUT must end in .vxl or .vox: '" + folder.file("scene.png") +
             "' (see 'zeledit-cli convert --help')\n"},
        {{"thumbnail", missing, folder.file("thumb.png")},
         1,
         "",
         "zeledit-cli: " + missing + ": cannot be opened: No such file or directory\n"},
        {{"render", hva, "--facings", "8", "--sheet", folder.file("sheet.png")},
         2,
         "",
         "zeledit-cli render: --facings turns the model as the games do, so it needs --view game "
         "(see 'zeledit-cli render --help')\n"},
        {{"render", hva, "--ambient", "5", "--output", folder.file("out.png")},
         2,
         "",
         "zeledit-cli render: --ambient must be a number from 0 to 4, not '5' (see 'zeledit-cli render --help')\n"},
        {{"render", hva, "--palette", missing, "--output", folder.file("out.png")},
         1,
         "",
         "zeledit-cli: " + missing + ": cannot be opened: No such file or directory\n"},
        {{"render", hva, "--view", "game", "--facings", "32", "--crop", "--light", "--palette", "preview",
          "--sheet", folder.file("sheet.png")},
         0,
         "",
         ""},
        {{"render", hva, "--view", "game", "--crop", "--transparent", "--size", "300,200", "--ambient", "0.2",
          "--diffuse", "1.5", "--light-dir", "1,0,0", "--output", folder.file("out.png")},
         0,
         "",
         ""},
        {{"info", missing}, 1, "", "zeledit-cli: " + missing + ": cannot be opened: No such file or directory\n"},
        {{"rename", missing, "0", "Hull"},
         1,
         "",
         "zeledit-cli: " + missing + ": cannot be opened: No such file or directory\n"},
        {{"edit", vxl, "--section", "0", "--scale", "inf", "--output", folder.file("out.vxl")},
         2,
         "",
         "zeledit-cli edit: the scale must be a finite number above 0, not inf (see 'zeledit-cli edit --help')\n"},
        {{"edit", vxl, "--section", "0", "--name", "Hull", "--output", folder.file("out.vxl")}, 0, "", ""},
        {{"normals", vxl, "--recompute", "--convert-to", "4", "--output", folder.file("out.vxl")},
         2,
         "",
         "zeledit-cli normals: give one of --recompute and --convert-to, not both (see 'zeledit-cli normals --help')\n"},
        {{"normals", vxl, "--recompute", "--output", folder.file("out.vxl")}, 0, "", ""},
        {{"info", hva}, 0, "animation " + hva + "\n  name: \"", "", true},
        {{"info", vox}, 0, "scene " + vox + "\n  models: 1\n  model 0: 1 x 1 x 1, 1 voxel\n", "", true},
        {{"info", hva, "--unit"}, 0, "animation " + hva + "\n  name: \"", "", true},
        {{"render", hva, "--unit", "--view", "game", "--turret-turn", "90", "--output", folder.file("out.png")}, 0, "", ""},
        {{"render", hva, "--unit", "--turret-turn", "400", "--output", folder.file("out.png")},
         2,
         "",
         "zeledit-cli render: --turret-turn must be a number of degrees from -360 to 360, not '400' "
         "(see 'zeledit-cli render --help')\n"},
        {{"render", hva, "--unit", "--art", missing, "--output", folder.file("out.png")},
         1,
         "",
         "zeledit-cli: " + missing + ": cannot be opened: No such file or directory\n"},
        {{"pick", hva, "--", "-1000", "-1000"}, 0, "-1\n", ""},
        {{"check"}, 2, "", "zeledit-cli check: no file or folder given (see 'zeledit-cli check --help')\n"},
        {{"check", missing},
         1,
         missing + ": error: cannot be opened: No such file or directory\nchecked 1 file: 1 error, 0 warnings\n",
         ""},
        {{"check", "--verbose", hva}, 0, hva + ": ok\n" + vxl + ": ok\nchecked 2 files: 0 errors, 0 warnings\n", ""},
        {{"check", hva, "--rules", rules}, 2, "",
         "zeledit-cli check: --rules needs --art FILE, which says which vehicles are voxels "
         "(see 'zeledit-cli check --help')\n"},
        {{"check", hva, vxl, "--rules", rules, "--art", art},
         1,
         rules + ":2: error: vehicle SAMPLE (image SAMPLE): turret file SAMPLEtur.vxl not found",
         "",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const ProgramRun run = run_program(folder, c.args);
        EXPECT_EQ(run.status, c.status);
        if (c.out_is_start)
            EXPECT_EQ(run.out.substr(0, c.out.size()), c.out) << run.out;
        else
            EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

} // namespace
