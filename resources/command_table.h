#pragma once

#include <span>
#include <string_view>

namespace resources {

// One command of the program: its id, its name in the code and its prompt, which holds the
// status-bar text, a line break and the tooltip (either may be empty; most ids have both).
struct CommandInfo {
    int id;
    std::string_view name;
    std::string_view prompt;
};

// Every command id of the program, each once.
std::span<const CommandInfo> command_table();

// The entry of `id`, or null for an id that is not a command.
const CommandInfo* find_command(int id);

// The status-bar text: the prompt up to its line break.
std::string_view status_text(const CommandInfo& command);
// The tooltip: the prompt after its line break, or nothing.
std::string_view tip_text(const CommandInfo& command);

} // namespace resources
