#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Each subcommand takes the words after its name and returns the exit status:
// 0 success, 1 a file that cannot be read or is not valid, 2 wrong usage.
namespace cli {

enum ExitStatus : int { exit_ok = 0, exit_bad_file = 1, exit_usage = 2 };

int run_info(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int run_render(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int run_pick(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int run_rename(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace cli
