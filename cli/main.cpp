#include "cli/commands.h"

#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view usage =
    "usage: zeledit-cli <command> [arguments]\n"
    "\n"
    "commands:\n"
    "  info FILE [--vxl VXL] [--json]\n"
    "      describe an .hva animation with its voxel file, or a .vxl voxel file alone\n"
    "  render FILE.hva [--vxl VXL] [options] --output OUT.png\n"
    "      draw one view of a frame into a PNG picture\n"
    "  pick FILE.hva [--vxl VXL] [options] X Y\n"
    "      print the section under a point of a view, or -1\n"
    "  rename FILE.hva INDEX NAME [--output OUT.hva]\n"
    "      give a section a new name, written back safely\n"
    "\n"
    "'zeledit-cli <command> --help' describes a command's options.\n"
    "Exit status: 0 success, 1 a file that cannot be read or is not valid, 2 wrong usage.\n";

using Command = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&);

Command find_command(std::string_view name)
{
    if (name == "info")
        return cli::run_info;
    if (name == "render")
        return cli::run_render;
    if (name == "pick")
        return cli::run_pick;
    if (name == "rename")
        return cli::run_rename;
    return nullptr;
}

int run(const std::vector<std::string>& words)
{
    if (words.empty()) {
        std::cerr << usage;
        return cli::exit_usage;
    }
    if (words[0] == "--help" || words[0] == "-h") {
        std::cout << usage;
        return cli::exit_ok;
    }
    const Command command = find_command(words[0]);
    if (command == nullptr) {
        std::cerr << "zeledit-cli: unknown command '" << words[0] << "'\n" << usage;
        return cli::exit_usage;
    }
    return command({words.begin() + 1, words.end()}, std::cout, std::cerr);
}

} // namespace

int main(int argc, char** argv)
{
    int status = cli::exit_ok;
    try {
        status = run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::bad_alloc&) {
        std::cerr << "zeledit-cli: out of memory\n";
        return cli::exit_bad_file;
    } catch (const std::exception& error) {
        std::cerr << "zeledit-cli: " << error.what() << "\n";
        return cli::exit_bad_file;
    }
    // Output that never arrived (a full disk, a closed pipe) must not pass for success.
    if (!std::cout.flush()) {
        std::cerr << "zeledit-cli: cannot write to standard output\n";
        return cli::exit_bad_file;
    }
    return status;
}
