#pragma once

#include <QString>

#include <optional>
#include <string>

// Section names are bytes in the file and one Latin-1 character per byte on screen, so every
// name read from a file shows and saves back unchanged.

// A name as shown to the user.
QString section_name_text(const std::string& name);

// The bytes to store for a name the user typed, or nothing when the name cannot be stored:
// more than 16 characters, a NUL, or a character outside Latin-1.
std::optional<std::string> section_name_bytes(const QString& text);
