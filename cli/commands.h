// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The ZelEdit developers

#pragma once

#include "cli/command_line.h"

// The subcommands of zeledit-cli. Each runs on the words after its name and returns the exit
// status: 0 success, 1 a file that cannot be read or is not valid, 2 wrong usage.
namespace cli {

extern const Command info_command;
extern const Command render_command;
extern const Command pick_command;
extern const Command rename_command;
extern const Command edit_command;
extern const Command normals_command;
extern const Command convert_command;
extern const Command check_command;
extern const Command thumbnail_command;

// Every subcommand, in the order the program's usage lists them.
inline constexpr const Command* commands[] = {&info_command,    &render_command,  &pick_command,
                                              &rename_command,  &edit_command,    &normals_command,
                                              &convert_command, &check_command,   &thumbnail_command};

} // namespace cli
